// A contact sheet: frames of the effect scaled down and laid out in one PNG, row by row in the order
// they are given: frames spread evenly over the title (--sheet), or a row for each effect
// (--sheet-by-effect, whose frames the title's session chooses).
#pragma once

#include <filesystem>
#include <vector>

#include "tools/outputs/output.h"

namespace vesparo::render {

// cells frames spread evenly from the first of frameCount to the last.
std::vector<int> EvenlySpacedFrames(int frameCount, int cells);

class ContactSheet final : public Output {
 public:
  // columns × rows cells, each frame scaled down to at most cellWidth pixels wide.
  ContactSheet(std::filesystem::path target, int columns, int rows, int cellWidth)
      : m_target(std::move(target)), m_columns(columns), m_rows(rows), m_cellWidth(cellWidth) {}

  // Refuses (bad input) a number of frames other than its cells.
  Status Begin(const OutputFormat& format) override;
  Status Frame(int index, const std::vector<std::uint8_t>& rgba) override;
  Status Finish() override;
  void Abandon() override { m_sheet.clear(); }

 private:
  std::filesystem::path m_target;
  int m_columns, m_rows, m_cellWidth;
  int m_width = 0, m_height = 0;  // a frame's
  int m_factor = 1;               // a whole-number reduction: a cell pixel averages factor × factor frame pixels
  int m_cellW = 0, m_cellH = 0;
  int m_sheetW = 0, m_sheetH = 0;
  int m_filled = 0;
  std::vector<std::uint8_t> m_sheet;
};

}  // namespace vesparo::render
