// A title drawn over a clip: ffmpeg decodes the clip into raw frames on a pipe, the title is drawn
// over the frames of its span, every other frame passes through byte for byte, and a second ffmpeg
// encodes the frames with the clip's audio into a temporary file beside the target, which is
// renamed onto the target only when both have succeeded. A 4:2:0 clip written as 4:2:0 goes over
// the pipes in its own yuv420p, and only what the title draws is converted through RGB; any other
// clip goes as RGBA, converted by ffmpeg both ways.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/media/video_encoding.h"
#include "tools/outputs/frame_source.h"

namespace vesparo::render {

struct OverClipJob {
  std::string ffmpeg = "ffmpeg";
  std::filesystem::path clip;
  int width = 0, height = 0;  // the frames' size; the clip is scaled when it differs (scale set)
  bool scale = false;
  std::string rate;                       // frames per second as a fraction, e.g. "30000/1001"
  std::string container;                  // ffmpeg's name for the output's container
  std::optional<std::string> audioCodec;  // the clip's audio, if it has any
  int firstTitleFrame = 0;                // the span of frames the title is drawn over
  int titleFrames = 0;
  int expectedFrames = 0;  // for the progress bar; 0 when unknown
  VideoEncoding encoding;
  ColourTags colours{"", "", "", ""};  // the clip's: its frames are converted and tagged with them
  bool yuv420 = false;                 // the frames go over the pipes as yuv420p (see PassesYuv420)
};

// Whether a clip's frames can go over the pipes as they are: yuv420p of even size, not scaled, into
// an encoder that writes yuv420p.
bool PassesYuv420(const std::string& clipPixelFormat, int width, int height, bool scale, const VideoEncoding& encoding);

// Draws the title's frame titleIndex over a clip frame (width × height × 4 bytes, RGBA); returns the
// frame drawn (the same size), or null with the failure in *error.
using TitleOverlay = std::function<const std::vector<std::uint8_t>*(
    int titleIndex, const std::vector<std::uint8_t>& under, std::string* error)>;
// Asked before every frame; a non-empty answer stops the run with it as the failure.
using StopCheck = std::function<std::string()>;

std::vector<std::string> ClipDecoderArguments(const OverClipJob& job);
std::vector<std::string> ClipEncoderArguments(const OverClipJob& job, const std::filesystem::path& output);

bool WriteOverClip(const std::filesystem::path& target, const OverClipJob& job, const TitleOverlay& overlay,
                   const StopCheck& stop, const ProgressReport& progress, std::string* error);

}  // namespace vesparo::render
