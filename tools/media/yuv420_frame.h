// A clip's own 4:2:0 frames (yuv420p: a full-size Y plane, then Cb and Cr at half the size each
// way) converted to RGBA for the title to be blended over, and the blended result brought back:
// only the 2×2 blocks the title changed are converted again, so everything else keeps the clip's
// bytes exactly. Integer arithmetic with the clip's own matrix and range, the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/media/video_encoding.h"

namespace vesparo::render {

class Yuv420Frame {
 public:
  // width and height are even; the matrix and range are the clip's tags (untagged: BT.601, limited).
  Yuv420Frame(int width, int height, const ColourTags& tags);

  std::size_t Bytes() const { return m_lumaBytes + m_lumaBytes / 2; }
  // yuv (Bytes() long) into rgba (width × height × 4, alpha 255); each chroma sample stands for
  // its 2×2 block of pixels.
  void ToRgba(const std::uint8_t* yuv, std::uint8_t* rgba);
  // The same for the blocks [firstBlock, endBlock) of block row blockRow alone (two rows of pixels,
  // columns 2 × firstBlock to 2 × endBlock); the rest of rgba is not touched.
  void ToRgba(const std::uint8_t* yuv, std::uint8_t* rgba, int blockRow, int firstBlock, int endBlock);
  // Where drawn differs from under (the RGBA that ToRgba gave), writes the drawn pixels into yuv:
  // the luma of each changed pixel and the chroma of each block with a changed pixel, from the
  // block's mean colour. Rows and blocks the title left alone keep their bytes.
  void Merge(const std::uint8_t* under, const std::uint8_t* drawn, std::uint8_t* yuv) const;
  // The same for the blocks [firstBlock, endBlock) of block row blockRow alone.
  void Merge(const std::uint8_t* under, const std::uint8_t* drawn, std::uint8_t* yuv, int blockRow, int firstBlock,
             int endBlock) const;

 private:
  void WriteBlock(const std::uint8_t* drawn, const bool changed[4], int x, int y, std::uint8_t* yuv) const;

  int m_width, m_height;
  std::size_t m_lumaBytes;
  // Decoding: luma as a 16.16 scale and bias (the rounding half included), the colour differences'
  // terms per byte value, and a row of them spread to every pixel.
  std::int32_t m_lumaScale, m_lumaBias;
  std::int32_t m_crToR[256], m_cbToB[256], m_cbToG[256], m_crToG[256];
  std::vector<std::int32_t> m_rowTerms;
  // Encoding: 16.16 coefficients of R, G and B for Y, Cb and Cr, and the offsets.
  std::int32_t m_y[3], m_cb[3], m_cr[3];
  std::int32_t m_yOffset;
};

}  // namespace vesparo::render
