/*
 * Turns the JSON of a title into a checked track structure. The text is parsed, its strings are
 * filled from a data row if one is given, and small readers then go through the parts, checking
 * permitted keys and ranges and writing just the fields that are present, so that absent ones keep
 * the defaults of their structs. Bad JSON or a failed filling is thrown as a FieldError, and the
 * public entry points run parsing and reading inside ReadChecked, which hands their callers a
 * Result. The readers of a whole title and of frame settings also serve track files, where the
 * title has no frame of its own.
 */
#include "tools/title/files/title_file.h"

#include <cmath>

#include "host/effect_codes.h"
#include "host/title_text_spec.h"
#include "tools/common/utf8.h"
#include "tools/common/whole_file.h"
#include "tools/title/effect_names.h"
#include "tools/title/files/json_field.h"
#include "tools/title/files/png_io.h"

namespace vesparo::render {

namespace {

void ReadLines(const JsonField& field, TitleText* text) {
  for (const JsonField& line : field.Array(1, 1000, "an array of 1 to 1000 strings")) {
    std::u16string units;
    if (!Utf8ToUtf16(line.String(), &units)) line.Fail("text in UTF-8");
    // The length is counted in UTF-16 units after conversion, not in characters or UTF-8 bytes: a
    // character beyond U+FFFF takes two, so 128 of them make 256 units and are refused.
    if (units.size() > static_cast<std::size_t>(kTitleLineUnits) - 1 || units.find(u'\0') != std::u16string::npos)
      line.Fail("a line of at most 255 UTF-16 code units without NUL");
    text->lines.push_back(units);
  }
}

void ReadText(const JsonField& field, const TitleReading& reading, TitleText* text) {
  field.RequireObject(
      {"lines", "font", "size", "bold", "italic", "color", "outline", "shadow", "align", "margin", "title_size"});
  if (field.Has("lines"))
    ReadLines(field.Member("lines"), text);
  else if (!reading.linesOptional)
    field.Fail("a field \"lines\" with the lines of text");
  if (field.Has("font")) {
    text->font = field.Member("font").String();
    // LOGFONTW keeps 31 code units of the face name and a NUL.
    std::u16string face;
    // The order matters: face has a meaningful size only after the conversion has succeeded. The
    // name is kept in both forms, UTF-8 in font and UTF-16 in fontFace, and the two must stay in
    // step.
    if (text->font.empty() || !Utf8ToUtf16(text->font, &face) || face.size() > 31)
      field.Member("font").Fail("a font family name of 1 to 31 characters");
    text->fontFace = face;
  }
  if (field.Has("size")) text->size = field.Member("size").Integer(1, 2000);
  if (field.Has("bold")) text->bold = field.Member("bold").Bool();
  if (field.Has("italic")) text->italic = field.Member("italic").Bool();
  if (field.Has("color")) text->color = field.Member("color").Colour();
  // Both decorations take the same forms: true or an object without "color" gives black, an object
  // with "color" gives that colour, and false leaves the slot as it was.
  for (const char* name : {"outline", "shadow"}) {
    if (!field.Has(name)) continue;
    const JsonField decoration = field.Member(name);
    std::optional<Rgb>& slot = std::string(name) == "outline" ? text->outline : text->shadow;
    if (decoration.Value().is_boolean()) {
      if (decoration.Bool()) slot = Rgb{0, 0, 0};
    } else {
      decoration.RequireObject({"color"});
      slot = decoration.Has("color") ? decoration.Member("color").Colour() : Rgb{0, 0, 0};
    }
  }
  if (field.Has("align"))
    text->align = field.Member("align").Choice<Alignment>(
        {{"left", Alignment::kLeft}, {"center", Alignment::kCenter}, {"right", Alignment::kRight}});
  if (field.Has("margin")) {
    const auto margin = field.Member("margin").Integers<2>(0, 4000, "[x, y] in output pixels");
    text->marginX = margin[0];
    text->marginY = margin[1];
  }
  if (field.Has("title_size")) {
    const JsonField size = field.Member("title_size");
    if (size.Value().is_string()) {
      // "auto" stores nothing: titleSize stays as it was, which is the same as leaving the field
      // out.
      if (size.String() != "auto") size.Fail("\"auto\" or [width, height] in output pixels");
    } else {
      text->titleSize = size.Integers<2>(1, 8192, "\"auto\" or [width, height] in output pixels");
    }
  }
}

void ReadEffect(const JsonField& field, Effect* effect) {
  field.RequireObject({"name", "type", "duration", "grow", "turn", "spin", "zoom_start"});
  // A name sets the type as well, so with both fields present the number read further down would
  // replace the type the name had chosen while the name's wipe mode stayed.
  if (field.Has("name") && field.Has("type")) field.Member("type").Fail("either \"name\" or \"type\", not both");
  if (field.Has("name")) {
    const JsonField name = field.Member("name");
    std::string names;
    bool found = false;
    // The loop runs on after a match because it also gathers the list of known names for the
    // message. A value that is not a string matches nothing and gets the same message.
    for (const EffectName& e : EffectNames()) {
      names += (names.empty() ? "" : ", ") + std::string(e.name);
      if (name.Value().is_string() && name.Value().get<std::string>() == e.name) {
        effect->type = e.type;
        effect->wipeMode = e.wipeMode;
        found = true;
      }
    }
    if (!found) name.Fail("an effect name: " + names);
  }
  if (field.Has("type")) effect->type = field.Member("type").Integer(-1000, 1000);
  if (field.Has("duration")) effect->duration = field.Member("duration").Number(0.001, 3600.0);
  if (field.Has("grow")) effect->grow = field.Member("grow").Bool();
  if (field.Has("spin")) effect->spin = field.Member("spin").Bool();
  if (field.Has("turn"))
    effect->turnAxis = field.Member("turn").Choice<int>(
        {{"none", turn_axis::kNone}, {"x", turn_axis::kX}, {"y", turn_axis::kY}, {"z", turn_axis::kZ}});
  // The factor is stored as a whole number of 1/kZoomSizeUnit steps, so 0.5 becomes half of
  // kZoomSizeUnit. Rounding comes before the cast because a product that lands just below a whole
  // number would otherwise lose a step.
  if (field.Has("zoom_start"))
    effect->zoomStart = static_cast<int>(std::lround(field.Member("zoom_start").Number(0.0, 10.0) * kZoomSizeUnit));
}

void ReadPlate(const JsonField& field, Plate* plate) {
  // A plain false means no plate and leaves the struct untouched; anything else has to pass as an
  // object.
  if (field.Value().is_boolean() && !field.Bool()) return;
  field.RequireObject({"envelope", "gradient", "shadow", "color", "alpha"});
  // The object's presence is enough for a plate: {} gives one that fades in and out, and
  // "envelope" merely replaces that choice.
  plate->envelope = plate_envelope::kFadeInOut;
  if (field.Has("envelope"))
    plate->envelope = field.Member("envelope")
                          .Choice<int>({{"fade", plate_envelope::kFadeInOut},
                                        {"wipe-in", plate_envelope::kWipeInFadeOut},
                                        {"wipe-out", plate_envelope::kFadeInWipeOut},
                                        {"constant", plate_envelope::kConstant}});
  // The file names the direction in which the plate fades, the constants name the side that stays
  // opaque, hence "fade-right" maps to kOpaqueLeft.
  if (field.Has("gradient"))
    plate->gradient = field.Member("gradient")
                          .Choice<int>({{"uniform", plate_gradient::kUniform},
                                        {"fade-right", plate_gradient::kOpaqueLeft},
                                        {"fade-left", plate_gradient::kOpaqueRight},
                                        {"fade-down", plate_gradient::kOpaqueTop},
                                        {"fade-up", plate_gradient::kOpaqueBottom}});
  if (field.Has("shadow"))
    plate->shadow = field.Member("shadow").Choice<int>(
        {{"none", plate_shadow::kNone}, {"black", plate_shadow::kBlack}, {"white", plate_shadow::kWhite}});
  if (field.Has("color")) plate->color = field.Member("color").Colour();
  if (field.Has("alpha")) plate->alpha = field.Member("alpha").Integer(0, 255);
}

vesparo::refhost::Rgba8 Opaque(Rgb c) { return vesparo::refhost::Rgba8{c.r, c.g, c.b, 255}; }

vesparo::refhost::Background ReadBackground(const JsonField& field, const std::filesystem::path& file,
                                            std::filesystem::path* imageFile) {
  if (field.Value().is_string()) return vesparo::refhost::Background::Colour(Opaque(field.Colour()));
  field.RequireObject({"checkerboard", "cell", "image"});
  if (field.Has("image")) {
    const JsonField image = field.Member("image");
    std::filesystem::path imagePath = image.String();
    // A relative image belongs to the folder of the JSON file, not to the working directory:
    // "bg.png" in "titles/a.json" is read from "titles/bg.png".
    if (imagePath.is_relative()) imagePath = file.parent_path() / imagePath;
    RgbaImage pixels;
    std::string error;
    if (!ReadPng(imagePath, &pixels, &error)) image.Fail("a readable PNG image (" + error + ")");
    *imageFile = imagePath;
    // Just the pixel buffer is moved from, so width and height can be read in whatever order the
    // arguments are evaluated.
    return vesparo::refhost::Background::Image(pixels.width, pixels.height, std::move(pixels.pixels));
  }
  if (!field.Has("checkerboard"))
    field.Fail("a colour, \"transparent\", {\"checkerboard\": [...]} or {\"image\": \"file.png\"}");
  // The bounds 2 and 2 guarantee the two elements indexed below.
  const std::vector<JsonField> colours = field.Member("checkerboard").Array(2, 2, "two colours");
  const int cell = field.Has("cell") ? field.Member("cell").Integer(1, 4096) : 16;
  return vesparo::refhost::Background::Checkerboard(Opaque(colours[0].Colour()), Opaque(colours[1].Colour()), cell);
}

void ReadFrameSize(const JsonField& frame, TitleFrame* into) {
  frame.RequireObject({"size", "rate"});
  if (frame.Has("size")) {
    const auto size = frame.Member("size").Integers<2>(16, 8192, "[width, height] from 16 to 8192 pixels");
    into->width = size[0];
    into->height = size[1];
    // The flags record that the file itself set the value; the numbers alone cannot tell a default
    // from the same value written out.
    into->sizeGiven = true;
  }
  if (frame.Has("rate")) {
    into->rate = frame.Member("rate").Number(1.0, 240.0);
    into->rateGiven = true;
  }
}

void ReadFrameBackground(const JsonField& background, TitleFrame* frame) {
  // This has to be tested before ReadBackground, which takes a string for a colour.
  if (background.Value() == "transparent")
    MakeTransparent(frame);
  else
    frame->background = ReadBackground(background, background.File(), &frame->backgroundImage);
}

void ReadBlend(const JsonField& blend, TitleFrame* frame) {
  frame->blend = blend.Choice<vesparo::refhost::BlendSpace>(
      {{"srgb", vesparo::refhost::BlendSpace::kSrgb}, {"linear", vesparo::refhost::BlendSpace::kLinear}});
}

}  // namespace

// Parses the text and then fills the parsed strings, in that order: a quote or backslash in a
// row's value cannot upset the JSON syntax, and a filled string stays a string even if it now
// holds digits. Without fill, or with a null row in it, braces in the text are left as they are.
json ParseJsonText(const std::string& text, const std::filesystem::path& file, FieldFill* fill) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& error) {  // a syntax error, or a number too large for a double (1e999)
    throw FieldError(file.string() + ": not valid JSON (" + error.what() + ")");
  }
  if (fill != nullptr && fill->row != nullptr)
    if (Status failed = FillDocumentFields(&root, *fill->row, fill->rowNumber, file.string(), &fill->used))
      throw FieldError(failed->message);
  return root;
}

// Reads the frame settings that sit at the top level of a track file. Unknown keys are not refused
// here, so the caller must check the keys of top itself.
void ReadFrameValue(const JsonField& top, TitleFrame* frame) {
  if (top.Has("frame")) ReadFrameSize(top.Member("frame"), frame);
  if (top.Has("background")) ReadFrameBackground(top.Member("background"), frame);
  if (top.Has("blend")) ReadBlend(top.Member("blend"), frame);
}

// Reads one title, either a file of its own or an entry of a track. With a null frame the settings
// for size, background and blend are skipped without a message, so a caller that wants them
// refused does that first, as the track reader does. callerFields names further keys to let
// through, such as "at" and "layer", which the caller reads itself.
TitleDocument ReadTitleValue(const JsonField& top, const TitleReading& reading, TitleFrame* frame,
                             std::initializer_list<const char*> callerFields) {
  if (reading.oneEffect != nullptr && top.Has("effect") && top.Member("effect").Value().is_array())
    top.Member("effect").Fail(reading.oneEffect);
  TitleDocument document;
  document.path = top.File();
  top.RequireObject({"text", "effect", "frame", "start", "target", "plate", "background", "blend"}, callerFields);
  if (!top.Has("text")) top.Fail("a field \"text\"");
  ReadText(top.Member("text"), reading, &document.text);
  if (top.Has("effect")) {
    const JsonField effect = top.Member("effect");
    if (effect.Value().is_array()) {
      // A new document already holds one default effect, which the single form below fills in
      // place. Without the clear, an array of 3 would give 4 effects. The array has at least one
      // element, so the list does not end up empty and code that takes its front() can rely on
      // that.
      document.effects.clear();
      for (const JsonField& element : effect.Array(1, 64, "an effect or an array of 1 to 64 effects")) {
        // A fresh element is added before reading, so fields left out take the defaults and not
        // the values of the effect before.
        document.effects.emplace_back();
        ReadEffect(element, &document.effects.back());
      }
    } else {
      ReadEffect(effect, &document.effects.front());
    }
  }
  if (frame != nullptr && top.Has("frame")) ReadFrameSize(top.Member("frame"), frame);
  if (top.Has("start")) {
    const JsonField start = top.Member("start");
    if (start.Value().is_string()) {
      // The table maps the names to themselves: Choice serves here to restrict the string to the
      // four places. A string sets named and an array sets rect, and the other one stays as it
      // was.
      document.start.named = start.Choice<std::string>(
          {{"center", "center"}, {"top", "top"}, {"bottom", "bottom"}, {"lower-third", "lower-third"}});
    } else {
      document.start.rect =
          start.Integers<4>(-100000, 100000, "a named position or [left, top, right, bottom] in output pixels");
    }
  }
  // The percentages may be negative or above 100, so the target can reach past the area they are
  // measured against.
  if (top.Has("target"))
    document.target = top.Member("target").Integers<4>(-1000, 1000, "[left, top, right, bottom] in percent");
  if (top.Has("plate")) ReadPlate(top.Member("plate"), &document.plate);
  // With ignoreBackground the key is still permitted above, but its value is not checked and no
  // image file is opened.
  if (frame != nullptr && top.Has("background") && !reading.ignoreBackground)
    ReadFrameBackground(top.Member("background"), frame);
  if (frame != nullptr && top.Has("blend")) ReadBlend(top.Member("blend"), frame);
  return document;
}

// Wraps the title in a track of one. The frame settings go straight into the track's frame, since
// the document does not carry them, while the time and layer keep the defaults of TrackTitle.
TitleTrack ReadTitleFileValue(const JsonField& top, const TitleReading& reading) {
  TitleTrack track;
  track.path = top.File();
  TrackTitle title;
  title.document = ReadTitleValue(top, reading, &track.frame);
  track.titles.push_back(std::move(title));
  return track;
}

Result<TitleTrack> ParseTitleFile(const std::string& text, const std::filesystem::path& path,
                                  const TitleReading& reading, FieldFill* fill) {
  // Parsing and filling happen inside the call as well, so that their FieldError becomes a failed
  // Result just as a bad field does.
  return ReadChecked([&] {
    const json root = ParseJsonText(text, path, fill);
    return ReadTitleFileValue(JsonField(root, "", path), reading);
  });
}

Result<TitleTrack> ReadTitleFile(const std::filesystem::path& path, const TitleReading& reading, FieldFill* fill) {
  const Result<std::string> text = ReadWholeFile(path);
  // A file that cannot be read ends here with the reader's own error, before any JSON is looked
  // at.
  if (!text) return text.Error();
  return ParseTitleFile(*text, path, reading, fill);
}

}  // namespace vesparo::render
