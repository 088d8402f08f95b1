// The blocks of a frame that the titles of the frame being drawn can reach: one stretch of blocks a
// block row, grown to cover each rectangle added, so that no block is filled in twice (a track's
// later title would otherwise overwrite what an earlier one drew). A block is a chroma sample's
// pixels (2×2 in 4:2:0, 2×1 in 4:2:2, 1×1 in 4:4:4 and RGB), so that what is filled in and brought
// back is always whole samples.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "host/vesparo.h"

namespace vesparo::render {

class BlockStretches {
 public:
  // A frame of width × height pixels in blocks of blockWidth × blockHeight; width and height are
  // multiples of them.
  BlockStretches(int width, int height, int blockWidth, int blockHeight)
      : m_blockWidth(blockWidth),
        m_blockHeight(blockHeight),
        m_blocksWide(width / blockWidth),
        m_rows(static_cast<std::size_t>(height / blockHeight)) {}
  int BlockWidth() const { return m_blockWidth; }
  int BlockHeight() const { return m_blockHeight; }

  void Clear() { std::fill(m_rows.begin(), m_rows.end(), Stretch{}); }
  // Adds the blocks under bounds (pixels, right and bottom excluded), calling fill(blockRow, first,
  // end) for those not yet added.
  template <class Fill>
  void Add(const RECT& bounds, Fill fill) {
    const int first = std::max(0, static_cast<int>(bounds.left) / m_blockWidth);
    const int end = std::min(Up(static_cast<int>(bounds.right), m_blockWidth), m_blocksWide);
    const int top = std::max(0, static_cast<int>(bounds.top) / m_blockHeight);
    const int bottom = std::min(Up(static_cast<int>(bounds.bottom), m_blockHeight), static_cast<int>(m_rows.size()));
    if (first >= end) return;
    for (int blockRow = top; blockRow < bottom; ++blockRow) {
      Stretch& stretch = m_rows[static_cast<std::size_t>(blockRow)];
      if (stretch.first >= stretch.end) {
        fill(blockRow, first, end);
        stretch = Stretch{first, end};
        continue;
      }
      // Left of the stretch and right of it, with any gap between, so that it stays one stretch.
      if (first < stretch.first) fill(blockRow, first, stretch.first);
      if (end > stretch.end) fill(blockRow, stretch.end, end);
      stretch = Stretch{std::min(first, stretch.first), std::max(end, stretch.end)};
    }
  }
  // Calls each(blockRow, first, end) for every block row's stretch, top to bottom.
  template <class Each>
  void ForEach(Each each) const {
    for (std::size_t blockRow = 0; blockRow < m_rows.size(); ++blockRow)
      if (m_rows[blockRow].first < m_rows[blockRow].end)
        each(static_cast<int>(blockRow), m_rows[blockRow].first, m_rows[blockRow].end);
  }

 private:
  struct Stretch {
    int first = 0, end = 0;
  };
  static int Up(int pixels, int block) { return pixels <= 0 ? 0 : (pixels + block - 1) / block; }

  int m_blockWidth, m_blockHeight, m_blocksWide;
  std::vector<Stretch> m_rows;
};

}  // namespace vesparo::render
