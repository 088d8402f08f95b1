#include "tools/media/clip_probe.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tools/media/ffprobe_run.h"

namespace vesparo::render {

namespace {

// "30000/1001" into its two parts, each 1 to 1,000,000.
bool ParseRate(const std::string& text, int* numerator, int* denominator) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + slash) return false;
  const long d = std::strtol(text.c_str() + slash + 1, &end, 10);
  if (*end != 0 || n < 1 || n > 1000000 || d < 1 || d > 1000000) return false;
  *numerator = static_cast<int>(n);
  *denominator = static_cast<int>(d);
  return true;
}

// A member that is a whole number, or 0 when it is missing, not one, or beyond a million either way
// (a fraction or a number too large for an int is not converted).
int WholeMember(const nlohmann::json& object, const char* name) {
  if (!object.contains(name) || !object[name].is_number_integer()) return 0;
  const long long value = object[name].get<long long>();
  return value >= -1000000 && value <= 1000000 ? static_cast<int>(value) : 0;
}

// "\n00000000: a b c\n00000001: d e f\n..." (ffprobe's display matrix) into its first two rows.
// The matrix holds 32-bit fixed-point numbers: a value beyond 32 bits is no matrix ffmpeg wrote.
bool ParseDisplayMatrix(const std::string& text, long long rows[2][3]) {
  const char* at = text.c_str();
  for (int row = 0; row < 2; ++row) {
    while (*at == '\n' || *at == ' ') ++at;
    const char* colon = std::strchr(at, ':');
    if (colon == nullptr) return false;
    at = colon + 1;
    for (int column = 0; column < 3; ++column) {
      char* end = nullptr;
      rows[row][column] = std::strtoll(at, &end, 10);
      if (end == at || rows[row][column] < INT32_MIN || rows[row][column] > INT32_MAX) return false;
      at = end;
    }
  }
  return true;
}

// The turn that shows the video upright, from its display matrix or, without one, its rotate tag
// (clockwise, as older ffmpeg wrote and read it). Only quarter turns are taken; a mirrored matrix
// or another angle is refused, as is a rotate tag that is not a whole number.
bool ReadRotation(const nlohmann::json& stream, int* rotation, std::string* error) {
  std::optional<long long> degrees;  // counterclockwise
  if (stream.contains("side_data_list") && stream["side_data_list"].is_array()) {
    for (const nlohmann::json& side : stream["side_data_list"]) {
      if (!side.is_object() || side.value("side_data_type", "") != "Display Matrix") continue;
      if (side.contains("displaymatrix")) {
        long long rows[2][3] = {};
        if (!side["displaymatrix"].is_string() || !ParseDisplayMatrix(side["displaymatrix"].get<std::string>(), rows)) {
          *error = "the clip's video has a display matrix that cannot be read";
          return false;
        }
        // A negative determinant mirrors; each product of two 32-bit values fits, their difference may not.
        if (rows[0][0] * rows[1][1] < rows[0][1] * rows[1][0]) {
          *error = "the clip's video is mirrored by its display matrix; mirrored clips are not supported";
          return false;
        }
      }
      if (!side.contains("rotation") || !side["rotation"].is_number_integer()) {
        *error = "the clip's video has a display matrix with no whole rotation";
        return false;
      }
      degrees = side["rotation"].get<long long>();
    }
  }
  if (!degrees && stream.contains("tags") && stream["tags"].is_object() && stream["tags"].contains("rotate")) {
    const nlohmann::json& tag = stream["tags"]["rotate"];
    const std::string text = tag.is_string() ? tag.get<std::string>() : std::string();
    char* end = nullptr;
    const long long clockwise = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || clockwise < -360 || clockwise > 360) {
      *error = "the clip's rotate tag \"" + (tag.is_string() ? text.substr(0, 40) : tag.dump().substr(0, 40)) +
               "\" is not a whole number of degrees";
      return false;
    }
    degrees = -clockwise;
  }
  if (!degrees) return true;
  if (*degrees < -360 || *degrees > 360 || *degrees % 90 != 0) {
    *error = "the clip's video is turned " + std::to_string(*degrees) +
             " degrees; only quarter turns (0, 90, 180, 270) are supported";
    return false;
  }
  *rotation = static_cast<int>((*degrees % 360 + 360) % 360);
  return true;
}

bool ReadReport(const std::string& report, ClipInfo* info, std::string* error) {
  const nlohmann::json root = nlohmann::json::parse(report, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    *error = "ffprobe gave no readable report";
    return false;
  }
  bool video = false;
  if (root.contains("streams") && root["streams"].is_array()) {
    for (const nlohmann::json& stream : root["streams"]) {
      const std::string type = stream.value("codec_type", "");
      if (type == "audio") info->audioCodecs.push_back(stream.value("codec_name", ""));
      if (type != "video" || video) continue;
      const int width = WholeMember(stream, "width"), height = WholeMember(stream, "height");
      if (width < 16 || width > 8192 || height < 16 || height > 8192) {
        *error = "the clip's video is " + std::to_string(width) + " x " + std::to_string(height) +
                 "; 16 to 8192 pixels each way are supported";
        return false;
      }
      if (!ReadRotation(stream, &info->rotation, error)) return false;
      const bool quarter = info->rotation == 90 || info->rotation == 270;
      info->width = quarter ? height : width;
      info->height = quarter ? width : height;
      info->pixelFormat = stream.value("pix_fmt", "");
      info->colours = ColourTags{stream.value("color_space", ""), stream.value("color_range", ""),
                                 stream.value("color_primaries", ""), stream.value("color_transfer", "")};
      if (!CheckColourTags(info->colours, error)) return false;
      // The average rate of the stream, or its base rate when the average is unknown (0/0).
      if (!ParseRate(stream.value("avg_frame_rate", ""), &info->rateNumerator, &info->rateDenominator) &&
          !ParseRate(stream.value("r_frame_rate", ""), &info->rateNumerator, &info->rateDenominator)) {
        *error = "the clip's video has no frame rate";
        return false;
      }
      if (info->Rate() < 1.0 || info->Rate() > 240.0) {
        *error = "the clip's frame rate " + info->RateText() + " is outside 1 to 240 frames per second";
        return false;
      }
      // The video's own length where the container gives it (the format's can be the audio's).
      if (stream.contains("duration") && stream["duration"].is_string()) {
        const double seconds = std::strtod(stream["duration"].get<std::string>().c_str(), nullptr);
        if (std::isfinite(seconds) && seconds > 0.0 && seconds < 1e7) info->seconds = seconds;
      }
      video = true;
    }
  }
  if (!video) {
    *error = "the clip has no video stream";
    return false;
  }
  if (info->seconds == 0.0 && root.contains("format") && root["format"].is_object() &&
      root["format"].contains("duration")) {
    const nlohmann::json& duration = root["format"]["duration"];
    const double seconds = duration.is_string() ? std::strtod(duration.get<std::string>().c_str(), nullptr) : 0.0;
    info->seconds = std::isfinite(seconds) && seconds > 0.0 && seconds < 1e7 ? seconds : 0.0;
  }
  return true;
}

}  // namespace

int ClipInfo::ExpectedFramesAt(double rate) const {
  const double frames = std::round(seconds * rate);
  return frames > 0.0 && frames < 1e8 ? static_cast<int>(frames) : 0;
}

std::vector<std::string> FfprobeArguments(const std::string& ffprobe, const std::filesystem::path& clip) {
  // The clip goes through the file protocol, so that no name is taken for another protocol.
  std::vector<std::string> arguments = {
      ffprobe,
      "-v",
      "error",
      "-show_entries",
      "stream=codec_type,codec_name,width,height,pix_fmt,avg_frame_rate,r_frame_rate,duration,color_space,color_range,"
      "color_primaries,color_transfer:stream_tags=rotate:stream_side_data=side_data_type,rotation,displaymatrix",
      "-show_entries",
      "format=duration"};
  const std::vector<std::string> more = ClipStreamEntries();
  arguments.insert(arguments.end(), more.begin(), more.end());
  arguments.insert(arguments.end(), {"-of", "json", "file:" + std::filesystem::absolute(clip).string()});
  return arguments;
}

bool ParseProbeReport(const std::string& report, ClipInfo* info, std::string* error) {
  try {
    if (!ReadReport(report, info, error) || !ReadClipStreams(report, info->rotation, info->width, &info->streams, error))
      return false;
    // libvpx writes VP9's alpha with 8-bit 4:2:0 only, and decodes it as yuva420p.
    if (info->streams.vp9Alpha && info->pixelFormat == "yuv420p") {
      info->pixelFormat = "yuva420p";
      info->decoder = "libvpx-vp9";
    }
    return true;
  } catch (const nlohmann::json::exception&) {
    *error = "ffprobe gave a report of an unexpected form";
    return false;
  }
}

bool ProbeClip(const std::string& ffprobe, const std::filesystem::path& clip, ClipInfo* info, std::string* error) {
  if (!ReadFfprobeReport(
          FfprobeArguments(ffprobe, clip), "read " + clip.string(), ProbeErrorText::kShown, clip,
          [info](const std::string& report, std::string* why) { return ParseProbeReport(report, info, why); }, error))
    return false;
  ProbeFieldOrder(ffprobe, clip, &info->streams);
  return true;
}

}  // namespace vesparo::render
