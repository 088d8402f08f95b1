// The coverage algorithm of FreeType's smooth rasteriser ("ftgrays", src/smooth/ftgrays.c of the
// FreeType project, which credits Raph Levien's libart for the approach), followed step for step so
// that the levels match: each outline segment is walked cell by cell, every pixel cell it touches
// gathers a cover (the height the edge crosses it by) and an area (twice the part to its left), and
// a sweep along each row turns the running cover and each cell's area into coverage. The code is
// written here afresh; NOTICE carries FreeType's credit.
#include "platform/font_coverage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vesparo::platform {
namespace {

// Subpixel coordinates: 8 fractional bits (26.6 outline units are scaled up by 4).
constexpr int kPixelBits = 8;
constexpr std::int64_t kOnePixel = std::int64_t{1} << kPixelBits;

std::int64_t Upscale(FT_Pos value) { return static_cast<std::int64_t>(value) * (kOnePixel >> 6); }
int Trunc(std::int64_t value) { return static_cast<int>(value >> kPixelBits); }
int Fract(std::int64_t value) { return static_cast<int>(value & (kOnePixel - 1)); }

// What a line leaves in one pixel cell: the height it crosses the cell by (cover) and twice the area
// to the cell's left of it, both in subpixels.
struct Cell {
  int y;
  int x;
  std::int64_t cover;
  std::int64_t area;
};

class CoverageRasterizer {
 public:
  CoverageRasterizer(int width, int rows) : m_width(width), m_rows(rows) {}

  void MoveTo(std::int64_t x, std::int64_t y) {
    SetCell(Trunc(x), Trunc(y));
    m_x = x;
    m_y = y;
  }
  void LineTo(std::int64_t toX, std::int64_t toY);
  void ConicTo(std::int64_t controlX, std::int64_t controlY, std::int64_t toX, std::int64_t toY);
  void CubicTo(std::int64_t c1x, std::int64_t c1y, std::int64_t c2x, std::int64_t c2y, std::int64_t toX,
               std::int64_t toY);
  void Finish() { RecordCell(); }
  void Sweep(bool evenOdd, int levels, int pitch, std::uint8_t* pixels);

 private:
  void RecordCell() {
    if (m_invalid || (m_area == 0 && m_cover == 0)) return;
    m_cells.push_back(Cell{m_ey, m_ex, m_cover, m_area});
  }
  // Moves to another cell; cells left of the bitmap gather in column -1, cells right of it, above or
  // below it are not kept.
  void SetCell(int ex, int ey) {
    RecordCell();
    m_area = 0;
    m_cover = 0;
    m_ex = std::max(ex, -1);
    m_ey = ey;
    m_invalid = ey >= m_rows || ey < 0 || ex >= m_width;
  }
  bool OutsideVertically(std::int64_t y0, std::int64_t y1, std::int64_t y2) const {
    return (Trunc(y0) >= m_rows && Trunc(y1) >= m_rows && Trunc(y2) >= m_rows) ||
           (Trunc(y0) < 0 && Trunc(y1) < 0 && Trunc(y2) < 0);
  }

  int m_width;
  int m_rows;
  std::vector<Cell> m_cells;  // as recorded; a cell may appear more than once
  int m_ex = 0;
  int m_ey = 0;
  std::int64_t m_area = 0;
  std::int64_t m_cover = 0;
  bool m_invalid = true;
  std::int64_t m_x = 0;
  std::int64_t m_y = 0;
};

// A line walked from cell to cell: prod tells which side of the current cell the line leaves by,
// and where it crosses that side comes from a reciprocal of dx or dy (2^32 / d, truncated) and a
// 64-bit product shifted back by 32 bits.
void CoverageRasterizer::LineTo(std::int64_t toX, std::int64_t toY) {
  int ey1 = Trunc(m_y);
  const int ey2 = Trunc(toY);
  if ((ey1 >= m_rows && ey2 >= m_rows) || (ey1 < 0 && ey2 < 0)) {
    m_x = toX;
    m_y = toY;
    return;
  }
  int ex1 = Trunc(m_x);
  const int ex2 = Trunc(toX);
  std::int64_t fx1 = Fract(m_x);
  std::int64_t fy1 = Fract(m_y);
  const std::int64_t dx = toX - m_x;
  const std::int64_t dy = toY - m_y;
  // Both factors are non-negative wherever it is used.
  auto crossing = [](std::int64_t a, std::int64_t reciprocal) -> std::int64_t {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(reciprocal)) >> 32);
  };
  if (ex1 == ex2 && ey1 == ey2) {
    // inside one cell
  } else if (dy == 0) {
    SetCell(ex2, ey2);
    m_x = toX;
    m_y = toY;
    return;
  } else if (dx == 0) {
    if (dy > 0) {
      do {
        const std::int64_t fy2 = kOnePixel;
        m_cover += fy2 - fy1;
        m_area += (fy2 - fy1) * fx1 * 2;
        fy1 = 0;
        ++ey1;
        SetCell(ex1, ey1);
      } while (ey1 != ey2);
    } else {
      do {
        const std::int64_t fy2 = 0;
        m_cover += fy2 - fy1;
        m_area += (fy2 - fy1) * fx1 * 2;
        fy1 = kOnePixel;
        --ey1;
        SetCell(ex1, ey1);
      } while (ey1 != ey2);
    }
  } else {
    std::int64_t prod = dx * fy1 - dy * fx1;
    constexpr std::int64_t kReciprocalNumerator = 0xFFFFFFFF;
    const std::int64_t dxr = ex1 != ex2 ? kReciprocalNumerator / dx : 0;
    const std::int64_t dyr = ey1 != ey2 ? kReciprocalNumerator / dy : 0;
    do {
      std::int64_t fx2 = 0, fy2 = 0;
      if (prod <= 0 && prod - dx * kOnePixel > 0) {
        fx2 = 0;
        fy2 = crossing(-prod, -dxr);
        prod -= dy * kOnePixel;
        m_cover += fy2 - fy1;
        m_area += (fy2 - fy1) * (fx1 + fx2);
        fx1 = kOnePixel;
        fy1 = fy2;
        --ex1;
      } else if (prod - dx * kOnePixel <= 0 && prod - dx * kOnePixel + dy * kOnePixel > 0) {
        prod -= dx * kOnePixel;
        fx2 = crossing(-prod, dyr);
        fy2 = kOnePixel;
        m_cover += fy2 - fy1;
        m_area += (fy2 - fy1) * (fx1 + fx2);
        fx1 = fx2;
        fy1 = 0;
        ++ey1;
      } else if (prod - dx * kOnePixel + dy * kOnePixel <= 0 && prod + dy * kOnePixel >= 0) {
        prod += dy * kOnePixel;
        fx2 = kOnePixel;
        fy2 = crossing(prod, dxr);
        m_cover += fy2 - fy1;
        m_area += (fy2 - fy1) * (fx1 + fx2);
        fx1 = 0;
        fy1 = fy2;
        ++ex1;
      } else {
        fx2 = crossing(prod, -dyr);
        fy2 = 0;
        prod += dx * kOnePixel;
        m_cover += fy2 - fy1;
        m_area += (fy2 - fy1) * (fx1 + fx2);
        fx1 = fx2;
        fy1 = kOnePixel;
        --ey1;
      }
      SetCell(ex1, ey1);
    } while (ex1 != ex2 || ey1 != ey2);
  }
  const std::int64_t fx2 = Fract(toX);
  const std::int64_t fy2 = Fract(toY);
  m_cover += fy2 - fy1;
  m_area += (fy2 - fy1) * (fx1 + fx2);
  m_x = toX;
  m_y = toY;
}

// Conic arcs are bisected into 2^k lines, k from the arc's deviation from its chord.
void CoverageRasterizer::ConicTo(std::int64_t controlX, std::int64_t controlY, std::int64_t toX, std::int64_t toY) {
  struct Point {
    std::int64_t x, y;
  };
  Point stack[16 * 2 + 1];
  Point* arc = stack;
  arc[0] = {toX, toY};
  arc[1] = {controlX, controlY};
  arc[2] = {m_x, m_y};
  if (OutsideVertically(arc[0].y, arc[1].y, arc[2].y)) {
    m_x = toX;
    m_y = toY;
    return;
  }
  std::int64_t dx = std::llabs(arc[2].x + arc[0].x - 2 * arc[1].x);
  const std::int64_t dy = std::llabs(arc[2].y + arc[0].y - 2 * arc[1].y);
  if (dx < dy) dx = dy;
  int draw = 1;
  while (dx > kOnePixel / 4 && draw < (1 << 14)) {
    dx >>= 2;
    draw <<= 1;
  }
  do {
    int split = draw & -draw;
    while ((split >>= 1) != 0) {
      arc[4] = arc[2];
      const std::int64_t ax = arc[0].x + arc[1].x, bx = arc[1].x + arc[2].x;
      arc[3].x = bx >> 1;
      arc[2].x = (ax + bx) >> 2;
      arc[1].x = ax >> 1;
      const std::int64_t ay = arc[0].y + arc[1].y, by = arc[1].y + arc[2].y;
      arc[3].y = by >> 1;
      arc[2].y = (ay + by) >> 2;
      arc[1].y = ay >> 1;
      arc += 2;
    }
    LineTo(arc[0].x, arc[0].y);
    arc -= 2;
  } while (--draw != 0);
}

// Cubic arcs are bisected until their control points lie within half a pixel of the chord's
// trisection points.
void CoverageRasterizer::CubicTo(std::int64_t c1x, std::int64_t c1y, std::int64_t c2x, std::int64_t c2y,
                                 std::int64_t toX, std::int64_t toY) {
  struct Point {
    std::int64_t x, y;
  };
  Point stack[16 * 3 + 1];
  Point* arc = stack;
  arc[0] = {toX, toY};
  arc[1] = {c2x, c2y};
  arc[2] = {c1x, c1y};
  arc[3] = {m_x, m_y};
  if (OutsideVertically(arc[0].y, arc[1].y, arc[2].y) && OutsideVertically(arc[0].y, arc[3].y, arc[3].y)) {
    m_x = toX;
    m_y = toY;
    return;
  }
  for (;;) {
    const bool flat = std::llabs(2 * arc[0].x - 3 * arc[1].x + arc[3].x) <= kOnePixel / 2 &&
                      std::llabs(2 * arc[0].y - 3 * arc[1].y + arc[3].y) <= kOnePixel / 2 &&
                      std::llabs(arc[0].x - 3 * arc[2].x + 2 * arc[3].x) <= kOnePixel / 2 &&
                      std::llabs(arc[0].y - 3 * arc[2].y + 2 * arc[3].y) <= kOnePixel / 2;
    if (flat || arc >= stack + 15 * 3) {
      LineTo(arc[0].x, arc[0].y);
      if (arc == stack) return;
      arc -= 3;
      continue;
    }
    arc[6] = arc[3];
    for (int axis = 0; axis < 2; ++axis) {
      auto at = [&](int i) -> std::int64_t& { return axis == 0 ? arc[i].x : arc[i].y; };
      std::int64_t a = at(0) + at(1);
      const std::int64_t b = at(1) + at(2);
      std::int64_t c = at(2) + at(6);
      at(5) = c >> 1;
      c += b;
      at(4) = c >> 2;
      at(1) = a >> 1;
      a += b;
      at(2) = a >> 2;
      at(3) = (a + c) >> 3;
    }
    arc += 3;
  }
}

// Cells to 8-bit coverage, row by row from the bottom (row 0 of the bitmap is the top): a cell's
// pixel takes the cover of the cells left of it minus its own area, and the pixels between cells the
// cover alone.
void CoverageRasterizer::Sweep(bool evenOdd, int levels, int pitch, std::uint8_t* pixels) {
  auto level = [evenOdd, levels](std::int64_t coverage) -> std::uint8_t {
    coverage >>= kPixelBits * 2 + 1 - 8;
    if (evenOdd) {
      coverage &= 511;
      if (coverage >= 256) coverage = 511 - coverage;
    } else {
      if (coverage < 0) coverage = ~coverage;
      if (coverage >= 256) coverage = 255;
    }
    return static_cast<std::uint8_t>(coverage * levels / 256);
  };
  // Cells by row (counted into place), then by column within each row. The cells of one pixel are
  // summed, so their order among themselves does not change the levels.
  std::vector<std::size_t> rowStart(static_cast<std::size_t>(m_rows) + 1, 0);
  for (const Cell& cell : m_cells) ++rowStart[static_cast<std::size_t>(cell.y) + 1];
  for (std::size_t row = 0; row < static_cast<std::size_t>(m_rows); ++row) rowStart[row + 1] += rowStart[row];
  std::vector<Cell> byRow(m_cells.size());
  std::vector<std::size_t> next(rowStart.begin(), rowStart.end() - 1);
  for (const Cell& cell : m_cells) byRow[next[static_cast<std::size_t>(cell.y)]++] = cell;
  for (std::size_t row = 0; row < static_cast<std::size_t>(m_rows); ++row)
    std::sort(byRow.begin() + static_cast<std::ptrdiff_t>(rowStart[row]),
              byRow.begin() + static_cast<std::ptrdiff_t>(rowStart[row + 1]),
              [](const Cell& a, const Cell& b) { return a.x < b.x; });
  m_cells.swap(byRow);
  std::size_t i = 0;
  while (i < m_cells.size()) {
    const int y = m_cells[i].y;
    std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(m_rows - 1 - y) * pitch;
    std::int64_t cover = 0;
    int x = 0;
    while (i < m_cells.size() && m_cells[i].y == y) {
      Cell cell = m_cells[i++];
      while (i < m_cells.size() && m_cells[i].y == y && m_cells[i].x == cell.x) {
        cell.cover += m_cells[i].cover;
        cell.area += m_cells[i].area;
        ++i;
      }
      if (cover != 0 && cell.x > x) std::fill(out + x, out + cell.x, level(cover));
      cover += cell.cover * (kOnePixel * 2);
      if (cell.x >= 0) out[cell.x] = level(cover - cell.area);
      x = cell.x + 1;
    }
    if (cover != 0 && x < m_width) std::fill(out + x, out + m_width, level(cover));
  }
}

int MoveToCallback(const FT_Vector* to, void* user) {
  static_cast<CoverageRasterizer*>(user)->MoveTo(Upscale(to->x), Upscale(to->y));
  return 0;
}
int LineToCallback(const FT_Vector* to, void* user) {
  static_cast<CoverageRasterizer*>(user)->LineTo(Upscale(to->x), Upscale(to->y));
  return 0;
}
int ConicToCallback(const FT_Vector* control, const FT_Vector* to, void* user) {
  static_cast<CoverageRasterizer*>(user)->ConicTo(Upscale(control->x), Upscale(control->y), Upscale(to->x),
                                                  Upscale(to->y));
  return 0;
}
int CubicToCallback(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  static_cast<CoverageRasterizer*>(user)->CubicTo(Upscale(control1->x), Upscale(control1->y), Upscale(control2->x),
                                                  Upscale(control2->y), Upscale(to->x), Upscale(to->y));
  return 0;
}

}  // namespace

bool RenderCoverage(const FT_Outline& outline, int width, int rows, int pitch, std::uint8_t* pixels, int levels) {
  if (width <= 0 || rows <= 0) return true;
  CoverageRasterizer rasterizer(width, rows);
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveToCallback;
  funcs.line_to = LineToCallback;
  funcs.conic_to = ConicToCallback;
  funcs.cubic_to = CubicToCallback;
  if (FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &rasterizer) != 0) return false;
  rasterizer.Finish();
  rasterizer.Sweep((outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0, levels, pitch, pixels);
  return true;
}

}  // namespace vesparo::platform
