// Video output: raw RGBA frames handed to ffmpeg on a pipe, which encodes them into a temporary
// file beside the target; the file is renamed onto the target when ffmpeg has succeeded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/media/video_encoding.h"
#include "tools/outputs/encoder_pipe.h"
#include "tools/outputs/output.h"

namespace vesparo::render {

// ffmpeg's container name for a video file extension (".mp4", ".mkv", ".mov", ".webm"), if it is one.
std::optional<std::string> VideoContainer(const std::string& lowerExtension);

// Whether ffmpeg's container can carry the frames' alpha: .mov as ProRes 4444, .webm as VP9.
bool ContainerHoldsAlpha(const std::string& container);

// Where and how a video is encoded, a plain one or one over a clip.
struct VideoFile {
  std::filesystem::path target;
  std::string container;  // ffmpeg's name for it (see VideoContainer)
  VideoEncoding encoding;
  std::string ffmpeg = "ffmpeg";  // the program, found on PATH when it has no directory
};

// The argument list for ffmpeg reading the format's RGBA frames from its input and writing video
// into output. The frames are converted and tagged as BT.709 (matrix, primaries, transfer) in
// limited range; transparent frames keep their alpha where the encoding's codec has a plane for it.
std::vector<std::string> FfmpegArguments(const VideoFile& video, const OutputFormat& format,
                                         const std::filesystem::path& output);

class VideoOutput final : public Output {
 public:
  explicit VideoOutput(VideoFile video);

  Status Begin(const OutputFormat& format) override;
  Status Frame(int index, const std::vector<std::uint8_t>& rgba) override;
  Status Finish() override { return m_encoder.Finish(); }
  void Abandon() override { m_encoder.Abandon(); }

 private:
  VideoFile m_video;
  EncoderPipe m_encoder;
};

}  // namespace vesparo::render
