/*
 * Reads a title file with the host's text lines, colour and effect put in place of the file's own.
 * The colour and effect name are checked before the file is opened; then its JSON is changed in
 * memory and written out as text for ParseTitleFile, so replaced and original values go through
 * the same reader. An empty override leaves the file's value alone.
 */
#include "tools/frei0r/title_overrides.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "tools/common/whole_file.h"
#include "tools/title/effect_names.h"

namespace vesparo::frei0r {

using json = nlohmann::json;

// A typed backslash and n also breaks a line, so C:\new becomes "C:" and "ew". A trailing break
// leaves an empty last line, and a carriage return without a line feed stays in the text.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
      if (text[i] == '\\') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

vesparo::render::Result<std::string> ColourParameter(const std::string& value) {
  std::string digits;
  if (value.starts_with('#'))
    digits = value.substr(1);
  else if (value.starts_with("0x") || value.starts_with("0X"))
    digits = value.substr(2);
  const bool hex =
      std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  // all_of holds for no digits at all, so it is the length that refuses a value without a prefix.
  // Six digits pass only after '#'; of eight the last two are dropped, so 0x11223380 gives
  // #112233.
  const bool sized = digits.size() == 8 || (digits.size() == 6 && value.starts_with('#'));
  if (!hex || !sized)
    return vesparo::render::Failure::BadInput(
        "parameter \"color\": expected a colour as #RRGGBB, #RRGGBBAA or 0xRRGGBBAA, got \"" + value + "\"");
  return "#" + digits.substr(0, 6);
}

namespace {

vesparo::render::Status CheckEffectParameter(const std::string& value) {
  std::string names;
  for (const vesparo::render::EffectName& known : vesparo::render::EffectNames()) {
    if (value == known.name) return {};
    names += (names.empty() ? "" : ", ") + std::string(known.name);
  }
  return vesparo::render::Failure::BadInput("parameter \"effect\": expected an effect name (" + names + "), got \"" +
                                            value + "\"");
}

}  // namespace

vesparo::render::Result<vesparo::render::TitleTrack> ReadTitleFileWith(const std::filesystem::path& path,
                                                                       const TitleOverrides& overrides) {
  // The host's frame is what the title is drawn over: the file's background (an image that
  // vesparo-render would read, say) plays no part.
  vesparo::render::TitleReading reading;
  reading.ignoreBackground = true;
  std::string colour;
  if (!overrides.colour.empty()) {
    vesparo::render::Result<std::string> checked = ColourParameter(overrides.colour);
    if (!checked) return checked.Error();
    colour = *checked;
  }
  if (!overrides.effect.empty())
    if (const vesparo::render::Status failure = CheckEffectParameter(overrides.effect)) return *failure;
  const vesparo::render::Result<std::string> text = vesparo::render::ReadWholeFile(path);
  if (!text) return text.Error();
  // The last argument makes parse return a discarded value, which is not an object, instead of
  // throwing. Looking up a missing "text" adds a null to root, but the reader then gets the file's
  // own text.
  json root = json::parse(*text, nullptr, false);
  // Not JSON, or not an object: the reader says what is wrong with it.
  if (!root.is_object() || !root["text"].is_object()) return vesparo::render::ParseTitleFile(*text, path, reading);
  if (!overrides.lines.empty()) root["text"]["lines"] = SplitLines(overrides.lines);
  if (!colour.empty()) root["text"]["color"] = colour;
  if (!overrides.effect.empty()) {
    json& effect = root["effect"];
    // The lookup gives null when the file has no effect; without an object in its place, rename
    // would skip it.
    if (effect.is_null()) effect = json::object();
    const auto rename = [&](json& one) {
      if (!one.is_object()) return;
      // The entry's other settings stay as they are; in an array every object gets the same name.
      one.erase("type");
      one["name"] = overrides.effect;
    };
    if (effect.is_array()) {
      for (json& one : effect) rename(one);
    } else {
      rename(effect);
    }
  }
  return vesparo::render::ParseTitleFile(root.dump(), path, reading);
}

}  // namespace vesparo::frei0r
