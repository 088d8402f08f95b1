/*
 * Encodes RGBA frames as PNG files, either one or a series pulled frame by frame from a source.
 */
#include "tools/vesparo-render/png_frames.h"

#include "tools/vesparo-render/output_file.h"
#include "tools/vesparo-render/png_io.h"

namespace vesparo_render {

bool WritePngFrame(const std::filesystem::path& target, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string* error) {
  std::vector<std::uint8_t> bytes;
  // Encoding completes in memory first, so a failed encode leaves the target untouched.
  if (!EncodePng(width, height, rgba.data(), &bytes, error)) return false;
  return WriteWholeFile(target, bytes.data(), bytes.size(), error);
}

// Stops at the first failure, keeping files already written; a frameCount of 0 succeeds and writes
// nothing.
bool WriteFrameSeries(const FramePattern& pattern, int frameCount, int width, int height, const FrameSource& frames,
                      const ProgressReport& progress, std::string* error) {
  for (int i = 0; i < frameCount; ++i) {
    const std::vector<std::uint8_t>* rgba = frames(i, error);
    if (rgba == nullptr || !WritePngFrame(pattern.Name(i), width, height, *rgba, error)) return false;
    // Counts finished files: 1 after index 0.
    progress(i + 1, frameCount);
  }
  return true;
}

}  // namespace vesparo_render
