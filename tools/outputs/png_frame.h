// One frame as a PNG file, written whole or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "tools/common/failure.h"
#include "tools/outputs/output.h"

namespace vesparo::render {

// width × height straight RGBA pixels encoded and written to target.
Status WritePngFrame(const std::filesystem::path& target, int width, int height, const std::vector<std::uint8_t>& rgba);

// The output of a single frame: it takes one frame and writes it on Finish.
class PngFrame final : public Output {
 public:
  explicit PngFrame(std::filesystem::path target) : m_target(std::move(target)) {}

  Status Begin(const OutputFormat& format) override;
  Status Frame(int index, const std::vector<std::uint8_t>& rgba) override;
  Status Finish() override;
  void Abandon() override { m_bytes.reset(); }

 private:
  std::filesystem::path m_target;
  OutputFormat m_format;
  std::optional<std::vector<std::uint8_t>> m_bytes;  // the frame, encoded
};

}  // namespace vesparo::render
