#include "tools/title/files/subtitles/cue_settings.h"

#include <algorithm>
#include <sstream>

namespace vesparo::render {

namespace {

bool Digits(const std::string& text) {
  return !text.empty() && text.size() <= 6 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// "P%" or "P.Q%" from 0 to 100, as a share; nothing otherwise.
std::optional<double> Percentage(const std::string& value) {
  if (value.size() < 2 || value.back() != '%') return std::nullopt;
  const std::string number = value.substr(0, value.size() - 1);
  const std::size_t dot = number.find('.');
  if (!Digits(number.substr(0, dot)) || (dot != std::string::npos && !Digits(number.substr(dot + 1))))
    return std::nullopt;
  const double percent = std::stod(number);
  if (percent > 100.0) return std::nullopt;
  return percent / 100.0;
}

// The value and what follows its comma, if any.
std::pair<std::string, std::string> SplitComma(const std::string& value) {
  const std::size_t comma = value.find(',');
  if (comma == std::string::npos) return {value, ""};
  return {value.substr(0, comma), value.substr(comma + 1)};
}

// A line value: a line number, or a percentage with its alignment; false when it is not one.
bool ReadLine(const std::string& value, CueSettings* read) {
  const auto [line, align] = SplitComma(value);
  double anchor = 0.0;
  if (align == "center")
    anchor = 0.5;
  else if (align == "end")
    anchor = 1.0;
  else if (!align.empty() && align != "start")
    return false;
  if (const std::optional<double> share = Percentage(line)) {
    read->place = *share < 0.5 ? "top" : *share == 0.5 ? "center" : "";
    read->position.y = *share;
    read->position.anchorY = anchor;
    return true;
  }
  // A line number counts from the top when it is 0 or more, from the bottom when negative: the
  // style's top or bottom place.
  const bool negative = !line.empty() && line[0] == '-';
  if (!Digits(negative ? line.substr(1) : line)) return false;
  read->place = negative ? "" : "top";
  return true;
}

bool ReadPosition(const std::string& value, CueSettings* read, bool* anchorGiven) {
  const auto [position, align] = SplitComma(value);
  const std::optional<double> share = Percentage(position);
  if (!share) return false;
  double anchor = 0.5;
  if (align == "line-left")
    anchor = 0.0;
  else if (align == "line-right")
    anchor = 1.0;
  else if (!align.empty() && align != "center")
    return false;
  read->position.x = *share;
  read->position.anchorX = anchor;
  *anchorGiven = !align.empty();
  return true;
}

bool ReadAlign(const std::string& value, CueSettings* read) {
  if (value == "start" || value == "left")
    read->position.align = Alignment::kLeft;
  else if (value == "end" || value == "right")
    read->position.align = Alignment::kRight;
  else if (value == "center")
    read->position.align = Alignment::kCenter;
  else
    return false;
  return true;
}

}  // namespace

CueSettings ReadCueSettings(const std::string& settings) {
  CueSettings read;
  std::istringstream words(settings);
  std::string word;
  bool anchorGiven = false;
  while (words >> word) {
    const std::size_t colon = word.find(':');
    const std::string name = word.substr(0, colon), value = colon == std::string::npos ? "" : word.substr(colon + 1);
    bool known = true;
    if (name == "line")
      known = ReadLine(value, &read);
    else if (name == "position")
      known = ReadPosition(value, &read, &anchorGiven);
    else if (name == "align")
      known = ReadAlign(value, &read);
    else if (name == "size")
      known = (read.position.width = Percentage(value)).has_value();
    else if (name == "region" || name == "vertical")
      read.unused.push_back(name);
    else
      known = false;
    if (!known) read.unreadable.push_back(word);
  }
  // Lines aligned to a side without a position stand at that side of the safe area, as the cue's
  // box would; a position without its own alignment takes the side of the lines.
  const CuePosition& p = read.position;
  if (p.align && *p.align != Alignment::kCenter) {
    const bool left = *p.align == Alignment::kLeft;
    if (!p.x) read.position.x = left ? 0.05 : 0.95;
    if (!anchorGiven) read.position.anchorX = left ? 0.0 : 1.0;
  }
  return read;
}

}  // namespace vesparo::render
