/*
 * Turns the kept and the dropped cues into JSON strings, each paired with its source line number
 * until a sort merges the two groups. The caller gets only the strings.
 */
#include "tools/title/files/subtitles/cue_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "tools/common/utf8.h"

namespace vesparo::render {

std::vector<std::string> CueListLines(const Subtitles& subtitles) {
  std::vector<std::pair<int, std::string>> lines;
  for (const SubtitleCue& cue : subtitles.cues) {
    nlohmann::ordered_json object;
    object["cue"] = cue.label;
    object["line"] = cue.line;
    object["start"] = cue.start;
    object["end"] = cue.end;
    object["lines"] = nlohmann::ordered_json::array();
    for (const std::u16string& line : cue.lines) object["lines"].push_back(Utf16ToUtf8(line));
    // An empty place is written as "style", so each kept cue has this key.
    object["place"] = cue.place.empty() ? "style" : cue.place;
    // The point asked for, as shares of the frame, and which point of the cue goes there.
    const CuePosition& at = cue.position;
    // A value that is not set leaves its key out instead of giving null, and an anchor is written
    // only beside its coordinate.
    if (at.x) object["x"] = *at.x, object["anchor_x"] = at.anchorX;
    if (at.y) object["y"] = *at.y, object["anchor_y"] = at.anchorY;
    if (at.align)
      object["align"] = *at.align == Alignment::kLeft ? "left" : *at.align == Alignment::kRight ? "right" : "center";
    if (at.width) object["width"] = *at.width;
    object["italic"] = cue.italic;
    object["bold"] = cue.bold;
    lines.emplace_back(cue.line, object.dump());
  }
  for (const DroppedCue& cue : subtitles.dropped) {
    nlohmann::ordered_json object;
    object["cue"] = cue.label;
    object["line"] = cue.line;
    object["dropped"] = cue.why;
    lines.emplace_back(cue.line, object.dump());
  }
  // Dropped cues were added after all kept ones, so this sort restores the file's order; at equal
  // line numbers the kept cue stays first.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& line : lines) out.push_back(std::move(line.second));
  return out;
}

}  // namespace vesparo::render
