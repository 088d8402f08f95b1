/*
 * Collects RGBA frames in memory through libwebp's animation encoder and writes the finished file
 * in one go at the end. Begin makes the one encoder and the one picture that the frames share, so
 * it must succeed before Frame or Finish is called. Finish and Abandon both release them, and the
 * target is not touched before Finish.
 */
#include "tools/outputs/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "tools/outputs/output_file.h"

namespace vesparo::render {

namespace {

WebPConfig FrameConfig() {
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 0;
  config.quality = 85.0f;
  config.exact = 1;  // the colours under alpha 0 stay as given (see colour_bleed.h)
  return config;
}

}  // namespace

void WebpAnimation::EncoderDeleter::operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }

void WebpAnimation::PictureDeleter::operator()(WebPPicture* picture) const {
  // WebPPictureFree releases only the pixel buffers; the struct itself came from new and is
  // deleted separately.
  WebPPictureFree(picture);
  delete picture;
}

WebpAnimation::WebpAnimation(std::filesystem::path target) : m_target(std::move(target)) {}

WebpAnimation::~WebpAnimation() = default;

Status WebpAnimation::Begin(const OutputFormat& format) {
  Abandon();
  m_format = format;
  WebPAnimEncoderOptions encoderOptions;
  if (!WebPAnimEncoderOptionsInit(&encoderOptions)) return Failure::Failed("libwebp version mismatch");
  m_encoder.reset(WebPAnimEncoderNew(format.width, format.height, &encoderOptions));
  if (m_encoder == nullptr) return Failure::Failed("cannot start the WebP encoder");
  m_picture.reset(new WebPPicture);
  WebPPictureInit(m_picture.get());
  m_picture->width = format.width;
  m_picture->height = format.height;
  // Set before the allocation, which chooses between ARGB and YUV buffers by this flag.
  m_picture->use_argb = 1;
  if (WebPPictureAlloc(m_picture.get()) == 0) return Failure::Failed("out of memory for a WebP frame");
  return std::nullopt;
}

Status WebpAnimation::Frame(int index, const std::vector<std::uint8_t>& rgba) {
  if (WebPPictureImportRGBA(m_picture.get(), rgba.data(), m_format.width * 4) == 0)
    return Failure::Failed("out of memory for a WebP frame");
  // Milliseconds worked out from the index each time, so that rounding does not add up: at 30
  // frames a second, frames 1, 2 and 3 start at 33, 66 and 100.
  const int timestamp = static_cast<int>(index * 1000.0 / m_format.frameRate);
  const WebPConfig config = FrameConfig();
  if (!WebPAnimEncoderAdd(m_encoder.get(), m_picture.get(), timestamp, &config))
    return Failure::Failed(std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(m_encoder.get()));
  return std::nullopt;
}

Status WebpAnimation::Finish() {
  WebPData data;
  WebPDataInit(&data);
  Status failed;
  // A null frame closes the animation, and its timestamp gives the last frame its duration: 45
  // frames at 30 a second end at 1500 ms.
  if (!WebPAnimEncoderAdd(m_encoder.get(), nullptr, static_cast<int>(m_format.frameCount * 1000.0 / m_format.frameRate),
                          nullptr) ||
      !WebPAnimEncoderAssemble(m_encoder.get(), &data)) {
    failed = Failure::Failed(std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(m_encoder.get()));
  } else {
    std::string error;
    if (!WriteWholeFile(m_target, data.bytes, data.size, &error)) failed = Failure::Failed(error);
  }
  WebPDataClear(&data);
  // Only now, since the error text above is read from the encoder that this deletes.
  Abandon();
  return failed;
}

void WebpAnimation::Abandon() {
  m_picture.reset();
  m_encoder.reset();
}

}  // namespace vesparo::render
