// A clip's frame in its own planar layout (8 to 16 bits, YUV of any chroma sampling or RGB, with or
// without alpha), and a title blended into it at that depth. The title comes drawn over nothing
// (straight RGBA); each of its colours is converted once to the frame's code values with the
// clip's matrix, range and transfer (graphics_white.h), and mixed with the samples below by the
// title's alpha. Source-over on the encoded values is the same mix in YUV as in R'G'B', the
// matrix being linear. Samples the title does not reach keep their bits. The mix is integer
// arithmetic; each colour's code values are worked out once in double precision and rounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/media/graphics_white.h"
#include "tools/media/pixel_layout.h"

namespace vesparo::render {

class PlanarFrame {
 public:
  // tags are the frame's own (as written); width and height a multiple of the chroma subsampling.
  PlanarFrame(int width, int height, const PixelLayout& layout, const ColourTags& tags, const TitleSignal& signal);

  std::size_t Bytes() const { return m_bytes; }
  // The pixels a chroma sample stands for: 2 × 2 in 4:2:0, 2 × 1 in 4:2:2, 1 × 1 in 4:4:4 and RGB.
  int BlockWidth() const { return m_blockWidth; }
  int BlockHeight() const { return m_blockHeight; }
  // Blends title (width × height straight RGBA) into frame (Bytes() long): luma, RGB and alpha
  // samples pixel by pixel, each chroma sample by the mean of its block's pixels.
  void Blend(const std::uint8_t* title, std::uint8_t* frame);
  // The same for the blocks [firstBlock, endBlock) of block row blockRow alone; the rest of title
  // is not read, nor the rest of frame touched. A frame blended stretch by stretch over every
  // block the title is not transparent in comes out as Blend makes it.
  void Blend(const std::uint8_t* title, std::uint8_t* frame, int blockRow, int firstBlock, int endBlock);

  // A title colour's code values for the three colour planes in their order (Y, Cb, Cr or G, B, R).
  void CodeValues(const std::uint8_t rgb[3], std::int32_t codes[3]) const;

 private:
  struct Plane {
    std::size_t offset;
    int width, height, shiftX, shiftY;
  };
  std::int32_t Sample(const Plane& plane, const std::uint8_t* frame, int x, int y) const;
  void SetSample(const Plane& plane, std::uint8_t* frame, int x, int y, std::int32_t value) const;
  const std::int32_t* CachedCodes(const std::uint8_t* rgb);

  int m_width, m_height;
  int m_blockWidth, m_blockHeight;
  PixelLayout m_layout;
  TitleSignal m_signal;
  Plane m_planes[4];
  int m_planeCount;
  std::size_t m_bytes;
  // YUV: the luma weights; the levels of black, the luma range and the colour differences' range
  // and middle at the frame's depth.
  double m_kr, m_kb;
  double m_black, m_lumaRange, m_chromaRange, m_chromaMiddle;
  // The codes of recently seen colours: most titles draw few of them.
  struct CacheEntry {
    std::uint32_t key = 0xFFFFFFFFu;
    std::int32_t codes[3] = {0, 0, 0};
  };
  std::vector<CacheEntry> m_cache;
  // Per pixel of a block row: the title's weight (16.16) and codes.
  std::vector<std::int32_t> m_weights, m_codes;
};

}  // namespace vesparo::render
