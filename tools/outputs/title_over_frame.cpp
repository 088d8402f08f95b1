/*
 * Draws a title into one decoded frame, in the way set by the constructor used: straight into
 * RGBA, or through two RGBA buffers for 4:2:0 and other planar layouts. With buffers, the overlay
 * announces through into.ready the bounds it is about to reach, the blocks there are recorded in
 * m_reached and prepared, and after the drawing only those blocks go back into the frame. The
 * buffers outlive a call, so Draw clears m_reached before each use.
 */
#include "tools/outputs/title_over_frame.h"

#include <cstring>

namespace vesparo::render {

namespace {

std::size_t RgbaBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

// An RGBA frame needs no buffers, and Draw returns before it would use m_reached.
TitleOverFrame::TitleOverFrame(int width, int height) : m_width(width), m_height(height), m_reached(0, 0, 1, 1) {}

TitleOverFrame::TitleOverFrame(int width, int height, const ColourTags& yuv420Tags)
    : m_width(width),
      m_height(height),
      m_yuv420(std::in_place, width, height, yuv420Tags),
      m_under(RgbaBytes(width, height)),
      m_drawn(m_under.size()),
      m_reached(width, height, 2, 2) {}

// The block size comes from m_planar, so that member has to stay declared before m_reached.
TitleOverFrame::TitleOverFrame(int width, int height, const PixelLayout& layout, const ColourTags& tags,
                               const TitleSignal& signal)
    : m_width(width),
      m_height(height),
      m_planar(std::in_place, width, height, layout, tags, signal),
      m_under(RgbaBytes(width, height)),
      m_drawn(m_under.size()),
      m_reached(width, height, m_planar->BlockWidth(), m_planar->BlockHeight()) {}

std::size_t TitleOverFrame::FrameBytes() const {
  return m_yuv420 ? m_yuv420->Bytes() : m_planar ? m_planar->Bytes() : RgbaBytes(m_width, m_height);
}

Status TitleOverFrame::Draw(const TitleOverlay& overlay, int titleIndex, std::uint8_t* frame) {
  FrameInto into;
  if (!m_yuv420 && !m_planar) {
    into.under = frame;
    into.target = frame;
    return overlay(titleIndex, into);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
  const int blockWidth = m_reached.BlockWidth(), blockHeight = m_reached.BlockHeight();
  // Each block row's stretch of blocks as the bytes of its rows in the RGBA frames.
  const auto eachRow = [&](int blockRow, int first, int end, auto each) {
    // For a width of 100 and 2×2 blocks, block row 3 with blocks 5 to 8 (end excluded) starts at 6
    // * 400 + 10 * 4 = 2440 and is 24 bytes long, with its second row at 2840.
    const std::size_t at =
        static_cast<std::size_t>(blockRow * blockHeight) * rowBytes + static_cast<std::size_t>(first * blockWidth) * 4;
    const std::size_t bytes = static_cast<std::size_t>((end - first) * blockWidth) * 4;
    for (int row = 0; row < blockHeight; ++row) each(at + static_cast<std::size_t>(row) * rowBytes, bytes);
  };
  m_reached.Clear();
  into.under = m_under.data();
  into.target = m_drawn.data();
  into.whole = false;
  // Both callbacks hold references to locals of this call, so the overlay may use ready only until
  // it returns.
  if (m_yuv420)
    into.ready = [&](const RECT& bounds) {
      m_reached.Add(bounds, [&](int blockRow, int first, int end) {
        // m_under keeps the clip's pixels while the title is drawn over a copy of them in m_drawn;
        // Merge is given both.
        m_yuv420->ToRgba(frame, m_under.data(), blockRow, first, end);
        eachRow(blockRow, first, end,
                [&](std::size_t at, std::size_t bytes) { std::memcpy(&m_drawn[at], &m_under[at], bytes); });
      });
    };
  else
    into.ready = [&](const RECT& bounds) {
      m_reached.Add(bounds, [&](int blockRow, int first, int end) {
        // These blocks may still hold the title of an earlier frame, which would be blended in
        // again.
        eachRow(blockRow, first, end, [&](std::size_t at, std::size_t bytes) { std::memset(&m_drawn[at], 0, bytes); });
      });
    };
  // On a failure nothing has been merged or blended into the frame yet.
  if (Status failed = overlay(titleIndex, into)) return failed;
  m_reached.ForEach([&](int blockRow, int first, int end) {
    if (m_yuv420)
      m_yuv420->Merge(m_under.data(), m_drawn.data(), frame, blockRow, first, end);
    else
      m_planar->Blend(m_drawn.data(), frame, blockRow, first, end);
  });
  return {};
}

}  // namespace vesparo::render
