/*
 * Encodes RGBA pixels to PNG in memory and writes the bytes to a file, in one call or as an Output
 * of one frame. PngFrame expects Begin, Frame and Finish in that order: Frame encodes at once into
 * m_bytes, and only Finish writes to the target, so a failed encoding never reaches it. A filled
 * m_bytes is also the mark that a frame was given.
 */
#include "tools/outputs/png_frame.h"

#include <string>

#include "tools/outputs/output_file.h"
#include "tools/title/files/png_io.h"

namespace vesparo::render {

namespace {

Result<std::vector<std::uint8_t>> EncodedPng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!EncodePng(width, height, rgba.data(), &bytes, &error)) return Failure::Failed(error);
  return bytes;
}

Status WriteBytes(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (!WriteWholeFile(target, bytes.data(), bytes.size(), &error)) return Failure::Failed(error);
  return std::nullopt;
}

}  // namespace

Status WritePngFrame(const std::filesystem::path& target, int width, int height,
                     const std::vector<std::uint8_t>& rgba) {
  const Result<std::vector<std::uint8_t>> bytes = EncodedPng(width, height, rgba);
  if (!bytes) return bytes.Error();
  return WriteBytes(target, *bytes);
}

Status PngFrame::Begin(const OutputFormat& format) {
  if (format.frameCount != 1)
    return Failure::BadInput("a PNG frame takes one frame, not " + std::to_string(format.frameCount));
  m_format = format;
  // A frame left from an earlier run would make Frame refuse the new one.
  m_bytes.reset();
  return std::nullopt;
}

Status PngFrame::Frame(int, const std::vector<std::uint8_t>& rgba) {
  if (m_bytes) return Failure::BadInput("a PNG frame takes one frame");
  Result<std::vector<std::uint8_t>> bytes = EncodedPng(m_format.width, m_format.height, rgba);
  if (!bytes) return bytes.Error();
  m_bytes = std::move(bytes).Value();
  return std::nullopt;
}

Status PngFrame::Finish() {
  if (!m_bytes) return Failure::BadInput("a PNG frame was given no frame");
  const Status written = WriteBytes(m_target, *m_bytes);
  // Dropped whether or not the write succeeded, so a second Finish reports that no frame was
  // given.
  m_bytes.reset();
  return written;
}

}  // namespace vesparo::render
