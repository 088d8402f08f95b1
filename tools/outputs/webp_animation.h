// An animated WebP of the frames given (libwebp), written whole or not at all.
#pragma once

#include <filesystem>
#include <memory>

#include "tools/outputs/output.h"

struct WebPAnimEncoder;
struct WebPPicture;

namespace vesparo::render {

class WebpAnimation final : public Output {
 public:
  explicit WebpAnimation(std::filesystem::path target);
  ~WebpAnimation() override;

  Status Begin(const OutputFormat& format) override;
  // Frame index is shown from index ÷ the frame rate seconds.
  Status Frame(int index, const std::vector<std::uint8_t>& rgba) override;
  Status Finish() override;
  void Abandon() override;

 private:
  struct EncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const;
  };
  struct PictureDeleter {
    void operator()(WebPPicture* picture) const;
  };

  std::filesystem::path m_target;
  OutputFormat m_format;
  std::unique_ptr<WebPAnimEncoder, EncoderDeleter> m_encoder;
  std::unique_ptr<WebPPicture, PictureDeleter> m_picture;
};

}  // namespace vesparo::render
