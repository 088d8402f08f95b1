#include "tools/outputs/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include "tools/outputs/output_file.h"

namespace vesparo::render {

bool WriteAnimatedWebp(const std::filesystem::path& target, int frameCount, double frameRate, int width, int height,
                       const FrameSource& frames, const ProgressReport& progress, std::string* error) {
  WebPAnimEncoderOptions encoderOptions;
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
  config.exact = 1;  // the colours under alpha 0 stay as given (see colour_bleed.h)
  WebPPicture picture;
  WebPPictureInit(&picture);
  picture.width = width;
  picture.height = height;
  picture.use_argb = 1;
  bool ok = WebPPictureAlloc(&picture) != 0;
  if (!ok) *error = "out of memory for a WebP frame";
  for (int i = 0; ok && i < frameCount; ++i) {
    const std::vector<std::uint8_t>* rgba = frames(i, error);
    ok = rgba != nullptr && WebPPictureImportRGBA(&picture, rgba->data(), width * 4) != 0;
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
    ok = WebPAnimEncoderAdd(encoder, nullptr, static_cast<int>(frameCount * 1000.0 / frameRate), nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data);
    if (!ok) *error = std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder);
  }
  if (ok) ok = WriteWholeFile(target, data.bytes, data.size, error);
  WebPDataClear(&data);
  WebPPictureFree(&picture);
  WebPAnimEncoderDelete(encoder);
  return ok;
}

}  // namespace vesparo::render
