// What the outputs draw from: a source of rendered frames and a report of progress.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/common/failure.h"

namespace vesparo::render {

// A frame of straight RGBA8 pixels (width × height × 4 bytes), owned by whoever drew it and valid
// until the next frame is asked for; or why it could not be drawn.
using DrawnFrame = Result<const std::vector<std::uint8_t>*>;
// Renders frame index over the title's background.
using FrameSource = std::function<DrawnFrame(int index)>;
// Told after every frame: frames done of frames total.
using ProgressReport = std::function<void(int done, int total)>;

}  // namespace vesparo::render
