#include "tools/title/files/subtitles/cue_settings.h"

#include <algorithm>
#include <sstream>

namespace vesparo::render {

namespace {

bool Digits(const std::string& text) {
  return !text.empty() && text.size() <= 6 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The place a line value asks for, or false when it is not one.
bool LinePlace(std::string value, std::string* place) {
  value = value.substr(0, value.find(','));
  if (!value.empty() && value.back() == '%') {
    const std::string whole = value.substr(0, value.find('.'));
    const std::string number = value.substr(0, value.size() - 1);
    if (!Digits(whole.substr(0, whole.find('%')))) return false;
    const double percent = std::stod(number);
    if (percent > 100.0) return false;
    *place = percent < 50.0 ? "top" : percent == 50.0 ? "center" : "";
    return true;
  }
  const bool negative = !value.empty() && value[0] == '-';
  if (!Digits(negative ? value.substr(1) : value)) return false;
  *place = negative ? "" : "top";
  return true;
}

}  // namespace

CueSettings ReadCueSettings(const std::string& settings) {
  CueSettings read;
  std::istringstream words(settings);
  std::string word;
  while (words >> word) {
    if (word.compare(0, 5, "line:") == 0 && LinePlace(word.substr(5), &read.place)) continue;
    read.unused = true;
  }
  return read;
}

}  // namespace vesparo::render
