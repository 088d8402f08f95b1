// The one shape every output has: begun with the frames' format, given frames one at a time,
// then finished (the file appears under its name, whole) or abandoned (nothing is left behind).
// One file a kind implements it (png_frame, png_sequence, contact_sheet, webp_animation,
// video_output); FeedOutput drives one from a frame source. A video over a clip (over_clip.h) is
// paced by the clip's frames instead, and writes through the same encoder pipe as video_output.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/common/failure.h"
#include "tools/outputs/frame_source.h"

namespace vesparo::render {

// The frames an output is about to be given.
struct OutputFormat {
  int width = 0, height = 0;
  double frameRate = 0.0;
  int frameCount = 0;        // how many frames Frame is given
  bool transparent = false;  // the frames' alpha is kept where the format has a plane for it
};

// Failures are kFailed when writing or encoding fails, kBadInput when the output refuses what it is
// given. After a failure the output is abandoned, never finished.
class Output {
 public:
  virtual ~Output() = default;

  // Prepares for frames of format: a temporary file, an encoder, a staging folder.
  virtual Status Begin(const OutputFormat& format) = 0;
  // Takes the title's frame index (format.width × format.height × 4 bytes, straight RGBA). The
  // frames come in the order the output was fed them; the pixels are not kept past the call.
  virtual Status Frame(int index, const std::vector<std::uint8_t>& rgba) = 0;
  // Completes the output and puts it under its name.
  virtual Status Finish() = 0;
  // Ends an output that will not be finished: encoders are stopped at once, temporary files and
  // folders removed. Also done by the destructor of an output left unfinished.
  virtual void Abandon() = 0;

  // How many of the frames given are written, for the progress report: all of them, unless the
  // output writes in the background.
  virtual int FramesWritten(int framesGiven) const { return framesGiven; }
};

// Begins output for format, gives it the frames indices (format.frameCount of them) from source,
// reporting progress, and finishes it; on the first failure (the source's, an interruption among
// them, or the output's) abandons it and returns that failure.
Status FeedOutput(Output& output, const OutputFormat& format, const std::vector<int>& indices,
                  const FrameSource& source, const ProgressReport& progress);

// The frames 0 to count - 1, the indices for an output of every frame.
std::vector<int> EveryFrame(int count);

}  // namespace vesparo::render
