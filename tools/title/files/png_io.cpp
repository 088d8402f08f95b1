/*
 * Converts between PNG data and packed RGBA8 pixels through libpng's simplified API, passing on
 * libpng's message when a call fails.
 */
#include "tools/title/files/png_io.h"

#include <png.h>

#include <cstring>

namespace vesparo::render {

bool ReadPng(const std::filesystem::path& path, RgbaImage* image, std::string* error) {
  png_image png;
  // libpng needs the struct zeroed and its version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.string().c_str())) {
    *error = png.message;
    return false;
  }
  // Set after the header is read, since that read fills in the file's own format; this asks for
  // conversion to RGBA8.
  png.format = PNG_FORMAT_RGBA;
  // Checked before the buffer is allocated: 16384 × 16384 × 4 is 1 GiB, which still fits 32 bits.
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    *error = "image size outside 1..16384";
    return false;
  }
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->pixels.assign(PNG_IMAGE_SIZE(png), 0);
  // A row stride of 0 means packed rows. On failure *image has already been changed.
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    *error = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool EncodePng(int width, int height, const std::uint8_t* rgba, std::vector<std::uint8_t>* bytes, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  // Speed before the last few percent of size; the pixels are the same.
  png.flags = PNG_IMAGE_FLAG_FAST;
  // Compressed once, into a buffer of the largest size the image can take.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  bytes->resize(size);
  // size goes in as the buffer's capacity and comes back as the bytes written, hence the second
  // resize.
  if (!png_image_write_to_memory(&png, bytes->data(), &size, 0, rgba, 0, nullptr)) {
    *error = png.message;
    return false;
  }
  bytes->resize(size);
  return true;
}

}  // namespace vesparo::render
