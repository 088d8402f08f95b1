/*
 * Reads the HDR side data of a clip's first frame through ffprobe and writes it as libx265
 * parameters. ProbeHdrMetadata runs the program and passes its report to ParseHdrReport, which
 * turns JSON exceptions into an ordinary failure around ReadReport. Values are converted to whole
 * units as they are read, so X265Parameters only has to print them. A clip without such data
 * succeeds and leaves the metadata as it was.
 */
#include "tools/media/hdr_metadata.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "tools/media/ffprobe_run.h"

namespace vesparo::render {

namespace {

// "34000/50000" as a whole number of units (a value times unitsPerOne), from 0 to most; false when
// it is not a fraction of whole numbers or out of range.
bool Units(const nlohmann::json& object, const char* name, long long unitsPerOne, long long most, long* units) {
  if (!object.contains(name) || !object[name].is_string()) return false;
  const std::string text = object[name].get<std::string>();
  const std::size_t slash = text.find('/');
  // A slash in first place means there is no numerator, which strtoll would quietly read as 0.
  if (slash == std::string::npos || slash == 0 || text.size() > 40) return false;
  char* end = nullptr;
  const long long numerator = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str() + slash) return false;
  const long long denominator = std::strtoll(text.c_str() + slash + 1, &end, 10);
  if (*end != 0 || numerator < 0 || denominator < 1 || numerator > 4000000000LL || denominator > 4000000000LL)
    return false;
  // Rounded to the nearest unit; both factors below 2^32, so the product fits.
  const long long value = (numerator * unitsPerOne + denominator / 2) / denominator;
  // Tested after rounding. With 50000 units to one, "34000/50000" gives 34000, and "1/3" gives
  // 50001 / 3 = 16667.
  if (value > most) return false;
  *units = static_cast<long>(value);
  return true;
}

// Takes only a JSON integer from 0 to most; a number given as text is refused. The type is tested
// before get, so get cannot throw here.
bool Whole(const nlohmann::json& object, const char* name, long most, long* value) {
  if (!object.contains(name) || !object[name].is_number_integer()) return false;
  const long long read = object[name].get<long long>();
  if (read < 0 || read > most) return false;
  *value = static_cast<long>(read);
  return true;
}

// False means data that is present but unusable; a report with no frames or no side data returns
// true. An entry stored before a later one fails stays in *metadata.
bool ReadReport(const std::string& report, HdrMetadata* metadata, std::string* error) {
  const nlohmann::json root = nlohmann::json::parse(report, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    *error = "ffprobe gave no readable report of the first frame";
    return false;
  }
  if (!root.contains("frames") || !root["frames"].is_array() || root["frames"].empty()) return true;
  const nlohmann::json& frame = root["frames"][0];
  if (!frame.is_object() || !frame.contains("side_data_list") || !frame["side_data_list"].is_array()) return true;
  // Entries of other types are passed over, and a repeated type replaces the earlier one.
  for (const nlohmann::json& side : frame["side_data_list"]) {
    if (!side.is_object()) continue;
    const std::string type = side.value("side_data_type", "");
    if (type == "Mastering display metadata") {
      HdrMetadata::MasteringDisplay display{};
      // Chromaticities from 0 to 1 in 0.00002; luminance up to 10,000 nits in 0.0001.
      const bool read = Units(side, "green_x", 50000, 50000, &display.green[0]) &&
                        Units(side, "green_y", 50000, 50000, &display.green[1]) &&
                        Units(side, "blue_x", 50000, 50000, &display.blue[0]) &&
                        Units(side, "blue_y", 50000, 50000, &display.blue[1]) &&
                        Units(side, "red_x", 50000, 50000, &display.red[0]) &&
                        Units(side, "red_y", 50000, 50000, &display.red[1]) &&
                        Units(side, "white_point_x", 50000, 50000, &display.white[0]) &&
                        Units(side, "white_point_y", 50000, 50000, &display.white[1]) &&
                        Units(side, "max_luminance", 10000, 100000000, &display.maxLuminance) &&
                        Units(side, "min_luminance", 10000, 100000000, &display.minLuminance);
      // The && chain stops at the first bad field, so the luminances are compared only when both
      // were read. Storing display after this test means a half-read one never reaches *metadata.
      if (!read || display.minLuminance > display.maxLuminance) {
        *error = "the clip's mastering display metadata cannot be read";
        return false;
      }
      metadata->display = display;
    } else if (type == "Content light level metadata") {
      long content = 0, average = 0;
      if (!Whole(side, "max_content", 65535, &content) || !Whole(side, "max_average", 65535, &average)) {
        *error = "the clip's content light level metadata cannot be read";
        return false;
      }
      // Both levels are set together, which lets Empty() look at maxContent alone.
      metadata->maxContent = content;
      metadata->maxAverage = average;
    }
  }
  return true;
}

}  // namespace

// The primaries go out in the order green, blue, red. The units are already those libx265 expects:
// a peak of 1000 nits is held and printed as 10000000.
std::string HdrMetadata::X265Parameters() const {
  std::string parameters;
  if (display) {
    const auto pair = [](const char* name, const long xy[2]) {
      return std::string(name) + "(" + std::to_string(xy[0]) + "," + std::to_string(xy[1]) + ")";
    };
    parameters = "master-display=" + pair("G", display->green) + pair("B", display->blue) + pair("R", display->red) +
                 pair("WP", display->white) + "L(" + std::to_string(display->maxLuminance) + "," +
                 std::to_string(display->minLuminance) + ")";
  }
  // The colon separates libx265 parameters, so it is added only when the mastering display came
  // first. An average that a caller left unset is written as 0.
  if (maxContent)
    parameters += (parameters.empty() ? "" : ":") + std::string("max-cll=") + std::to_string(*maxContent) + "," +
                  std::to_string(maxAverage.value_or(0));
  return parameters;
}

// "%+#1" stops ffprobe after one packet of the first video stream, so the whole clip is not
// decoded.
std::vector<std::string> HdrProbeArguments(const std::string& ffprobe, const std::filesystem::path& clip) {
  return {ffprobe,
          "-v",
          "error",
          "-select_streams",
          "v:0",
          "-read_intervals",
          "%+#1",
          "-show_frames",
          "-show_entries",
          "frame=side_data_list",
          "-of",
          "json",
          "file:" + std::filesystem::absolute(clip).string()};
}

bool ParseHdrReport(const std::string& report, HdrMetadata* metadata, std::string* error) {
  try {
    // Parsing itself does not throw, but value() does when a key holds another type, such as a
    // number for side_data_type.
    return ReadReport(report, metadata, error);
  } catch (const nlohmann::json::exception&) {
    *error = "ffprobe gave a report of the first frame of an unexpected form";
    return false;
  }
}

bool ProbeHdrMetadata(const std::string& ffprobe, const std::filesystem::path& clip, HdrMetadata* metadata,
                      std::string* error) {
  // The lambda holds the metadata pointer only for this call, since ReadFfprobeReport runs it
  // before returning.
  return ReadFfprobeReport(
      HdrProbeArguments(ffprobe, clip), "read the first frame of " + clip.string(), ProbeErrorText::kShown, clip,
      [metadata](const std::string& report, std::string* why) { return ParseHdrReport(report, metadata, why); }, error);
}

}  // namespace vesparo::render
