#include "tools/title/files/track_file.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "tools/title/files/json_field.h"

namespace vesparo::render {

namespace {

constexpr std::size_t kMostTitles = 100000;

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TitleFileError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw TitleFileError(path.string() + ": cannot be read");
  return text.str();
}

json ParseJson(const std::string& text, const std::filesystem::path& path) {
  try {
    return json::parse(text);
  } catch (const json::exception& error) {  // a syntax error, or a number too large for a double (1e999)
    throw TitleFileError(path.string() + ": not valid JSON (" + error.what() + ")");
  }
}

void TakeTrackFields(const TitleDocument& from, TitleTrack* track) {
  track->frameWidth = from.frameWidth;
  track->frameHeight = from.frameHeight;
  track->frameRate = from.frameRate;
  track->frameSizeGiven = from.frameSizeGiven;
  track->frameRateGiven = from.frameRateGiven;
  track->background = from.background;
  track->blend = from.blend;
  track->transparent = from.transparent;
}

void GiveTrackFields(const TitleTrack& track, TitleDocument* title) {
  title->frameWidth = track.frameWidth;
  title->frameHeight = track.frameHeight;
  title->frameRate = track.frameRate;
  title->frameSizeGiven = track.frameSizeGiven;
  title->frameRateGiven = track.frameRateGiven;
  title->blend = track.blend;
  title->background = vesparo::refhost::Background{};  // the track's background is drawn once, under every title
}

}  // namespace

bool IsTrackFile(const std::filesystem::path& path) {
  try {
    const json root = json::parse(ReadWholeFile(path));
    return root.is_object() && root.contains("titles");
  } catch (const std::exception&) {
    return false;
  }
}

TitleTrack ParseTrackDocument(const std::string& text, const std::filesystem::path& path) {
  const json root = ParseJson(text, path);
  const JsonField top(root, "", path);
  top.RequireObject({"titles", "frame", "background", "blend"});
  // The track's own fields read as those of a title file, which has the same names.
  json trackFields = root;
  trackFields.erase("titles");
  trackFields["text"] = json{{"lines", json::array({" "})}};
  TitleTrack track;
  track.path = path;
  TakeTrackFields(ReadTitleValue(JsonField(trackFields, "", path)), &track);

  if (!top.Has("titles")) top.Fail("a field \"titles\" with the track's titles");
  const std::vector<JsonField> entries = top.Member("titles").Array(1, kMostTitles, "an array of 1 to 100000 titles");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JsonField& entry = entries[i];
    if (!entry.Value().is_object()) entry.Fail("a title: an object with \"at\" and the fields of a title file");
    for (const char* shared : {"frame", "background", "blend"})
      if (entry.Has(shared))
        entry.Member(shared).Fail("no such field in a title of a track (the track sets it for all)");
    if (!entry.Has("at")) entry.Fail("a field \"at\" with the title's time in seconds");
    TrackTitle title;
    title.at = entry.Member("at").Number(0.0, kLatestCueStart);
    if (entry.Has("layer")) title.layer = entry.Member("layer").Integer(-1000, 1000);
    json fields = entry.Value();
    fields.erase("at");
    fields.erase("layer");
    title.document = ReadTitleValue(JsonField(fields, entry.Pointer(), path));
    GiveTrackFields(track, &title.document);
    title.name = "title " + std::to_string(i + 1);
    track.titles.push_back(std::move(title));
  }
  return track;
}

TitleTrack ReadTrackFile(const std::filesystem::path& path) { return ParseTrackDocument(ReadWholeFile(path), path); }

TitleDocument ParseSubtitleStyle(const std::string& text, const std::filesystem::path& path) {
  json root = ParseJson(text, path);
  // The lines come from the cues; a style may leave them out.
  if (root.is_object() && root.contains("text") && root["text"].is_object() && !root["text"].contains("lines"))
    root["text"]["lines"] = json::array({" "});
  if (root.is_object() && root.contains("effect") && root["effect"].is_array())
    JsonField(root, "", path).Member("effect").Fail("one effect (each cue's lasts as long as the cue)");
  return ReadTitleValue(JsonField(root, "", path));
}

TitleDocument ReadSubtitleStyle(const std::filesystem::path& path) {
  return ParseSubtitleStyle(ReadWholeFile(path), path);
}

TitleTrack TrackFromSubtitles(const Subtitles& subtitles, const TitleDocument& style) {
  TitleTrack track;
  track.path = style.path;
  TakeTrackFields(style, &track);
  track.warnings = subtitles.warnings;
  for (const SubtitleCue& cue : subtitles.cues) {
    TrackTitle title;
    title.document = style;
    GiveTrackFields(track, &title.document);
    title.document.text.lines = cue.lines;
    title.document.text.italic = style.text.italic || cue.italic;
    title.document.text.bold = style.text.bold || cue.bold;
    title.document.effects.front().duration = cue.end - cue.start;
    title.at = cue.start;
    title.until = cue.end;
    title.name = cue.label + " (line " + std::to_string(cue.line) + ")";
    track.titles.push_back(std::move(title));
  }
  return track;
}

}  // namespace vesparo::render
