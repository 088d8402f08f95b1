/*
 * Turns the JSON text of a title file into a TitleDocument, stopping with a TitleFileError at the
 * first value that does not fit. Control runs from the file's bytes through the JSON parser to a
 * reader for each larger section. The readers see the JSON through Field, which pairs a value with
 * its JSON pointer, so that checks and error messages sit in one place. An absent optional section
 * leaves the document's initial values alone. The parsed JSON tree has to outlive the Field
 * objects, since they refer into it.
 */
#include "tools/vesparo-render/title_file.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/title_text_spec.h"
#include "tools/vesparo-render/png_io.h"

namespace vesparo_render {

namespace {

using nlohmann::json;

// One value of the document with its place, for messages.
class Field {
 public:
  // Keeps references to the value and the file path but its own copy of the pointer, so a child
  // field may outlive the Field that made it.
  Field(const json& value, std::string pointer, const std::filesystem::path& file)
      : m_value(value), m_pointer(std::move(pointer)), m_file(file) {}

  // Throws, so callers need no return after it. A text size of 0 ends in "/text/size: expected a
  // whole number from 1 to 2000"; the root's empty pointer is shown as "/".
  [[noreturn]] void Fail(const std::string& expected) const {
    throw TitleFileError(m_file.string() + ": " + (m_pointer.empty() ? "/" : m_pointer) + ": expected " + expected);
  }
  const json& Value() const { return m_value; }
  const std::string& Pointer() const { return m_pointer; }

  // False for a value that is not an object, so callers may probe before they know the type.
  bool Has(const char* key) const { return m_value.is_object() && m_value.contains(key); }
  // The key has to exist: otherwise at() throws the JSON library's own exception and not a
  // TitleFileError. Optional fields are therefore tested with Has first.
  Field Member(const char* key) const { return Field(m_value.at(key), m_pointer + "/" + Escape(key), m_file); }
  Field Element(std::size_t index) const {
    return Field(m_value.at(index), m_pointer + "/" + std::to_string(index), m_file);
  }

  // Rejects keys outside the list, so a misspelt option is an error instead of being ignored. The
  // error points at the unknown key itself, for example /text/colour.
  void RequireObject(std::initializer_list<const char*> known) const {
    if (!m_value.is_object()) Fail("an object");
    for (const auto& [key, value] : m_value.items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (!found) Field(value, m_pointer + "/" + Escape(key), m_file).Fail("no such field (known: " + List(known) + ")");
    }
  }
  bool Bool() const {
    if (!m_value.is_boolean()) Fail("true or false");
    return m_value.get<bool>();
  }
  std::string String() const {
    if (!m_value.is_string()) Fail("a string");
    return m_value.get<std::string>();
  }
  double Number(double low, double high) const {
    if (!m_value.is_number()) Fail("a number from " + Format(low) + " to " + Format(high));
    const double value = m_value.get<double>();
    // Negated so that a NaN, which fails both comparisons, is rejected too.
    if (!(value >= low && value <= high)) Fail("a number from " + Format(low) + " to " + Format(high));
    return value;
  }
  // Accepts JSON integers only, so 5.0 fails. The parser stores non-negative literals as unsigned
  // and negative ones as signed, and each kind is compared in its own type.
  int Integer(int low, int high) const {
    const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    if (!m_value.is_number_integer()) Fail(range);
    // Compared as 64-bit values before any narrowing.
    const bool tooLarge = m_value.is_number_unsigned()
                              ? m_value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                              : m_value.get<std::int64_t>() > high;
    // A negative low cast to unsigned would become huge, so unsigned values meet the lower bound
    // only when it is positive. With the range -1000 to 1000, the value 5 skips that test and
    // passes.
    if (tooLarge || (!m_value.is_number_unsigned() && m_value.get<std::int64_t>() < low) ||
        (m_value.is_number_unsigned() && low > 0 && m_value.get<std::uint64_t>() < static_cast<std::uint64_t>(low)))
      Fail(range);
    return static_cast<int>(m_value.get<std::int64_t>());
  }
  // Checks the element count before building one Field per element. The results refer to the JSON
  // tree and not to this Field, which may be a temporary.
  std::vector<Field> Array(std::size_t minimum, std::size_t maximum, const std::string& what) const {
    if (!m_value.is_array() || m_value.size() < minimum || m_value.size() > maximum) Fail(what);
    std::vector<Field> out;
    for (std::size_t i = 0; i < m_value.size(); ++i) out.push_back(Element(i));
    return out;
  }
  // A wrong count is reported with the caller's wording, a bad element at its own index with the
  // range.
  template <std::size_t N>
  std::array<int, N> Integers(int low, int high, const std::string& what) const {
    std::array<int, N> out{};
    const std::vector<Field> elements = Array(N, N, what);
    for (std::size_t i = 0; i < N; ++i) out[i] = elements[i].Integer(low, high);
    return out;
  }
  Rgb Colour() const {
    const std::string text = m_value.is_string() ? m_value.get<std::string>() : std::string();
    if (text.size() != 7 || text[0] != '#') Fail("a colour as \"#RRGGBB\"");
    unsigned values[3];
    for (int i = 0; i < 3; ++i) {
      values[i] = 0;
      for (int j = 0; j < 2; ++j) {
        // Digit j of channel i sits at 1 + 2i + j, after the '#'. In "#1A2B3C" the first pair
        // gives 1 * 16 + 10 = 26.
        const char c = text[1 + i * 2 + j];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) Fail("a colour as \"#RRGGBB\"");
        values[i] = values[i] * 16 + static_cast<unsigned>(digit);
      }
    }
    return Rgb{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
               static_cast<std::uint8_t>(values[2])};
  }
  // Matches the string exactly, case included. The names are gathered first so that the error can
  // list them, also when the value is not a string.
  template <class T>
  T Choice(std::initializer_list<std::pair<const char*, T>> choices) const {
    std::string names;
    for (const auto& [name, value] : choices) names += (names.empty() ? "" : ", ") + std::string("\"") + name + "\"";
    if (m_value.is_string()) {
      for (const auto& [name, value] : choices)
        if (m_value.get<std::string>() == name) return value;
    }
    Fail("one of " + names);
  }

 private:
  // A key as a JSON pointer token.
  static std::string Escape(const std::string& key) {
    // Tilde and slash have a meaning in JSON pointers, so the key a/b becomes a~1b and cannot be
    // read as two levels.
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
  }
  static std::string List(std::initializer_list<const char*> names) {
    std::string out;
    for (const char* name : names) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
  }
  static std::string Format(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }

  const json& m_value;
  std::string m_pointer;
  const std::filesystem::path& m_file;
};

// UTF-8 to UTF-16; false for malformed input.
bool Utf8ToUtf16(const std::string& in, std::u16string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size();) {
    const auto lead = static_cast<unsigned char>(in[i]);
    std::uint32_t code;
    int extra;
    // The high bits of the lead byte tell how many continuation bytes follow. A stray continuation
    // byte or a lead from 0xF8 up matches no pattern and fails.
    if (lead < 0x80) { code = lead; extra = 0; }
    else if ((lead & 0xE0) == 0xC0) { code = lead & 0x1F; extra = 1; }
    else if ((lead & 0xF0) == 0xE0) { code = lead & 0x0F; extra = 2; }
    else if ((lead & 0xF8) == 0xF0) { code = lead & 0x07; extra = 3; }
    else return false;
    if (i + static_cast<std::size_t>(extra) >= in.size()) return false;  // cut short
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Smallest code point that needs this many continuation bytes. Anything lower is an overlong
    // form, such as C0 80 for zero.
    static constexpr std::uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code >= 0x10000) {
      // Surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits give 0xD83D and lower
      // ten 0xDE00.
      out->push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(code));
    }
    i += 1 + static_cast<std::size_t>(extra);
  }
  return true;
}

void ReadText(const Field& field, TitleText* text) {
  field.RequireObject({"lines", "font", "size", "bold", "italic", "color", "outline", "shadow", "align", "margin",
                       "title_size"});
  if (!field.Has("lines")) field.Fail("a field \"lines\" with the lines of text");
  for (const Field& line : field.Member("lines").Array(1, 1000, "an array of 1 to 1000 strings")) {
    std::u16string units;
    if (!Utf8ToUtf16(line.String(), &units)) line.Fail("text in UTF-8");
    // The length counts UTF-16 units, so a character stored as a surrogate pair counts twice. A
    // JSON escape can put a NUL inside a string, hence the explicit search.
    if (units.size() > static_cast<std::size_t>(kTitleLineUnits) - 1 || units.find(u'\0') != std::u16string::npos)
      line.Fail("a line of at most 255 UTF-16 code units without NUL");
    text->lines.push_back(units);
  }
  if (field.Has("font")) {
    text->font = field.Member("font").String();
    // LOGFONTW keeps 31 code units of the face name and a NUL.
    std::u16string face;
    if (text->font.empty() || !Utf8ToUtf16(text->font, &face) || face.size() > 31)
      field.Member("font").Fail("a font family name of 1 to 31 characters");
    text->fontFace = face;
  }
  if (field.Has("size")) text->size = field.Member("size").Integer(1, 2000);
  if (field.Has("bold")) text->bold = field.Member("bold").Bool();
  if (field.Has("italic")) text->italic = field.Member("italic").Bool();
  if (field.Has("color")) text->color = field.Member("color").Colour();
  for (const char* name : {"outline", "shadow"}) {
    if (!field.Has(name)) continue;
    const Field decoration = field.Member(name);
    // The reference lets one body serve both decorations. Both true and an object without a colour
    // give black, while false leaves the slot as it was.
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
    const Field size = field.Member("title_size");
    // "auto" is checked but stores nothing; TitleSession::Prepare measures the text when titleSize
    // holds no value.
    if (size.Value().is_string()) {
      if (size.String() != "auto") size.Fail("\"auto\" or [width, height] in output pixels");
    } else {
      text->titleSize = size.Integers<2>(1, 8192, "\"auto\" or [width, height] in output pixels");
    }
  }
}

// A name sets both type and wipe mode; a bare type number leaves the wipe mode alone. Giving both
// is refused, since they could disagree.
void ReadEffect(const Field& field, Effect* effect) {
  field.RequireObject({"name", "type", "duration", "grow", "turn", "spin", "zoom_start"});
  if (field.Has("name") && field.Has("type")) field.Member("type").Fail("either \"name\" or \"type\", not both");
  if (field.Has("name")) {
    const Field name = field.Member("name");
    std::string names;
    bool found = false;
    // Runs through the whole table even after a match, because it also builds the list of names
    // for the error.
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
    effect->turnAxis = field.Member("turn").Choice<int>({{"none", 0}, {"x", 1}, {"y", 2}, {"z", 3}});
  // Stored in steps of 1/100000: 0.5 becomes 50000 and the limit 10 becomes 1000000. Rounding
  // keeps a product just below a whole number from losing a step.
  if (field.Has("zoom_start"))
    effect->zoomStart = static_cast<int>(std::lround(field.Member("zoom_start").Number(0.0, 10.0) * 100000.0));
}

// false leaves the plate untouched. true is refused by RequireObject: a plate is asked for with an
// object, which may be empty.
void ReadPlate(const Field& field, Plate* plate) {
  if (field.Value().is_boolean() && !field.Bool()) return;
  field.RequireObject({"envelope", "gradient", "shadow", "color", "alpha"});
  // Set before the optional fields are read, so a plate without an envelope gets the value of
  // "fade".
  plate->envelope = 2;
  if (field.Has("envelope"))
    plate->envelope = field.Member("envelope").Choice<int>(
        {{"fade", 2}, {"wipe-in", 4}, {"wipe-out", 5}, {"constant", 1}});
  if (field.Has("gradient"))
    plate->gradient = field.Member("gradient").Choice<int>(
        {{"uniform", 0}, {"fade-right", 2}, {"fade-left", 3}, {"fade-down", 4}, {"fade-up", 5}});
  if (field.Has("shadow"))
    plate->shadow = field.Member("shadow").Choice<int>({{"none", 0}, {"black", 1}, {"white", 2}});
  if (field.Has("color")) plate->color = field.Member("color").Colour();
  if (field.Has("alpha")) plate->alpha = field.Member("alpha").Integer(0, 255);
}

refhost::Rgba8 Opaque(Rgb c) { return refhost::Rgba8{c.r, c.g, c.b, 255}; }

// A string is a plain colour, an object an image or a checkerboard. The image file is read here,
// so a broken picture is reported while the title is parsed.
refhost::Background ReadBackground(const Field& field, const std::filesystem::path& file) {
  if (field.Value().is_string()) return refhost::Background::Colour(Opaque(field.Colour()));
  field.RequireObject({"checkerboard", "cell", "image"});
  if (field.Has("image")) {
    const Field image = field.Member("image");
    std::filesystem::path imagePath = image.String();
    // Relative paths start at the title file's directory and not at the working directory, so a
    // title and its picture can be moved together.
    if (imagePath.is_relative()) imagePath = file.parent_path() / imagePath;
    RgbaImage pixels;
    std::string error;
    if (!ReadPng(imagePath, &pixels, &error)) image.Fail("a readable PNG image (" + error + ")");
    return refhost::Background::Image(pixels.width, pixels.height, std::move(pixels.pixels));
  }
  if (!field.Has("checkerboard")) field.Fail("a colour, {\"checkerboard\": [...]} or {\"image\": \"file.png\"}");
  const std::vector<Field> colours = field.Member("checkerboard").Array(2, 2, "two colours");
  const int cell = field.Has("cell") ? field.Member("cell").Integer(1, 4096) : 16;
  return refhost::Background::Checkerboard(Opaque(colours[0].Colour()), Opaque(colours[1].Colour()), cell);
}

}  // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid. The first
// six names share one number and differ in the other, so a name can say more than a type alone.
const std::vector<EffectName>& EffectNames() {
  static const std::vector<EffectName> names = {
      {"fade", 2, 0},          {"wipe-in", 2, 1},         {"wipe-out", 2, 2},       {"squeeze-in", 2, 3},
      {"squeeze-out", 2, 4},   {"widen-late", 2, 5},      {"slide-in-left", 14, 0}, {"slide-in-right", 15, 0},
      {"slide-out-left", 16, 0}, {"slide-out-right", 17, 0}, {"wide-in", 4, 0},     {"wide-out", 5, 0},
      {"spin-in", 6, 0},       {"spin-out", 7, 0},        {"squash-up", 8, 0},      {"squash-down", 9, 0},
      {"zoom-in", 10, 0},      {"zoom-out", 11, 0},       {"roll-up", 12, 0},       {"roll-down", 13, 0},
      {"reveal", 3, 0}};
  return names;
}

TitleDocument ParseTitleDocument(const std::string& text, const std::filesystem::path& path) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& error) {
    // Bad syntax and bad values thus reach the caller as one exception type.
    throw TitleFileError(path.string() + ": not valid JSON (" + error.what() + ")");
  }
  TitleDocument document;
  document.path = path;
  const Field top(root, "", path);
  top.RequireObject({"text", "effect", "frame", "start", "target", "plate", "background", "blend"});
  if (!top.Has("text")) top.Fail("a field \"text\"");
  ReadText(top.Member("text"), &document.text);
  if (top.Has("effect")) ReadEffect(top.Member("effect"), &document.effect);
  if (top.Has("frame")) {
    const Field frame = top.Member("frame");
    frame.RequireObject({"size", "rate"});
    if (frame.Has("size")) {
      const auto size = frame.Member("size").Integers<2>(16, 8192, "[width, height] from 16 to 8192 pixels");
      document.frameWidth = size[0];
      document.frameHeight = size[1];
    }
    if (frame.Has("rate")) document.frameRate = frame.Member("rate").Number(1.0, 240.0);
  }
  if (top.Has("start")) {
    const Field start = top.Member("start");
    if (start.Value().is_string()) {
      // Maps each name to itself; the call serves to restrict the string to the known positions.
      document.start.named = start.Choice<std::string>(
          {{"center", "center"}, {"top", "top"}, {"bottom", "bottom"}, {"lower-third", "lower-third"}});
    } else {
      document.start.rect =
          start.Integers<4>(-100000, 100000, "a named position or [left, top, right, bottom] in output pixels");
    }
  }
  if (top.Has("target")) document.target = top.Member("target").Integers<4>(-1000, 1000, "[left, top, right, bottom] in percent");
  if (top.Has("plate")) ReadPlate(top.Member("plate"), &document.plate);
  if (top.Has("background")) document.background = ReadBackground(top.Member("background"), path);
  if (top.Has("blend"))
    document.blend = top.Member("blend").Choice<refhost::BlendSpace>(
        {{"srgb", refhost::BlendSpace::kSrgb}, {"linear", refhost::BlendSpace::kLinear}});
  return document;
}

// An empty file is not a read error here: it gives empty text, which the JSON parser then rejects.
TitleDocument ReadTitleFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TitleFileError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // Opening can succeed and reading still fail, so the stream is checked again before parsing.
  if (in.bad()) throw TitleFileError(path.string() + ": cannot be read");
  return ParseTitleDocument(text.str(), path);
}

}  // namespace vesparo_render
