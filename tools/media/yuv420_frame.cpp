#include "tools/media/yuv420_frame.h"

#include <cmath>
#include <cstring>

namespace vesparo::render {

namespace {

constexpr double kOne = 65536.0;  // 16.16 fixed point

struct Weights {
  double red, blue;  // Kr and Kb; green is what is left
};

// The luma weights of a matrix by swscale's name for it (ConversionMatrix).
Weights MatrixWeights(const std::string& matrix) {
  if (matrix == "bt709") return {0.2126, 0.0722};
  if (matrix == "fcc") return {0.30, 0.11};
  if (matrix == "smpte240m") return {0.212, 0.087};
  if (matrix == "bt2020") return {0.2627, 0.0593};
  return {0.299, 0.114};  // BT.601 (smpte170m, bt470bg) and untagged video
}

std::int32_t Fixed(double value) { return static_cast<std::int32_t>(std::lround(value * kOne)); }

std::uint8_t Clamp(std::int32_t value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

std::uint32_t Pixel(const std::uint8_t* rgba) {
  std::uint32_t pixel;
  std::memcpy(&pixel, rgba, sizeof pixel);
  return pixel;
}

// The row conversion is built for the wider vectors too, and the machine's own chosen when the
// program starts; integer arithmetic gives the same bytes either way. Not under ThreadSanitizer,
// whose runtime is not ready when the choice is made.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define VESPARO_WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VESPARO_WIDER_VECTORS
#endif

// One row of pixels from its luma and its chroma terms. Plain arithmetic on values held apart from
// the output (nothing the output could overwrite), which the compiler turns into vector code.
VESPARO_WIDER_VECTORS void ConvertRow(const std::uint8_t* __restrict luma, const std::int32_t* __restrict red,
                                      const std::int32_t* __restrict green, const std::int32_t* __restrict blue,
                                      std::int32_t scale, std::int32_t bias, int width, std::uint8_t* __restrict rgba) {
  for (int x = 0; x < width; ++x) {
    const std::int32_t l = scale * luma[x] + bias;
    const std::uint32_t pixel = static_cast<std::uint32_t>(Clamp((l + red[x]) >> 16)) |
                                static_cast<std::uint32_t>(Clamp((l + green[x]) >> 16)) << 8 |
                                static_cast<std::uint32_t>(Clamp((l + blue[x]) >> 16)) << 16 | 0xFF000000u;
    std::memcpy(rgba + 4 * x, &pixel, sizeof pixel);
  }
}

}  // namespace

Yuv420Frame::Yuv420Frame(int width, int height, const ColourTags& tags)
    : m_width(width),
      m_height(height),
      m_lumaBytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  const Weights k = MatrixWeights(ConversionMatrix(tags.matrix));
  const double kg = 1.0 - k.red - k.blue;
  const bool full = ConversionRange(tags.range) == "pc";
  // Limited range puts black at 16 and white at 235, the colour differences at 128 ± 112.
  const double yOffset = full ? 0.0 : 16.0, yRange = full ? 255.0 : 219.0, cRange = full ? 255.0 : 224.0;
  for (int v = 0; v < 256; ++v) {
    const double difference = (v - 128) * 255.0 / cRange;
    m_crToR[v] = Fixed(difference * 2.0 * (1.0 - k.red));
    m_cbToB[v] = Fixed(difference * 2.0 * (1.0 - k.blue));
    m_cbToG[v] = Fixed(-difference * 2.0 * k.blue * (1.0 - k.blue) / kg);
    m_crToG[v] = Fixed(-difference * 2.0 * k.red * (1.0 - k.red) / kg);
  }
  const double ys = yRange / 255.0, cs = cRange / 255.0;
  m_y[0] = Fixed(k.red * ys);
  m_y[1] = Fixed(kg * ys);
  m_y[2] = Fixed(k.blue * ys);
  m_cb[0] = Fixed(-k.red / (2.0 * (1.0 - k.blue)) * cs);
  m_cb[1] = Fixed(-kg / (2.0 * (1.0 - k.blue)) * cs);
  m_cb[2] = Fixed(0.5 * cs);
  m_cr[0] = Fixed(0.5 * cs);
  m_cr[1] = Fixed(-kg / (2.0 * (1.0 - k.red)) * cs);
  m_cr[2] = Fixed(-k.blue / (2.0 * (1.0 - k.red)) * cs);
  m_yOffset = Fixed(yOffset) + (1 << 15);
  // Luma as scale × value + bias, with the rounding half in the bias.
  m_lumaScale = Fixed(255.0 / yRange);
  m_lumaBias = -static_cast<std::int32_t>(std::lround(yOffset)) * m_lumaScale + (1 << 15);
  m_rowTerms.resize(static_cast<std::size_t>(width) * 3);
}

void Yuv420Frame::ToRgba(const std::uint8_t* yuv, std::uint8_t* rgba) {
  for (int blockRow = 0; blockRow < m_height / 2; ++blockRow) ToRgba(yuv, rgba, blockRow, 0, m_width / 2);
}

void Yuv420Frame::ToRgba(const std::uint8_t* yuv, std::uint8_t* rgba, int blockRow, int firstBlock, int endBlock) {
  if (firstBlock >= endBlock) return;
  const std::uint8_t* cbPlane = yuv + m_lumaBytes;
  const std::uint8_t* crPlane = cbPlane + m_lumaBytes / 4;
  const int chromaWidth = m_width / 2;
  std::int32_t* red = m_rowTerms.data();
  std::int32_t* green = red + m_width;
  std::int32_t* blue = green + m_width;
  const int y = 2 * blockRow, left = 2 * firstBlock;
  // The chroma terms of a row of blocks, spread to every pixel, serve both of its rows.
  const std::uint8_t* cb = cbPlane + static_cast<std::size_t>(blockRow) * chromaWidth;
  const std::uint8_t* cr = crPlane + static_cast<std::size_t>(blockRow) * chromaWidth;
  for (int x = firstBlock; x < endBlock; ++x) {
    const int u = cb[x], v = cr[x];
    red[2 * x] = red[2 * x + 1] = m_crToR[v];
    green[2 * x] = green[2 * x + 1] = m_cbToG[u] + m_crToG[v];
    blue[2 * x] = blue[2 * x + 1] = m_cbToB[u];
  }
  for (int row = y; row < y + 2; ++row)
    ConvertRow(yuv + static_cast<std::size_t>(row) * m_width + left, red + left, green + left, blue + left, m_lumaScale,
               m_lumaBias, 2 * (endBlock - firstBlock), rgba + (static_cast<std::size_t>(row) * m_width + left) * 4);
}

void Yuv420Frame::WriteBlock(const std::uint8_t* drawn, const bool changed[4], int x, int y, std::uint8_t* yuv) const {
  std::int32_t sums[3] = {0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const std::size_t at = static_cast<std::size_t>(y + i / 2) * m_width + x + i % 2;
    const std::uint8_t* pixel = drawn + at * 4;
    for (int c = 0; c < 3; ++c) sums[c] += pixel[c];
    if (changed[i]) yuv[at] = Clamp((m_yOffset + m_y[0] * pixel[0] + m_y[1] * pixel[1] + m_y[2] * pixel[2]) >> 16);
  }
  // The block's chroma from the sums of its four pixels: coefficients ÷ 4, so 2 more bits.
  const std::size_t chroma = static_cast<std::size_t>(y / 2) * (m_width / 2) + x / 2;
  const std::int32_t middle = (128 << 18) + (1 << 17);
  yuv[m_lumaBytes + chroma] = Clamp((middle + m_cb[0] * sums[0] + m_cb[1] * sums[1] + m_cb[2] * sums[2]) >> 18);
  yuv[m_lumaBytes + m_lumaBytes / 4 + chroma] =
      Clamp((middle + m_cr[0] * sums[0] + m_cr[1] * sums[1] + m_cr[2] * sums[2]) >> 18);
}

void Yuv420Frame::Merge(const std::uint8_t* under, const std::uint8_t* drawn, std::uint8_t* yuv) const {
  const std::size_t row = static_cast<std::size_t>(m_width) * 4;
  for (int y = 0; y < m_height; y += 2) {
    const std::size_t top = static_cast<std::size_t>(y) * row;
    // Most rows of most frames are not under the title: two whole rows compared at once.
    if (std::memcmp(under + top, drawn + top, 2 * row) == 0) continue;
    Merge(under, drawn, yuv, y / 2, 0, m_width / 2);
  }
}

void Yuv420Frame::Merge(const std::uint8_t* under, const std::uint8_t* drawn, std::uint8_t* yuv, int blockRow,
                        int firstBlock, int endBlock) const {
  const std::size_t row = static_cast<std::size_t>(m_width) * 4;
  const int y = 2 * blockRow;
  const std::size_t top = static_cast<std::size_t>(y) * row;
  for (int x = 2 * firstBlock; x < 2 * endBlock; x += 2) {
    const std::size_t at[4] = {top + x * 4u, top + x * 4u + 4, top + row + x * 4u, top + row + x * 4u + 4};
    bool changed[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
      changed[i] = Pixel(under + at[i]) != Pixel(drawn + at[i]);
      any = any || changed[i];
    }
    if (any) WriteBlock(drawn, changed, x, y, yuv);
  }
}

}  // namespace vesparo::render
