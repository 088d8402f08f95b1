/*
 * Describes what lies behind a frame, fills rows of pixels with it, and turns finished rows back
 * into bytes. FillBackground stores premultiplied colours in the given blend space and EncodeRows
 * undoes that, so both calls need the same space. Each touches only the rows it is given, which
 * lets separate bands be handled independently; the caller keeps those rows within the frame.
 */
#include "refhost/frame.h"

#include <utility>

namespace vesparo::refhost {

Background Background::Colour(Rgba8 colour) {
  Background background;
  background.colour = colour;
  return background;
}

Background Background::Checkerboard(Rgba8 first, Rgba8 second, int cellSize) {
  Background background;
  background.kind = Kind::kCheckerboard;
  background.colour = first;
  background.otherColour = second;
  // FillBackground divides by the cell size and steps by it, so 0 would divide by zero; anything
  // below 1 becomes 1.
  background.cellSize = cellSize > 0 ? cellSize : 1;
  return background;
}

Background Background::Image(int width, int height, std::vector<std::uint8_t> pixels) {
  Background background;
  // The sign tests run first, so the casts never see a negative size. A 2 × 3 image needs exactly
  // 24 bytes.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return background;
  background.kind = Kind::kImage;
  background.imageWidth = width;
  background.imageHeight = height;
  background.imagePixels = std::move(pixels);
  return background;
}

Background Background::ImageView(int width, int height, const std::uint8_t* pixels, std::size_t size) {
  Background background;
  if (width <= 0 || height <= 0 || pixels == nullptr ||
      size != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return background;
  background.kind = Kind::kImage;
  background.imageWidth = width;
  background.imageHeight = height;
  // imagePixels stays empty here; ImageData picks the view because it is not null.
  background.imageView = pixels;
  return background;
}

// Negative sizes become 0, and the pixel count is taken from the clamped members, which are
// declared before m_pixels and so are set first.
Frame::Frame(int width, int height)
    : m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)) {}

void Frame::FillBackground(const Background& background, BlendSpace space, int firstRow, int endRow) {
  const Rgbaf first = Premultiply(space, background.colour);
  const Rgbaf second = Premultiply(space, background.otherColour);
  for (int y = firstRow; y < endRow; ++y) {
    Rgbaf* row = Row(y);
    switch (background.kind) {
      case Background::Kind::kColour:
        for (int x = 0; x < m_width; ++x) row[x] = first;
        break;
      case Background::Kind::kCheckerboard: {
        // One run of colour per cell instead of a division per pixel.
        bool useFirst = ((y / background.cellSize) & 1) == 0;
        for (int x = 0; x < m_width; x += background.cellSize, useFirst = !useFirst) {
          // The last cell may be cut short: at width 40 with cells of 16, the run from 32 ends at
          // 40.
          const int end = m_width - x < background.cellSize ? m_width : x + background.cellSize;
          for (int i = x; i < end; ++i) row[i] = useFirst ? first : second;
        }
        break;
      }
      case Background::Kind::kImage: {
        // Nearest source pixel; 64-bit products keep large sizes from overflowing.
        const auto sourceY = static_cast<std::size_t>(static_cast<long long>(y) * background.imageHeight / m_height);
        const std::uint8_t* sourceRow =
            background.ImageData() + sourceY * static_cast<std::size_t>(background.imageWidth) * 4;
        for (int x = 0; x < m_width; ++x) {
          // Since x is below m_width, the result stays below imageWidth: column 5 of 10 over a
          // 4-pixel image reads source column 2.
          const auto sourceX = static_cast<std::size_t>(static_cast<long long>(x) * background.imageWidth / m_width);
          const std::uint8_t* p = sourceRow + sourceX * 4;
          row[x] = Premultiply(space, Rgba8{p[0], p[1], p[2], p[3]});
        }
        break;
      }
    }
  }
}

void Frame::EncodeRows(BlendSpace space, int firstRow, int endRow, std::uint8_t* rgba) const {
  for (int y = firstRow; y < endRow; ++y) {
    const Rgbaf* row = Row(y);
    // rgba is the start of the whole image, not of the band: at width 10, row 2 starts at byte 80.
    std::uint8_t* out = rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) * 4;
    for (int x = 0; x < m_width; ++x, out += 4) {
      const Rgba8 colour = Unpremultiply(space, row[x]);
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = colour.b;
      out[3] = colour.a;
    }
  }
}

}  // namespace vesparo::refhost
