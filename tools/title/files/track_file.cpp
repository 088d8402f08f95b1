#include "tools/title/files/track_file.h"

#include <algorithm>
#include <utility>

#include "tools/common/whole_file.h"
#include "tools/title/files/json_field.h"

namespace vesparo::render {

namespace {

constexpr std::size_t kMostTitles = 100000;

constexpr TitleReading kSubtitleStyle{true, "one effect (each cue's lasts as long as the cue)", false};

// A track file is an object with "titles"; one whose titles are under another name (an array of
// objects with "at", such as a misspelt "title") is a track without them, not a title file.
bool IsTrack(const json& root) {
  if (!root.is_object()) return false;
  if (root.contains("titles")) return true;
  for (const auto& [key, value] : root.items()) {
    const bool titles = value.is_array() && !value.empty() &&
                        std::all_of(value.begin(), value.end(),
                                    [](const json& entry) { return entry.is_object() && entry.contains("at"); });
    if (titles) return true;
  }
  return false;
}

// A parsed track file; throws FieldError.
TitleTrack ReadTrackValue(const json& root, const std::filesystem::path& path) {
  const JsonField top(root, "", path);
  if (!top.Has("titles")) top.Fail("a field \"titles\" with the track's titles");
  top.RequireObject({"titles", "frame", "background", "blend"});
  TitleTrack track;
  track.path = path;
  ReadFrameValue(top, &track.frame);

  const std::vector<JsonField> entries = top.Member("titles").Array(1, kMostTitles, "an array of 1 to 100000 titles");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JsonField& entry = entries[i];
    if (!entry.Value().is_object()) entry.Fail("a title: an object with \"at\" and the fields of a title file");
    for (const char* shared : {"frame", "background", "blend"})
      if (entry.Has(shared))
        entry.Member(shared).Fail("no such field in a title of a track (the track sets it for all)");
    // The fields of a track's title, named as such in the message for one that is not.
    entry.RequireObject({"at", "layer", "text", "effect", "start", "target", "plate"});
    if (!entry.Has("at")) entry.Fail("a field \"at\" with the title's time in seconds");
    TrackTitle title;
    title.at = entry.Member("at").Number(0.0, kLatestCueStart);
    if (entry.Has("layer")) title.layer = entry.Member("layer").Integer(-1000, 1000);
    // Drawn onto the track's frame: the title's own frame fields were refused above.
    title.document = ReadTitleValue(entry, TitleReading{}, nullptr, {"at", "layer"});
    title.name = "title " + std::to_string(i + 1);
    track.titles.push_back(std::move(title));
  }
  return track;
}

}  // namespace

Result<TitleTrack> ParseTrackFile(const std::string& text, const std::filesystem::path& path) {
  return ReadChecked([&] { return ReadTrackValue(ParseJsonText(text, path), path); });
}

Result<TitleTrack> ReadTrackFile(const std::filesystem::path& path) {
  const Result<std::string> text = ReadWholeFile(path);
  if (!text) return text.Error();
  return ParseTrackFile(*text, path);
}

Result<TitlesFile> ParseTitleOrTrackFile(const std::string& text, const std::filesystem::path& path, FieldFill* fill) {
  return ReadChecked([&] {
    const json root = ParseJsonText(text, path, fill);
    TitlesFile file;
    file.trackFile = IsTrack(root);
    file.track =
        file.trackFile ? ReadTrackValue(root, path) : ReadTitleFileValue(JsonField(root, "", path), TitleReading{});
    return file;
  });
}

Result<TitlesFile> ReadTitleOrTrackFile(const std::filesystem::path& path, FieldFill* fill) {
  const Result<std::string> text = ReadWholeFile(path);
  if (!text) return text.Error();
  return ParseTitleOrTrackFile(*text, path, fill);
}

Result<TitleTrack> ParseSubtitleStyle(const std::string& text, const std::filesystem::path& path, FieldFill* fill) {
  return ParseTitleFile(text, path, kSubtitleStyle, fill);
}

Result<TitleTrack> ReadSubtitleStyle(const std::filesystem::path& path, FieldFill* fill) {
  return ReadTitleFile(path, kSubtitleStyle, fill);
}

TitleTrack TrackFromSubtitles(const Subtitles& subtitles, const TitleTrack& style) {
  const TitleDocument& cueStyle = style.titles.front().document;
  TitleTrack track;
  track.path = style.path;
  track.frame = style.frame;
  track.warnings = subtitles.warnings;
  int kept = 0;  // cues that ask for a point the style's rectangle keeps them from
  const SubtitleCue* firstKept = nullptr;
  for (const SubtitleCue& cue : subtitles.cues) {
    TrackTitle title;
    title.document = cueStyle;
    title.document.text.lines = cue.lines;
    title.document.text.italic = cueStyle.text.italic || cue.italic;
    title.document.text.bold = cueStyle.text.bold || cue.bold;
    // A cue that asks for the top or the middle moves there from the style's named place; a
    // style's rectangle stays where it is.
    if (!cue.place.empty() && !cueStyle.start.rect) title.document.start.named = cue.place;
    // A point it asks for moves it there on that axis; a style's rectangle keeps it.
    const CuePosition& at = cue.position;
    StartPosition& start = title.document.start;
    if ((at.x || at.y) && cueStyle.start.rect && kept++ == 0) firstKept = &cue;
    if (at.x && !cueStyle.start.rect) start.x = at.x, start.anchorX = at.anchorX;
    if (at.y && !cueStyle.start.rect) start.y = at.y, start.anchorY = at.anchorY;
    if (at.align) title.document.text.align = *at.align;
    if (at.width) title.wrapShare = *at.width;
    title.document.effects.front().duration = cue.end - cue.start;
    title.at = cue.start;
    title.until = cue.end;
    title.name = cue.label + " (line " + std::to_string(cue.line) + ")";
    track.titles.push_back(std::move(title));
  }
  if (kept > 0)
    track.warnings.push_back(style.path.string() + ": the style's start rectangle keeps " + std::to_string(kept) +
                             (kept == 1 ? " cue" : " cues") + " from the place asked for, the first " +
                             firstKept->label + " (line " + std::to_string(firstKept->line) + ")");
  return track;
}

}  // namespace vesparo::render
