#include "tools/title/files/subtitles/cue_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace vesparo::render {

namespace {

// UTF-16 (a cue's line, whole surrogate pairs) as UTF-8.
std::string Utf8Of(const std::u16string& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> CueListLines(const Subtitles& subtitles) {
  std::vector<std::pair<int, std::string>> lines;
  for (const SubtitleCue& cue : subtitles.cues) {
    nlohmann::ordered_json object;
    object["cue"] = cue.label;
    object["line"] = cue.line;
    object["start"] = cue.start;
    object["end"] = cue.end;
    object["lines"] = nlohmann::ordered_json::array();
    for (const std::u16string& line : cue.lines) object["lines"].push_back(Utf8Of(line));
    object["place"] = cue.place.empty() ? "style" : cue.place;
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
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& line : lines) out.push_back(std::move(line.second));
  return out;
}

}  // namespace vesparo::render
