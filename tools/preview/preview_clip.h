// The clip under the preview's frames (--serve --over CLIP): one frame at a time, decoded by ffmpeg
// when the page asks for it, as the clip output decodes the whole clip (turned upright, scaled to
// the frame, converted with the clip's own matrix and range, at the title's rate).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/media/clip_probe.h"

namespace vesparo::render {

class PreviewClip {
 public:
  PreviewClip(std::filesystem::path clip, ClipInfo info, std::string ffmpeg);

  const std::filesystem::path& Path() const { return m_clip; }
  const ClipInfo& Info() const { return m_info; }
  // Its frames at rate (0 when its length is unknown).
  int FrameCount(double rate) const { return m_info.ExpectedFramesAt(rate); }
  // Frame index at rate as width × height RGBA pixels; the last one asked is kept. A frame past the
  // clip's end is opaque black; a failure when ffmpeg cannot decode the clip.
  Result<const std::vector<std::uint8_t>*> Frame(int index, double rate, int width, int height);

 private:
  std::filesystem::path m_clip;
  ClipInfo m_info;
  std::string m_ffmpeg;
  std::vector<std::uint8_t> m_frame;
  int m_index = -1;  // of m_frame
  double m_rate = 0.0;
  int m_width = 0, m_height = 0;
};

}  // namespace vesparo::render
