// The background, row piece by row piece: as blend-space colours where something is drawn over it,
// and straight as encoded bytes where nothing covers it, so that most of a frame is written once.
// Both give the values Frame::FillBackground and Frame::EncodeRows give for the same pixels.
#pragma once

#include <cstdint>

#include "refhost/frame.h"
#include "refhost/simd.h"

namespace vesparo::refhost {

class BackgroundRows {
 public:
  // For the frame about to be drawn; background must outlive the frame's drawing. Allocates nothing.
  void Prepare(const Background& background, BlendSpace space, int frameWidth, int frameHeight);

  // Premultiplied blend-space colours of columns [begin, end) of row y.
  void FillColours(int y, int begin, int end, simd::Float4* out) const;
  // The encoded pixels of columns [begin, end) of row y into rgbaRow (the row's first byte).
  void WriteBytes(int y, int begin, int end, std::uint8_t* rgbaRow) const;

 private:
  // The source pixel of an image background for (x, y), nearest, as Frame stretches it.
  const std::uint8_t* ImagePixel(int x, int y) const;
  // Calls write(from, to, first) for each run of one checkerboard cell in [begin, end) of row y.
  template <class Write>
  void ForEachCellRun(int y, int begin, int end, Write write) const;

  const Background* m_background = nullptr;
  BlendSpace m_space = BlendSpace::kSrgb;
  int m_width = 0;
  int m_height = 0;
  // Plain floats: an object of this class needs no more than the usual alignment of the heap.
  float m_first[4]{}, m_second[4]{};
  std::uint8_t m_firstBytes[4]{}, m_secondBytes[4]{};
};

// Straight RGBA8 of count premultiplied blend-space colours, as Unpremultiply encodes them.
void EncodeSpan(BlendSpace space, const simd::Float4* colours, int count, std::uint8_t* out);

}  // namespace vesparo::refhost
