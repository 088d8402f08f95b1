#include "tools/outputs/output.h"

#include <numeric>

namespace vesparo::render {

namespace {

Status Feed(Output& output, const OutputFormat& format, const std::vector<int>& indices, const FrameSource& source,
            const ProgressReport& progress) {
  if (Status failed = output.Begin(format)) return failed;
  int given = 0;
  for (const int index : indices) {
    const DrawnFrame frame = source(index);
    if (!frame) return frame.Error();
    if (Status failed = output.Frame(index, **frame)) return failed;
    // The last report waits for Finish: an output writing in the background (a series) may have
    // written every frame before they are in place.
    const int written = output.FramesWritten(++given);
    if (written < format.frameCount) progress(written, format.frameCount);
  }
  if (Status failed = output.Finish()) return failed;
  progress(format.frameCount, format.frameCount);
  return std::nullopt;
}

}  // namespace

Status FeedOutput(Output& output, const OutputFormat& format, const std::vector<int>& indices,
                  const FrameSource& source, const ProgressReport& progress) {
  Status failed = Feed(output, format, indices, source, progress);
  if (failed) output.Abandon();
  return failed;
}

std::vector<int> EveryFrame(int count) {
  std::vector<int> indices(static_cast<std::size_t>(count > 0 ? count : 0));
  std::iota(indices.begin(), indices.end(), 0);
  return indices;
}

}  // namespace vesparo::render
