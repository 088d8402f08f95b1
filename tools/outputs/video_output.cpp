#include "tools/outputs/video_output.h"

#include <cstdio>

#include "tools/media/media_tool.h"
#include "tools/outputs/output_file.h"

namespace vesparo::render {

std::optional<std::string> VideoContainer(const std::string& lowerExtension) {
  if (lowerExtension == ".mp4") return "mp4";
  if (lowerExtension == ".mkv") return "matroska";
  if (lowerExtension == ".mov") return "mov";
  if (lowerExtension == ".webm") return "webm";
  return std::nullopt;
}

bool ContainerHoldsAlpha(const std::string& container) { return container == "mov" || container == "webm"; }

std::vector<std::string> FfmpegArguments(const std::string& ffmpeg, int width, int height, double frameRate,
                                         const std::string& container, const std::filesystem::path& output,
                                         bool transparent, const VideoEncoding& encoding) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.6g", frameRate);
  std::vector<std::string> arguments = {
      ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
      "-f",   "rawvideo",     "-pix_fmt",  "rgba",  "-s",       std::to_string(width) + "x" + std::to_string(height),
      "-r",   rate,           "-i",        "pipe:0"};
  const std::vector<std::string> video = EncoderArguments(encoding, ColourTags{}, transparent);
  arguments.insert(arguments.end(), video.begin(), video.end());
  // The container is named, since the temporary file's name does not end in its extension, and
  // the path goes through the file protocol, so that no name is taken for another protocol or option.
  arguments.insert(arguments.end(), {"-f", container, "file:" + std::filesystem::absolute(output).string()});
  return arguments;
}

bool WriteVideo(const std::filesystem::path& target, const std::string& container, const std::string& ffmpeg,
                int frameCount, double frameRate, int width, int height, bool transparent, const FrameSource& frames,
                const ProgressReport& progress, std::string* error, const VideoEncoding& encoding) {
  OutputFile file(target);
  if (!file.Reserve()) {
    *error = file.Error();
    return false;
  }
  ChildProcess encoder;
  if (!StartMediaTool(
          encoder,
          FfmpegArguments(ffmpeg, width, height, frameRate, container, file.TemporaryPath(), transparent, encoding),
          ChildStreams{}, "video output", error))
    return false;
  for (int i = 0; i < frameCount; ++i) {
    const std::vector<std::uint8_t>* rgba = frames(i, error);
    if (rgba == nullptr) return false;  // the encoder is ended and the temporary file removed
    if (!encoder.Write(rgba->data(), rgba->size())) {
      const int status = encoder.Finish();
      *error = "ffmpeg stopped reading frames (exit status " + std::to_string(status) + ")";
      return false;
    }
    progress(i + 1, frameCount);
  }
  const int status = encoder.Finish();
  if (status != 0) {
    *error = "ffmpeg failed (exit status " + std::to_string(status) + ")";
    return false;
  }
  if (!file.Commit()) {
    *error = file.Error();
    return false;
  }
  return true;
}

}  // namespace vesparo::render
