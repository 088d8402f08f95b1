// PNG images in and out (libpng), as straight RGBA8 rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vesparo::render {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4 bytes, R G B A
};

// Reads any PNG as RGBA8; false with a reason in *error.
bool ReadPng(const std::filesystem::path& path, RgbaImage* image, std::string* error);

// Encodes RGBA8 rows as a PNG file's bytes; false with a reason in *error.
bool EncodePng(int width, int height, const std::uint8_t* rgba, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace vesparo::render
