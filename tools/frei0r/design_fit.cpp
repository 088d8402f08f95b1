/*
 * Scales a title's RGBA picture into the host's frame and lays it over the host's pixels. The
 * constructor works out once which design pixels each host column and row takes, and with what
 * weights; Draw applies them, first across into m_across, then down from there. Sums are taken on
 * premultiplied values, so a transparent pixel adds no colour to its neighbours. Draw overwrites
 * two member buffers, so calls on one object must not overlap.
 */
#include "tools/frei0r/design_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesparo::frei0r {

namespace {

using vesparo::refhost::Rgba8;
using vesparo::refhost::Rgbaf;

// index counts pixels, not bytes. Reading single bytes keeps the RGBA order whatever the machine's
// byte order.
Rgba8 PixelAt(const std::uint8_t* bytes, std::size_t index) {
  const std::uint8_t* p = bytes + index * 4;
  return Rgba8{p[0], p[1], p[2], p[3]};
}

void AddScaled(Rgbaf& sum, const Rgbaf& value, float weight) {
  sum.r += value.r * weight;
  sum.g += value.g * weight;
  sum.b += value.b * weight;
  sum.a += value.a * weight;
}

}  // namespace

DesignFit::DesignFit(int designWidth, int designHeight, int hostWidth, int hostHeight,
                     vesparo::refhost::BlendSpace blend)
    : m_designWidth(designWidth),
      m_designHeight(designHeight),
      m_hostWidth(hostWidth),
      m_hostHeight(hostHeight),
      m_blend(blend) {
  const double scale = std::min(static_cast<double>(hostWidth) / designWidth,
                                static_cast<double>(hostHeight) / designHeight);
  // The offset splits the room left over evenly: 1920 × 1080 into 1280 × 1280 gives scale 2/3,
  // column offset 0 and row offset (1280 - 720) / 2 = 280.
  m_columns = AxisTaps(designWidth, hostWidth, scale, (hostWidth - designWidth * scale) / 2.0);
  m_rows = AxisTaps(designHeight, hostHeight, scale, (hostHeight - designHeight * scale) / 2.0);
  m_premultiplied.resize(static_cast<std::size_t>(designWidth));
  m_across.resize(static_cast<std::size_t>(hostWidth) * static_cast<std::size_t>(designHeight));
}

// A host pixel outside the scaled design frame keeps an empty weight list, which Draw turns into a
// zero sum and so into the host's own pixel. Shrinking 4 design pixels to 3 (scale 0.75), host
// pixel 0 covers 0 to 1.33 and gets the weights 0.75 and 0.25.
std::vector<DesignFit::Taps> DesignFit::AxisTaps(int design, int host, double scale, double offset) {
  std::vector<Taps> taps(static_cast<std::size_t>(host));
  for (int x = 0; x < host; ++x) {
    Taps& tap = taps[static_cast<std::size_t>(x)];
    if (scale <= 1.0) {
      // The stretch of design pixels the host pixel covers, each weighted by the part of it covered.
      const double low = std::max(0.0, (x - offset) / scale), high = std::min<double>(design, (x + 1 - offset) / scale);
      if (!(high > low)) continue;
      tap.first = static_cast<int>(std::floor(low));
      for (int i = tap.first; i < high; ++i)
        tap.weights.push_back(static_cast<float>((std::min<double>(high, i + 1) - std::max<double>(low, i)) * scale));
    } else {
      // The two design pixels nearest the host pixel's centre, inside the scaled design frame only.
      const double centre = x + 0.5 - offset;
      if (centre < 0.0 || centre > design * scale) continue;
      const double at = std::clamp(centre / scale - 0.5, 0.0, design - 1.0);
      // Enlarging 2 to 4, host pixel 1 has its centre at 1.5, so at is 0.25 and the weights are
      // 0.75 and 0.25. On the last design pixel the second weight is left out, or Draw would read
      // past the row's end.
      tap.first = static_cast<int>(std::floor(at));
      const auto fraction = static_cast<float>(at - tap.first);
      tap.weights.push_back(1.0f - fraction);
      if (tap.first + 1 < design) tap.weights.push_back(fraction);
    }
  }
  return taps;
}

void DesignFit::Draw(const std::uint8_t* title, const std::uint32_t* in, std::uint32_t* out) {
  const auto hostWidth = static_cast<std::size_t>(m_hostWidth);
  // Across first, one design row at a time, premultiplied in the blend space.
  for (int y = 0; y < m_designHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_designWidth);
    Rgbaf* across = m_across.data() + static_cast<std::size_t>(y) * hostWidth;
    bool clear = true;  // most rows of a title's frame hold nothing
    for (int x = 0; x < m_designWidth && clear; ++x) clear = title[(row + static_cast<std::size_t>(x)) * 4 + 3] == 0;
    if (clear) {
      // The buffer still holds the previous call's sums, so a skipped row has to be zeroed.
      std::fill(across, across + hostWidth, Rgbaf{});
      continue;
    }
    for (int x = 0; x < m_designWidth; ++x)
      m_premultiplied[static_cast<std::size_t>(x)] =
          vesparo::refhost::Premultiply(m_blend, PixelAt(title, row + static_cast<std::size_t>(x)));
    for (std::size_t x = 0; x < hostWidth; ++x) {
      Rgbaf sum;
      const Taps& tap = m_columns[x];
      for (std::size_t i = 0; i < tap.weights.size(); ++i)
        AddScaled(sum, m_premultiplied[static_cast<std::size_t>(tap.first) + i], tap.weights[i]);
      across[x] = sum;
    }
  }
  // Then down, and over the host's frame.
  const auto* under = reinterpret_cast<const std::uint8_t*>(in);
  auto* bytes = reinterpret_cast<std::uint8_t*>(out);
  for (int y = 0; y < m_hostHeight; ++y) {
    const Taps& tap = m_rows[static_cast<std::size_t>(y)];
    for (std::size_t x = 0; x < hostWidth; ++x) {
      Rgbaf sum;
      for (std::size_t i = 0; i < tap.weights.size(); ++i)
        AddScaled(sum, m_across[(static_cast<std::size_t>(tap.first) + i) * hostWidth + x], tap.weights[i]);
      const std::size_t index = static_cast<std::size_t>(y) * hostWidth + x;
      if (sum.a <= 0.0f) {
        // No title here: the host's pixel as it came (transparency for a source).
        if (under == nullptr) std::memset(bytes + index * 4, 0, 4);
        else if (under != bytes) std::memcpy(bytes + index * 4, under + index * 4, 4);
        continue;
      }
      // The host's pixel counts for what the title leaves: 0.75 when sum.a is 0.25. It is read
      // before the same place is written, so in and out may be one buffer.
      if (under != nullptr) AddScaled(sum, vesparo::refhost::Premultiply(m_blend, PixelAt(under, index)), 1.0f - sum.a);
      const Rgba8 result = vesparo::refhost::Unpremultiply(m_blend, sum);
      const std::uint8_t pixel[4] = {result.r, result.g, result.b, result.a};
      std::memcpy(bytes + index * 4, pixel, 4);
    }
  }
}

}  // namespace vesparo::frei0r
