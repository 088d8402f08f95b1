// Raw frames with their times, for an encoder that reads them from a pipe: the smallest Matroska
// stream ffmpeg reads, one uncompressed video track and a cluster a frame, each frame's time in
// microseconds (a clip whose rate varies keeps every frame's own time this way, which raw frames
// at a constant rate cannot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesparo::render {

// The stream's start: its header and the track of frames width × height of fourcc's layout
// ("I420" for yuv420p, "RGBA").
std::vector<std::uint8_t> TimedFramesHeader(int width, int height, const std::string& fourcc);

// What goes before a frame of bytes bytes shown at micros microseconds.
std::vector<std::uint8_t> TimedFramePrefix(long long micros, std::size_t bytes);

}  // namespace vesparo::render
