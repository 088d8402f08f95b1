#include "tools/outputs/contact_sheet.h"

#include "tools/outputs/png_output.h"

namespace vesparo::render {

bool WriteContactSheet(const std::filesystem::path& target, int columns, int rows, int cellWidth, int frameCount,
                       int width, int height, const FrameSource& frames, const ProgressReport& progress,
                       std::string* error) {
  const int cells = columns * rows;
  std::vector<int> indices;
  for (int cell = 0; cell < cells; ++cell)
    indices.push_back(cells == 1 ? 0 : static_cast<int>(static_cast<long long>(cell) * (frameCount - 1) / (cells - 1)));
  return WriteContactSheet(target, columns, rows, cellWidth, indices, width, height, frames, progress, error);
}

bool WriteContactSheet(const std::filesystem::path& target, int columns, int rows, int cellWidth,
                       const std::vector<int>& indices, int width, int height, const FrameSource& frames,
                       const ProgressReport& progress, std::string* error) {
  // A whole-number reduction: each cell pixel averages factor × factor frame pixels.
  const int factor = cellWidth > 0 && width > cellWidth ? (width + cellWidth - 1) / cellWidth : 1;
  const int cellW = width / factor, cellH = height / factor;
  constexpr int kGap = 4;
  const int sheetW = columns * cellW + (columns + 1) * kGap;
  const int sheetH = rows * cellH + (rows + 1) * kGap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetW) * static_cast<std::size_t>(sheetH) * 4, 0);
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  const int cells = columns * rows;
  if (indices.size() != static_cast<std::size_t>(cells)) {
    *error = "a contact sheet of " + std::to_string(cells) + " cells got " + std::to_string(indices.size()) + " frames";
    return false;
  }
  for (int cell = 0; cell < cells; ++cell) {
    const std::vector<std::uint8_t>* rgba = frames(indices[static_cast<std::size_t>(cell)], error);
    if (rgba == nullptr) return false;
    const int originX = kGap + (cell % columns) * (cellW + kGap);
    const int originY = kGap + (cell / columns) * (cellH + kGap);
    for (int y = 0; y < cellH; ++y) {
      for (int x = 0; x < cellW; ++x) {
        unsigned sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx) {
            const std::uint8_t* p =
                rgba->data() + (static_cast<std::size_t>(y * factor + dy) * width + (x * factor + dx)) * 4;
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
          }
        std::uint8_t* out = sheet.data() + (static_cast<std::size_t>(originY + y) * sheetW + (originX + x)) * 4;
        const unsigned count = static_cast<unsigned>(factor * factor);
        for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
      }
    }
    progress(cell + 1, cells);
  }
  return WritePngFrame(target, sheetW, sheetH, sheet, error);
}

}  // namespace vesparo::render
