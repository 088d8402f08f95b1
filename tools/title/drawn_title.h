// What the outputs draw from: the frames of one title file or of a whole track, each frame drawn
// over the frame's background or over a frame of a clip.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/vesparo.h"
#include "tools/common/failure.h"
#include "tools/title/timeline.h"

namespace vesparo::render {

// A frame drawn: Width() × Height() RGBA pixels, held by the source until the next frame is drawn.
using DrawnFrame = Result<const std::vector<std::uint8_t>*>;

// A frame drawn into the caller's pixels: over under into target (each Width() × Height() × 4 bytes,
// RGBA; target may be under itself, to draw in place). With whole, every pixel of target is written,
// as the frame RenderFrameOver returns; otherwise only the rectangles the titles can reach, and
// before each is read, ready is called with it ({left, top, right, bottom}, right and bottom
// excluded) so that the caller can fill it in under and in target alike: the caller promises
// opaque pixels there, or transparent ones of four zero bytes, which drawing leaves as they are.
struct FrameInto {
  const std::uint8_t* under = nullptr;
  std::uint8_t* target = nullptr;
  bool whole = true;
  std::function<void(const RECT& bounds)> ready;
};

class DrawnTitle {
 public:
  virtual ~DrawnTitle() = default;

  virtual int FrameCount() const = 0;
  virtual double FrameRate() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The frame nearest to a time in seconds (a tie goes to the later one); nothing when that is not
  // one of the frames there are.
  virtual std::optional<int> FrameAt(double seconds) const = 0;
  // The times FrameAt accepts, in words.
  virtual std::string TimeRange() const = 0;
  // The frames of each subtitle cue, in the order the cues start; none for other titles.
  virtual std::vector<FrameSpan> CueSpans() const = 0;

  // Draws frame index (0 .. FrameCount() - 1) over the background.
  virtual DrawnFrame RenderFrame(int index) = 0;
  // The same drawn over a frame of Width() × Height() RGBA pixels instead of the background.
  virtual DrawnFrame RenderFrameOver(int index, const std::vector<std::uint8_t>& under) = 0;
  // The same drawn into the caller's pixels, without a copy of the frame.
  virtual Status RenderFrameInto(int index, const FrameInto& into) = 0;
};

}  // namespace vesparo::render
