// Raw frames with their times, for an encoder that reads them from a pipe: the smallest Matroska
// stream ffmpeg reads, one uncompressed video track and a cluster a frame, each frame's time in
// microseconds (a clip whose rate varies keeps every frame's own time this way, which raw frames
// at a constant rate cannot). The track's layout is named by the fourcc ffmpeg's raw decoder reads
// it by: I420, RGBA, or one of the planar layouts (TimedFramesFourcc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/media/pixel_layout.h"

namespace vesparo::render {

// The stream's start: its header and the track of frames width × height of fourcc's layout
// ("I420" for yuv420p, "RGBA", or a planar layout's).
std::vector<std::uint8_t> TimedFramesHeader(int width, int height, const std::string& fourcc);

// The fourcc of a planar layout (as PixelLayout::Name() names it, little-endian), as ffmpeg's raw
// decoder knows them: I420, Y42B and 444P for 8-bit YUV; otherwise "Y3" or "G3" (YUV or GBR), "Y4"
// or "G4" with alpha, then the chroma sampling (11 for 4:2:0, 10 for 4:2:2, 0 for 4:4:4) and the
// bits a sample, one byte each.
std::string TimedFramesFourcc(const PixelLayout& layout);

// What goes before a frame of bytes bytes shown at micros microseconds.
std::vector<std::uint8_t> TimedFramePrefix(long long micros, std::size_t bytes);

}  // namespace vesparo::render
