// An animated WebP of every frame (libwebp), written whole or not at all.
#pragma once

#include <filesystem>

#include "tools/outputs/frame_source.h"

namespace vesparo::render {

bool WriteAnimatedWebp(const std::filesystem::path& target, int frameCount, double frameRate, int width, int height,
                       const FrameSource& frames, const ProgressReport& progress, std::string* error);

}  // namespace vesparo::render
