// One frame of a clip as it comes from the decoder, with a title drawn into it in place, in the
// frame's form on the pipes: RGBA drawn into as it is; yuv420p converted to RGBA only in the 2×2
// blocks the title can reach and merged back there; any other planar layout (planar_frame.h) with
// the title drawn over transparency only in the blocks it can reach, cleared first, and blended in
// there alone. Rows and columns the title cannot reach are never read, written, converted or
// blended, and the frame is not copied: it goes to the encoder as it came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/common/failure.h"
#include "tools/media/graphics_white.h"
#include "tools/media/pixel_layout.h"
#include "tools/media/planar_frame.h"
#include "tools/media/yuv420_frame.h"
#include "tools/outputs/block_stretches.h"
#include "tools/title/drawn_title.h"

namespace vesparo::render {

// Draws the title's frame titleIndex into a clip frame (width × height × 4 bytes, RGBA) as into says:
// in place over an RGBA frame; over the 4:2:0 frame's RGBA into a second frame, of which only what
// the title can reach is filled in (ready) and read; for a planar frame over transparency into a
// second frame, of which only what the title can reach is cleared (ready) and read.
using TitleOverlay = std::function<Status(int titleIndex, const FrameInto& into)>;

class TitleOverFrame {
 public:
  // An RGBA frame of width × height.
  TitleOverFrame(int width, int height);
  // A yuv420p frame (even width and height) with the clip's matrix and range.
  TitleOverFrame(int width, int height, const ColourTags& yuv420Tags);
  // A frame of a planar layout with its tags, the title's colours converted for signal.
  TitleOverFrame(int width, int height, const PixelLayout& layout, const ColourTags& tags, const TitleSignal& signal);
  TitleOverFrame(const TitleOverFrame&) = delete;
  TitleOverFrame& operator=(const TitleOverFrame&) = delete;

  std::size_t FrameBytes() const;
  // Draws the overlay's frame titleIndex into frame (FrameBytes() long); the overlay's failure
  // when it fails.
  Status Draw(const TitleOverlay& overlay, int titleIndex, std::uint8_t* frame);

 private:
  int m_width, m_height;
  std::optional<Yuv420Frame> m_yuv420;
  std::optional<PlanarFrame> m_planar;
  // What the title is drawn over and into: the 4:2:0 frame's RGBA, or transparency (all zero,
  // never written); each filled in only in the blocks reached.
  std::vector<std::uint8_t> m_under, m_drawn;
  BlockStretches m_reached;
};

}  // namespace vesparo::render
