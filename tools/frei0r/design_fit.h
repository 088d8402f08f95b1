// A title drawn at its file's design size fitted into the host's frame: one scale for both sides (the
// smaller of the two ratios, so the whole design frame shows), centred, and composited over the
// host's frame (or over transparency) in the title's blend space. A preview at half the size shows
// the export's picture at half the size.
#pragma once

#include <cstdint>
#include <vector>

#include "refhost/colour_space.h"

namespace vesparo::frei0r {

class DesignFit {
 public:
  // A design frame of designWidth × designHeight into a host frame of hostWidth × hostHeight.
  DesignFit(int designWidth, int designHeight, int hostWidth, int hostHeight, vesparo::refhost::BlendSpace blend);

  // title: the design frame as straight RGBA bytes over transparency. in: the host's frame (RGBA),
  // or null for transparency; out: the host's frame. A host pixel is the area average of the design
  // pixels it covers where the title is made smaller, a bilinear sample where it is made larger.
  void Draw(const std::uint8_t* title, const std::uint32_t* in, std::uint32_t* out);

 private:
  // The design pixels one host column (or row) takes, from first on, and their weights.
  struct Taps {
    int first = 0;
    std::vector<float> weights;
  };
  static std::vector<Taps> AxisTaps(int design, int host, double scale, double offset);

  const int m_designWidth, m_designHeight, m_hostWidth, m_hostHeight;
  const vesparo::refhost::BlendSpace m_blend;
  std::vector<Taps> m_columns, m_rows;
  std::vector<vesparo::refhost::Rgbaf> m_premultiplied;  // one design row in the blend space
  std::vector<vesparo::refhost::Rgbaf> m_across;         // design rows scaled across: host width × design height
};

}  // namespace vesparo::frei0r
