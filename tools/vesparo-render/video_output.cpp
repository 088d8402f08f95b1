#include "tools/vesparo-render/video_output.h"

#include <cerrno>
#include <cstdio>

#include "tools/vesparo-render/child_process.h"
#include "tools/vesparo-render/output_file.h"

namespace vesparo_render {

// The match is exact: the dot is part of it, and ".MP4" gives no container.
std::optional<std::string> VideoContainer(const std::string& lowerExtension) {
  if (lowerExtension == ".mp4") return "mp4";
  if (lowerExtension == ".mkv") return "matroska";
  if (lowerExtension == ".mov") return "mov";
  if (lowerExtension == ".webm") return "webm";
  return std::nullopt;
}

bool ContainerHoldsAlpha(const std::string& container) { return container == "mov" || container == "webm"; }

std::vector<std::string> PictureArguments(const std::string& container, bool transparent) {
  if (transparent && container == "mov") {
    // ProRes 4444 keeps the alpha at full resolution (16 bits); the colours are straight.
    return {"-c:v", "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le", "-alpha_bits", "16",
            "-metadata", "comment=alpha: straight (not premultiplied)"};
  }
  if (transparent && container == "webm") {
    // VP9 with its alpha plane; the colours are straight.
    return {"-c:v", "libvpx-vp9", "-pix_fmt", "yuva420p", "-crf", "20", "-b:v", "0",
            "-metadata", "comment=alpha: straight (not premultiplied)"};
  }
  // Most players want 4:2:0 chroma, which needs even sizes.
  if (container != "webm") return {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p"};
  return {};
}

std::vector<std::string> FfmpegArguments(const std::string& ffmpeg, int width, int height, double frameRate,
                                         const std::string& container, const std::filesystem::path& output,
                                         bool transparent) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.6g", frameRate);
  std::vector<std::string> arguments = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                        "-f", "rawvideo", "-pix_fmt", "rgba",
                                        "-s", std::to_string(width) + "x" + std::to_string(height),
                                        "-r", rate, "-i", "pipe:0"};
  const std::vector<std::string> picture = PictureArguments(container, transparent);
  arguments.insert(arguments.end(), picture.begin(), picture.end());
  // The container is named, since the temporary file's name does not end in its extension, and
  // the path goes through the file protocol, so that no name is taken for another protocol or option.
  arguments.insert(arguments.end(), {"-f", container, "file:" + std::filesystem::absolute(output).string()});
  return arguments;
}

bool WriteVideo(const std::filesystem::path& target, const std::string& container, const std::string& ffmpeg,
                int frameCount, double frameRate, int width, int height, bool transparent, const FrameSource& frames,
                const ProgressReport& progress, std::string* error) {
  OutputFile file(target);
  if (!file.Reserve()) {
    *error = file.Error();
    return false;
  }
  ChildProcess encoder;
  int startError = 0;
  if (!encoder.Start(FfmpegArguments(ffmpeg, width, height, frameRate, container, file.TemporaryPath(), transparent), error,
                     &startError)) {
    if (startError == ENOENT) *error = "video output needs ffmpeg, which was not found (" + *error + ")";
    return false;
  }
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

}  // namespace vesparo_render
