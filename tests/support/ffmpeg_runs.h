// The real ffmpeg and ffprobe for the tests of video outputs: whether they are installed, the
// frames of a video decoded to RGBA, and what ffprobe says of its picture stream. A test that needs
// them begins with `if (!HaveFfmpeg()) return SkipOrFailForMissingTool("ffmpeg", "ffmpeg");`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/missing_tool.h"

namespace vesparo::test_support {

// Whether ffmpeg and ffprobe both run from PATH.
bool HaveFfmpeg();

// The RGBA frames of a video, decoded by ffmpeg; decoderOptions go before the input (such as
// {"-c:v", "libvpx-vp9"}, the decoder that keeps VP9's alpha plane), outputOptions after it (such
// as {"-fps_mode", "passthrough"}, every frame once as it is stored).
std::vector<std::vector<std::uint8_t>> DecodeFrames(const std::filesystem::path& video, int width, int height,
                                                    const std::vector<std::string>& decoderOptions = {},
                                                    const std::vector<std::string>& outputOptions = {});

// ffprobe's "key=value" lines for the first picture stream's entries (such as
// "stream=pix_fmt:stream_tags=alpha_mode").
std::string ProbePicture(const std::filesystem::path& video, const std::string& entries);

}  // namespace vesparo::test_support
