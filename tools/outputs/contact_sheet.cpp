/*
 * Shrinks frames by a whole-number factor and packs them into one opaque RGBA sheet held in
 * memory. Begin fixes the factor and the sheet's size, each Frame call fills the next free cell,
 * and Finish writes the sheet as a PNG and releases it.
 */
#include "tools/outputs/contact_sheet.h"

#include <string>

#include "tools/outputs/png_frame.h"

namespace vesparo::render {

namespace {

constexpr int kGap = 4;

}  // namespace

// Eleven frames in 4 cells give 0, 3, 6 and 10. A single cell takes frame 0, which avoids dividing
// by zero, and more cells than frames repeat indices.
std::vector<int> EvenlySpacedFrames(int frameCount, int cells) {
  std::vector<int> indices;
  for (int cell = 0; cell < cells; ++cell)
    indices.push_back(cells == 1 ? 0 : static_cast<int>(static_cast<long long>(cell) * (frameCount - 1) / (cells - 1)));
  return indices;
}

Status ContactSheet::Begin(const OutputFormat& format) {
  const int cells = m_columns * m_rows;
  if (format.frameCount != cells)
    return Failure::BadInput("a contact sheet of " + std::to_string(cells) + " cells got " +
                             std::to_string(format.frameCount) + " frames");
  m_width = format.width;
  m_height = format.height;
  // Rounded up so that a cell is never wider than asked: 1920 pixels at 500 give factor 4 and
  // cells of 480. A cell width of 0 or less keeps the frame's size.
  m_factor = m_cellWidth > 0 && m_width > m_cellWidth ? (m_width + m_cellWidth - 1) / m_cellWidth : 1;
  m_cellW = m_width / m_factor;
  // The division drops a remainder, so up to factor - 1 rows at the bottom (and columns at the
  // right) do not reach the sheet.
  m_cellH = m_height / m_factor;
  m_sheetW = m_columns * m_cellW + (m_columns + 1) * kGap;
  m_sheetH = m_rows * m_cellH + (m_rows + 1) * kGap;
  m_sheet.assign(static_cast<std::size_t>(m_sheetW) * static_cast<std::size_t>(m_sheetH) * 4, 0);
  for (std::size_t i = 3; i < m_sheet.size(); i += 4) m_sheet[i] = 255;
  m_filled = 0;
  return std::nullopt;
}

Status ContactSheet::Frame(int, const std::vector<std::uint8_t>& rgba) {
  // The cell follows the order of arrival, not the frame's index: with 3 columns, the fifth frame
  // is cell 4, in column 1 of row 1.
  const int cell = m_filled++;
  if (cell >= m_columns * m_rows) return Failure::BadInput("a contact sheet got more frames than its cells");
  const int originX = kGap + (cell % m_columns) * (m_cellW + kGap);
  const int originY = kGap + (cell / m_columns) * (m_cellH + kGap);
  const unsigned count = static_cast<unsigned>(m_factor * m_factor);
  for (int y = 0; y < m_cellH; ++y) {
    for (int x = 0; x < m_cellW; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < m_factor; ++dy)
        for (int dx = 0; dx < m_factor; ++dx) {
          const std::uint8_t* p =
              rgba.data() + (static_cast<std::size_t>(y * m_factor + dy) * m_width + (x * m_factor + dx)) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      std::uint8_t* out = m_sheet.data() + (static_cast<std::size_t>(originY + y) * m_sheetW + (originX + x)) * 4;
      for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return std::nullopt;
}

Status ContactSheet::Finish() {
  const Status written = WritePngFrame(m_target, m_sheetW, m_sheetH, m_sheet);
  m_sheet.clear();
  return written;
}

}  // namespace vesparo::render
