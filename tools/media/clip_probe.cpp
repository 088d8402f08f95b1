#include "tools/media/clip_probe.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

#include "tools/media/media_tool.h"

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
      if (type == "audio" && !info->audioCodec) info->audioCodec = stream.value("codec_name", "");
      if (type != "video" || video) continue;
      const int width = stream.value("width", 0), height = stream.value("height", 0);
      if (width < 16 || width > 8192 || height < 16 || height > 8192) {
        *error = "the clip's video is " + std::to_string(width) + " x " + std::to_string(height) +
                 "; 16 to 8192 pixels each way are supported";
        return false;
      }
      info->width = width;
      info->pixelFormat = stream.value("pix_fmt", "");
      info->height = height;
      info->colours = ColourTags{stream.value("color_space", ""), stream.value("color_range", ""),
                                 stream.value("color_primaries", ""), stream.value("color_transfer", "")};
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
      video = true;
    }
  }
  if (!video) {
    *error = "the clip has no video stream";
    return false;
  }
  if (root.contains("format") && root["format"].is_object() && root["format"].contains("duration")) {
    const nlohmann::json& duration = root["format"]["duration"];
    const double seconds = duration.is_string() ? std::strtod(duration.get<std::string>().c_str(), nullptr) : 0.0;
    info->seconds = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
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
  return {ffprobe,
          "-v",
          "error",
          "-show_entries",
          "stream=codec_type,codec_name,width,height,pix_fmt,avg_frame_rate,r_frame_rate,color_space,color_range,"
          "color_primaries,color_transfer",
          "-show_entries",
          "format=duration",
          "-of",
          "json",
          "file:" + std::filesystem::absolute(clip).string()};
}

bool ParseProbeReport(const std::string& report, ClipInfo* info, std::string* error) {
  try {
    return ReadReport(report, info, error);
  } catch (const nlohmann::json::exception&) {
    *error = "ffprobe gave a report of an unexpected form";
    return false;
  }
}

bool ProbeClip(const std::string& ffprobe, const std::filesystem::path& clip, ClipInfo* info, std::string* error) {
  ChildStreams streams;
  streams.feedInput = false;
  streams.readOutput = true;
  streams.captureErrors = true;
  ChildProcess probe;
  if (!StartMediaTool(probe, FfprobeArguments(ffprobe, clip), streams, "--over", error)) return false;
  std::string report;
  const bool read = probe.ReadAll(&report);
  const int status = probe.Finish();
  if (!read || status != 0) {
    const std::string message = probe.ErrorText();
    *error = "ffprobe cannot read " + clip.string() + " (exit status " + std::to_string(status) + ")" +
             (message.empty() ? "" : ": " + message);
    return false;
  }
  if (!ParseProbeReport(report, info, error)) {
    *error = clip.string() + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace vesparo::render
