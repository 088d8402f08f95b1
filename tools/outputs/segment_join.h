// The parts of a video rendered with --segment K/N joined into the one video, their packets copied
// (no frame is encoded again), written whole under the target's name or not at all.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"

namespace vesparo::render {

// Joins target's parts 0 to parts - 1 (SegmentPath) into target; container is ffmpeg's name for
// its kind. Bad input when a part is missing; failed when ffmpeg fails.
Status JoinSegments(const std::filesystem::path& target, const std::string& container, int parts,
                    const std::string& ffmpeg);

}  // namespace vesparo::render
