/*
 * Averages are read from a copy of the frame taken before anything is written, so a filled pixel
 * never feeds its neighbours and colour spreads no further than radius.
 */
#include "tools/outputs/colour_bleed.h"

namespace vesparo::render {

void BleedColourIntoTransparency(std::vector<std::uint8_t>* rgba, int width, int height, int radius) {
  const std::vector<std::uint8_t> source = *rgba;
  const auto at = [&](int x, int y) { return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4; };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = at(x, y);
      if (source[i + 3] != 0) continue;
      std::uint64_t sum[3] = {0, 0, 0}, weight = 0;
      for (int ny = y - radius; ny <= y + radius; ++ny) {
        if (ny < 0 || ny >= height) continue;
        for (int nx = x - radius; nx <= x + radius; ++nx) {
          if (nx < 0 || nx >= width) continue;
          const std::size_t n = at(nx, ny);
          const unsigned a = source[n + 3];
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<std::uint64_t>(source[n + c]) * a;
          weight += a;
        }
      }
      // No drawn pixel lies in the square, so the colour stays as it was and the division below
      // never meets a zero weight.
      if (weight == 0) continue;
      // Half the weight is added to round to nearest: 10 and 21, both at alpha 255, give (7905 +
      // 255) / 510 = 16.
      for (int c = 0; c < 3; ++c) (*rgba)[i + c] = static_cast<std::uint8_t>((sum[c] + weight / 2) / weight);
    }
  }
}

}  // namespace vesparo::render
