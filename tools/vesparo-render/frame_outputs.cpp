/*
 * Turns rendered frames into files: single or numbered PNGs, a contact sheet, or an animated WebP.
 * Each writer of several frames pulls them one at a time from the FrameSource, reports progress
 * after each and stops at the first failure, with null from the source meaning that it failed. The
 * contact sheet and the animation are collected in memory and reach the disk only after the last
 * frame, whereas a series writes each frame as it comes.
 */
#include "tools/vesparo-render/frame_outputs.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>

#include "tools/vesparo-render/output_file.h"
#include "tools/vesparo-render/png_io.h"

namespace vesparo_render {

// Literal text goes to m_before until the number field is found and to m_after from then on:
// "shot%03d.png" splits into "shot", width 3 and ".png".
std::optional<FramePattern> FramePattern::Parse(const std::string& pattern) {
  FramePattern result;
  bool haveField = false;
  std::string* part = &result.m_before;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      *part += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      *part += '%';
      ++i;
      continue;
    }
    if (haveField) return std::nullopt;
    std::size_t j = i + 1;
    int width = 0;
    // A width needs the leading zero and exactly one digit from 1 to 9, so "%5d", "%0d" and
    // "%012d" are all refused.
    if (j < pattern.size() && pattern[j] == '0') {
      ++j;
      if (j >= pattern.size() || pattern[j] < '1' || pattern[j] > '9') return std::nullopt;
      width = pattern[j++] - '0';
    }
    if (j >= pattern.size() || pattern[j] != 'd') return std::nullopt;
    result.m_width = width;
    haveField = true;
    part = &result.m_after;
    // j stands on the 'd'; the loop's own increment steps past it.
    i = j;
  }
  if (!haveField) return std::nullopt;
  return result;
}

std::string FramePattern::Name(int index) const {
  std::string number = std::to_string(index);
  // Numbers are padded but never cut: with width 3, 7 becomes "007" and 1234 stays "1234".
  if (static_cast<int>(number.size()) < m_width) number.insert(0, static_cast<std::size_t>(m_width) - number.size(), '0');
  return m_before + number + m_after;
}

bool WritePngFrame(const std::filesystem::path& target, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string* error) {
  std::vector<std::uint8_t> bytes;
  // Encoding finishes in memory first, so a failure here leaves the target untouched.
  if (!EncodePng(width, height, rgba.data(), &bytes, error)) return false;
  return WriteWholeFile(target, bytes.data(), bytes.size(), error);
}

bool WriteFrameSeries(const FramePattern& pattern, int frameCount, int width, int height, const FrameSource& frames,
                      const ProgressReport& progress, std::string* error) {
  // Frames written before a failure stay on disk.
  for (int i = 0; i < frameCount; ++i) {
    const std::vector<std::uint8_t>* rgba = frames(i, error);
    if (rgba == nullptr || !WritePngFrame(pattern.Name(i), width, height, *rgba, error)) return false;
    progress(i + 1, frameCount);
  }
  return true;
}

bool WriteContactSheet(const std::filesystem::path& target, int columns, int rows, int cellWidth, int frameCount,
                       int width, int height, const FrameSource& frames, const ProgressReport& progress,
                       std::string* error) {
  // A whole-number reduction: each cell pixel averages factor × factor frame pixels.
  const int factor = cellWidth > 0 && width > cellWidth ? (width + cellWidth - 1) / cellWidth : 1;
  // The division drops the remainder, so every block averaged below lies wholly inside the frame:
  // 1080 rows at factor 7 give 154 cell rows, which read rows 0 to 1077.
  const int cellW = width / factor, cellH = height / factor;
  constexpr int kGap = 4;
  const int sheetW = columns * cellW + (columns + 1) * kGap;
  const int sheetH = rows * cellH + (rows + 1) * kGap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetW) * static_cast<std::size_t>(sheetH) * 4, 0);
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  const int cells = columns * rows;
  for (int cell = 0; cell < cells; ++cell) {
    // Spreads the cells from frame 0 to frameCount - 1: 5 cells over 81 frames take 0, 20, 40, 60
    // and 80. One cell alone takes frame 0, as cells - 1 would be a zero divisor.
    const int index = cells == 1 ? 0 : static_cast<int>(static_cast<long long>(cell) * (frameCount - 1) / (cells - 1));
    const std::vector<std::uint8_t>* rgba = frames(index, error);
    if (rgba == nullptr) return false;
    // The extra kGap puts a border before the first column; with the columns + 1 gaps counted in
    // sheetW, the last column gets one after it too.
    const int originX = kGap + (cell % columns) * (cellW + kGap);
    const int originY = kGap + (cell / columns) * (cellH + kGap);
    for (int y = 0; y < cellH; ++y) {
      for (int x = 0; x < cellW; ++x) {
        unsigned sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx) {
            const std::uint8_t* p =
                rgba->data() + (static_cast<std::size_t>(y * factor + dy) * width + (x * factor + dx)) * 4;
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
          }
        std::uint8_t* out = sheet.data() + (static_cast<std::size_t>(originY + y) * sheetW + (originX + x)) * 4;
        // Half the count is added before dividing so that the average is rounded instead of cut.
        const unsigned count = static_cast<unsigned>(factor * factor);
        for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
      }
    }
    progress(cell + 1, cells);
  }
  return WritePngFrame(target, sheetW, sheetH, sheet, error);
}

bool WriteAnimatedWebp(const std::filesystem::path& target, int frameCount, double frameRate, int width, int height,
                       const FrameSource& frames, const ProgressReport& progress, std::string* error) {
  WebPAnimEncoderOptions encoderOptions;
  // The initialiser fails when the library's interface differs from that of the headers compiled
  // against.
  if (!WebPAnimEncoderOptionsInit(&encoderOptions)) {
    *error = "libwebp version mismatch";
    return false;
  }
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &encoderOptions);
  if (encoder == nullptr) {
    *error = "cannot start the WebP encoder";
    return false;
  }
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 0;
  config.quality = 85.0f;
  WebPPicture picture;
  WebPPictureInit(&picture);
  picture.width = width;
  picture.height = height;
  // Must be set before the allocation, which uses it to choose between ARGB and YUV buffers.
  picture.use_argb = 1;
  // From here on failures only clear ok, so that control always reaches the three release calls at
  // the end.
  bool ok = WebPPictureAlloc(&picture) != 0;
  if (!ok) *error = "out of memory for a WebP frame";
  for (int i = 0; ok && i < frameCount; ++i) {
    const std::vector<std::uint8_t>* rgba = frames(i, error);
    ok = rgba != nullptr && WebPPictureImportRGBA(&picture, rgba->data(), width * 4) != 0;
    // Computed from the index and not summed up, so rounding does not build up: at 30 frames per
    // second the times are 0, 33, 66 and 100 ms.
    const int timestamp = static_cast<int>(i * 1000.0 / frameRate);
    if (ok && !WebPAnimEncoderAdd(encoder, &picture, timestamp, &config)) {
      *error = std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder);
      ok = false;
    }
    if (ok) progress(i + 1, frameCount);
  }
  WebPData data;
  WebPDataInit(&data);
  if (ok) {
    // The null frame marks the end of the animation and so gives the last frame its duration: 60
    // frames at 30 per second end at 2000 ms.
    ok = WebPAnimEncoderAdd(encoder, nullptr, static_cast<int>(frameCount * 1000.0 / frameRate), nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data);
    if (!ok) *error = std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder);
  }
  if (ok) ok = WriteWholeFile(target, data.bytes, data.size, error);
  // Initialising data above makes this call valid even when nothing was assembled; the bytes must
  // already be written by now.
  WebPDataClear(&data);
  WebPPictureFree(&picture);
  WebPAnimEncoderDelete(encoder);
  return ok;
}

}  // namespace vesparo_render
