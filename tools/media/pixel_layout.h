// A clip's planar pixel layout (YUV or RGB planes, bits per sample, chroma subsampling, an alpha
// plane) read from ffmpeg's pixel format name, and the layout an encoder writes it in: the clip's
// own where the encoder takes it, else the nearest one it does (the depth and sampling kept as far
// as the codec goes).
#pragma once

#include <optional>
#include <string>

#include "tools/media/video_encoding.h"

namespace vesparo::render {

struct PixelLayout {
  bool rgb = false;        // planes G, B, R (ffmpeg's gbrp order); else Y, Cb, Cr
  int bits = 8;            // 8 to 16; above 8 each sample takes two bytes, little-endian
  int chromaShiftX = 0;    // 1 where the chroma planes are half as wide (4:2:2, 4:2:0)
  int chromaShiftY = 0;    // 1 where they are half as high (4:2:0)
  bool alpha = false;      // a fourth plane of alpha, at full size
  bool fullRange = false;  // the name says full range (yuvj...)

  int SampleBytes() const { return bits > 8 ? 2 : 1; }
  int MaxValue() const { return (1 << bits) - 1; }
  // ffmpeg's name of the layout, little-endian, never a yuvj name (the range goes as a tag).
  std::string Name() const;
  bool operator==(const PixelLayout&) const = default;
};

// The layout of a pixel format ffmpeg names, for the planar YUV and RGB formats (and the
// semi-planar nv12, nv21 and p010, whose samples the planar ones hold exactly); nothing for others
// (packed RGB, grey, palettes, 4:1:1, 4:4:0), which go as RGBA.
std::optional<PixelLayout> ParsePixelLayout(const std::string& pixelFormat);

// The layout an encoding writes a clip's layout in. ProRes: 10 bits, 4:2:2, or 4:4:4 with the
// alpha kept, for a 4:4:4, RGB or alpha clip (RGB as YUV). H.264: YUV of 8 or 10 bits, any sampling
// (RGB as YUV 4:4:4), no alpha. H.265 and VP9: 8, 10 or 12 bits, YUV of any sampling or RGB; VP9
// keeps alpha of 8-bit 4:2:0 only. Depths between those go up to the next one the codec has, deeper
// ones down to the deepest it has.
PixelLayout EncodedLayout(const PixelLayout& clip, const VideoEncoding& encoding);

// The tags the output carries for the clip's tags when written in layout: RGB kept is tagged gbr,
// full range; RGB written as YUV is converted to limited-range BT.709; ProRes, which carries no
// range, takes limited range; other tags are kept.
ColourTags EncodedLayoutColours(const ColourTags& clip, const PixelLayout& clipLayout, const PixelLayout& written,
                                VideoCodec codec);

}  // namespace vesparo::render
