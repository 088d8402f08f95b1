// Video output: raw RGBA frames handed to ffmpeg on a pipe, which encodes them into a temporary
// file beside the target; the file is renamed onto the target when ffmpeg has succeeded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/media/video_encoding.h"
#include "tools/outputs/frame_source.h"

namespace vesparo::render {

// ffmpeg's container name for a video file extension (".mp4", ".mkv", ".mov", ".webm"), if it is one.
std::optional<std::string> VideoContainer(const std::string& lowerExtension);

// Whether ffmpeg's container can carry the frames' alpha: .mov as ProRes 4444, .webm as VP9.
bool ContainerHoldsAlpha(const std::string& container);

// The argument list for ffmpeg reading width × height RGBA frames at frameRate from its input.
// The frames are converted and tagged as BT.709 (matrix, primaries, transfer) in limited range;
// transparent frames keep their alpha where the encoding's codec has a plane for it.
std::vector<std::string> FfmpegArguments(const std::string& ffmpeg, int width, int height, double frameRate,
                                         const std::string& container, const std::filesystem::path& output,
                                         bool transparent, const VideoEncoding& encoding = VideoEncoding{});

// ffmpeg is the program to run (found on PATH when it has no directory).
bool WriteVideo(const std::filesystem::path& target, const std::string& container, const std::string& ffmpeg,
                int frameCount, double frameRate, int width, int height, bool transparent, const FrameSource& frames,
                const ProgressReport& progress, std::string* error, const VideoEncoding& encoding = VideoEncoding{});

}  // namespace vesparo::render
