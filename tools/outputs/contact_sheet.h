// A contact sheet: evenly spaced frames of the effect, scaled down, in one PNG.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/outputs/frame_source.h"

namespace vesparo::render {

// columns × rows frames spread evenly from the first to the last, each scaled down to at most
// cellWidth pixels wide.
bool WriteContactSheet(const std::filesystem::path& target, int columns, int rows, int cellWidth, int frameCount,
                       int width, int height, const FrameSource& frames, const ProgressReport& progress,
                       std::string* error);

// The same with the frames chosen by the caller: indices.size() must be columns × rows.
bool WriteContactSheet(const std::filesystem::path& target, int columns, int rows, int cellWidth,
                       const std::vector<int>& indices, int width, int height, const FrameSource& frames,
                       const ProgressReport& progress, std::string* error);

}  // namespace vesparo::render
