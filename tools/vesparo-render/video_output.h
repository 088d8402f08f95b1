// Video output: raw RGBA frames handed to ffmpeg on a pipe, which encodes them into a temporary
// file beside the target; the file is renamed onto the target when ffmpeg has succeeded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/vesparo-render/frame_source.h"

namespace vesparo_render {

// ffmpeg's container name for a video file extension (".mp4", ".mkv", ".mov", ".webm"), if it is one.
std::optional<std::string> VideoContainer(const std::string& lowerExtension);

// Whether ffmpeg's container can carry the frames' alpha: .mov as ProRes 4444, .webm as VP9.
bool ContainerHoldsAlpha(const std::string& container);

// The encoder's part of the arguments: for transparent frames the codec and pixel format that keep
// the alpha channel (ContainerHoldsAlpha), otherwise opaque 4:2:0 colour.
std::vector<std::string> PictureArguments(const std::string& container, bool transparent);

// The argument list for ffmpeg reading width × height RGBA frames at frameRate from its input.
std::vector<std::string> FfmpegArguments(const std::string& ffmpeg, int width, int height, double frameRate,
                                         const std::string& container, const std::filesystem::path& output,
                                         bool transparent);

// ffmpeg is the program to run (found on PATH when it has no directory).
bool WriteVideo(const std::filesystem::path& target, const std::string& container, const std::string& ffmpeg,
                int frameCount, double frameRate, int width, int height, bool transparent, const FrameSource& frames,
                const ProgressReport& progress, std::string* error);

}  // namespace vesparo_render
