// What the outputs draw from: a source of rendered frames and a report of progress.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesparo::render {

// Renders frame index into rgba (width × height × 4); false with the reason in *error.
using FrameSource = std::function<const std::vector<std::uint8_t>*(int index, std::string* error)>;
// Told after every frame: frames done of frames total.
using ProgressReport = std::function<void(int done, int total)>;

}  // namespace vesparo::render
