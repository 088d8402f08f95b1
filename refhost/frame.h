// The background every frame starts from, and the frame of premultiplied blend-space colours (one
// per output pixel) that the renderer's reference form draws into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "refhost/colour_space.h"

namespace vesparo::refhost {

// What a frame shows before anything is drawn: one colour, a checkerboard of two colours, or an
// image (straight RGBA8 rows, stretched to the frame when its size differs). An image is either the
// background's own pixels or a view of the caller's, which the caller keeps alive while it is drawn.
struct Background {
  enum class Kind { kColour, kCheckerboard, kImage };

  Kind kind = Kind::kColour;
  Rgba8 colour{0, 0, 0, 255};
  Rgba8 otherColour{255, 255, 255, 255};  // the checkerboard's second colour
  int cellSize = 16;                      // the checkerboard's square, in pixels
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<std::uint8_t> imagePixels;  // imageWidth × imageHeight × 4 bytes, R G B A, when owned
  const std::uint8_t* imageView = nullptr;  // the caller's pixels instead, when not null

  static Background Colour(Rgba8 colour);
  static Background Checkerboard(Rgba8 first, Rgba8 second, int cellSize);
  // pixels must hold width × height × 4 bytes; otherwise the background is opaque black.
  static Background Image(int width, int height, std::vector<std::uint8_t> pixels);
  // The same without a copy: the background reads the caller's pixels (size bytes at pixels), which
  // must stay alive and unchanged, except where the frame itself is drawn into them, until the frames
  // drawn over it are.
  static Background ImageView(int width, int height, const std::uint8_t* pixels, std::size_t size);

  // The image's first pixel: the view's, or the background's own.
  const std::uint8_t* ImageData() const { return imageView != nullptr ? imageView : imagePixels.data(); }
};

class Frame {
 public:
  // Throws std::bad_alloc when the pixels cannot be held.
  Frame(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Rgbaf* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width); }
  const Rgbaf* Row(int y) const {
    return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
  }

  // Fills rows [firstRow, endRow) with the background.
  void FillBackground(const Background& background, BlendSpace space, int firstRow, int endRow);
  // Writes rows [firstRow, endRow) as straight RGBA8 into rgba (Width() × Height() × 4 bytes).
  void EncodeRows(BlendSpace space, int firstRow, int endRow, std::uint8_t* rgba) const;

 private:
  int m_width;
  int m_height;
  std::vector<Rgbaf> m_pixels;
};

}  // namespace vesparo::refhost
