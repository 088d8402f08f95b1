#include "tools/outputs/video_output.h"

#include <cstdio>

namespace vesparo::render {

std::optional<std::string> VideoContainer(const std::string& lowerExtension) {
  if (lowerExtension == ".mp4") return "mp4";
  if (lowerExtension == ".mkv") return "matroska";
  if (lowerExtension == ".mov") return "mov";
  if (lowerExtension == ".webm") return "webm";
  return std::nullopt;
}

bool ContainerHoldsAlpha(const std::string& container) { return container == "mov" || container == "webm"; }

std::vector<std::string> FfmpegArguments(const VideoFile& video, const OutputFormat& format,
                                         const std::filesystem::path& output) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.6g", format.frameRate);
  std::vector<std::string> arguments = {
      video.ffmpeg, "-hide_banner", "-loglevel", "error",
      "-nostdin",   "-y",           "-f",        "rawvideo",
      "-pix_fmt",   "rgba",         "-s",        std::to_string(format.width) + "x" + std::to_string(format.height),
      "-r",         rate,           "-i",        "pipe:0"};
  const std::vector<std::string> encoder = EncoderArguments(video.encoding, ColourTags{}, format.transparent);
  arguments.insert(arguments.end(), encoder.begin(), encoder.end());
  // The container is named, since the temporary file's name does not end in its extension, and
  // the path goes through the file protocol, so that no name is taken for another protocol or option.
  arguments.insert(arguments.end(), {"-f", video.container, "file:" + std::filesystem::absolute(output).string()});
  return arguments;
}

// ffmpeg's own messages go straight to our standard error.
VideoOutput::VideoOutput(VideoFile video)
    : m_video(std::move(video)), m_encoder(m_video.target, "video output", false) {}

Status VideoOutput::Begin(const OutputFormat& format) {
  if (Status failed = m_encoder.Reserve()) return failed;
  return m_encoder.Start(FfmpegArguments(m_video, format, m_encoder.TemporaryPath()));
}

Status VideoOutput::Frame(int, const std::vector<std::uint8_t>& rgba) {
  return m_encoder.Write(rgba.data(), rgba.size());
}

}  // namespace vesparo::render
