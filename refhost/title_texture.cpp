#include "refhost/title_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesparo::refhost {

namespace {

// The texel index of a texel-space coordinate, clamped to [0, size - 1], and the fraction toward
// the next one (0 at the clamped ends).
void Locate(double coordinate, int size, int* first, int* second, float* fraction) {
  const double position = coordinate * size - 0.5;
  if (!(position > 0.0)) {  // also NaN
    *first = *second = 0;
    *fraction = 0.0f;
    return;
  }
  if (position >= size - 1) {
    *first = *second = size - 1;
    *fraction = 0.0f;
    return;
  }
  const double floorPosition = std::floor(position);
  *first = static_cast<int>(floorPosition);
  *second = *first + 1;
  *fraction = static_cast<float>(position - floorPosition);
}

Rgbaf Mix(const Rgbaf& p, const Rgbaf& q, float t) {
  return Rgbaf{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

std::uint16_t RoundToShort(float value) { return static_cast<std::uint16_t>(value * kShortTexelOne + 0.5f); }

}  // namespace

void TitleTexture::Resize(int newWidth, int newHeight, const TextureForm& newForm) {
  const std::size_t values = (static_cast<std::size_t>(newWidth) + 1) * (static_cast<std::size_t>(newHeight) + 1) * 4;
  // ConvertSurfaceRows writes every texel and each row's padding; the padding row is cleared here.
  const std::size_t paddingRow = static_cast<std::size_t>(newHeight) * (static_cast<std::size_t>(newWidth) + 1) * 4;
  if (newForm.space == BlendSpace::kSrgb) {
    shorts = {};
    bytes.resize(values);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(paddingRow), bytes.end(), std::uint8_t{0});
  } else {
    bytes = {};
    shorts.resize(values);
    std::fill(shorts.begin() + static_cast<std::ptrdiff_t>(paddingRow), shorts.end(), std::uint16_t{0});
  }
  stride = newWidth + 1;
  width = newWidth;
  height = newHeight;
  form = newForm;
}

Rgbaf TitleTexture::At(int x, int y) const {
  const std::size_t index =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)) * 4;
  if (form.space == BlendSpace::kSrgb) {
    const std::uint8_t* t = bytes.data() + index;
    return Rgbaf{t[0] / kByteTexelOne, t[1] / kByteTexelOne, t[2] / kByteTexelOne, t[3] / kByteTexelOne};
  }
  const std::uint16_t* t = shorts.data() + index;
  return Rgbaf{t[0] / kShortTexelOne, t[1] / kShortTexelOne, t[2] / kShortTexelOne, t[3] / kShortTexelOne};
}

namespace {

// One A8R8G8B8 texel (the little-endian word 0xAARRGGBB: bytes B, G, R, A) as the bytes R, G, B, A
// premultiplied: c × a / 255 rounded to nearest, exactly, for two channels at once in 16-bit lanes
// ((t + (t >> 8)) >> 8 with t = c × a + 128 is that rounding for every c and a of 0..255).
std::uint32_t PremultipliedRgba(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  std::uint32_t rb = (argb & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t g = ((argb >> 8) & 0xFFu) * a + 0x80u;
  g = ((g + (g >> 8)) >> 8) & 0xFFu;
  // rb holds B in bits 0..7 and R in bits 16..23; the bytes R, G, B, A are the word A B G R.
  return (a << 24) | ((rb & 0xFFu) << 16) | (g << 8) | (rb >> 16);
}

constexpr std::size_t kChunk = 256;

std::uint32_t StraightRgba(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
}

}  // namespace

void ConvertSurfaceRows(const std::uint8_t* bits, int pitch, int firstRow, int endRow, TitleTexture* texture) {
  const bool premultiply = texture->form.filter == TextureFilter::kPremultiplied;
  const BlendSpace space = texture->form.space;
  float decoded[256];
  if (space != BlendSpace::kSrgb)
    for (int c = 0; c < 256; ++c) decoded[c] = DecodeChannel(space, static_cast<std::uint8_t>(c));
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint8_t* in = bits + static_cast<std::ptrdiff_t>(y) * pitch;
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(texture->stride) * 4;
    if (space == BlendSpace::kSrgb) {
      std::uint8_t* out = texture->bytes.data() + rowStart;
      // Words in a chunk on the stack, in separate loops, so that the compiler can vectorise each.
      const std::size_t width = static_cast<std::size_t>(texture->width);
      for (std::size_t from = 0; from < width; from += kChunk) {
        const std::size_t n = std::min(kChunk, width - from);
        std::uint32_t words[kChunk];
        std::memcpy(words, in + from * 4, n * 4);
        if (premultiply) {
          for (std::size_t x = 0; x < n; ++x) words[x] = PremultipliedRgba(words[x]);
        } else {
          for (std::size_t x = 0; x < n; ++x) words[x] = StraightRgba(words[x]);
        }
        std::memcpy(out + from * 4, words, n * 4);
      }
      std::fill_n(out + static_cast<std::size_t>(texture->width) * 4, 4, std::uint8_t{0});
      continue;
    }
    std::uint16_t* out = texture->shorts.data() + rowStart;
    for (int x = 0; x < texture->width; ++x, in += 4, out += 4) {
      // A8R8G8B8 is the little-endian word 0xAARRGGBB: bytes B, G, R, A. The same products as
      // Premultiply's: each decoded channel times a / 255.
      const std::uint8_t a = in[3];
      const float alpha = premultiply ? a / 255.0f : 1.0f;
      out[0] = RoundToShort(decoded[in[2]] * alpha);
      out[1] = RoundToShort(decoded[in[1]] * alpha);
      out[2] = RoundToShort(decoded[in[0]] * alpha);
      out[3] = static_cast<std::uint16_t>(a * 257);
    }
    std::fill_n(out, 4, std::uint16_t{0});
  }
}

Rgbaf SampleBilinear(const TitleTexture& texture, double u, double v) {
  if (texture.width <= 0 || texture.height <= 0) return Rgbaf{};
  int x0, x1, y0, y1;
  float fx, fy;
  Locate(u, texture.width, &x0, &x1, &fx);
  Locate(v, texture.height, &y0, &y1, &fy);
  const Rgbaf filtered =
      Mix(Mix(texture.At(x0, y0), texture.At(x1, y0), fx), Mix(texture.At(x0, y1), texture.At(x1, y1), fx), fy);
  if (texture.form.filter == TextureFilter::kPremultiplied) return filtered;
  return Rgbaf{filtered.r * filtered.a, filtered.g * filtered.a, filtered.b * filtered.a, filtered.a};
}

}  // namespace vesparo::refhost
