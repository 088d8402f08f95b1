// The parts of a video rendered with --segment K/N joined into the one video, their packets copied
// (no frame is encoded again), written whole under the target's name or not at all; parts over a
// clip are joined with the clip's audio and other streams, copied whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/outputs/over_clip.h"

namespace vesparo::render {

// Joins target's parts 0 to parts - 1 (SegmentPath) into target; container is ffmpeg's name for
// its kind. Bad input when a part is missing; failed when ffmpeg fails.
Status JoinSegments(const std::filesystem::path& target, const std::string& container, int parts,
                    const std::string& ffmpeg);

// Joins the parts over job's clip into job.video.target, with what the clip brings beside its
// picture (ClipJoinArguments). Bad input when a part is missing; failed when ffmpeg fails.
Status JoinSegmentsOverClip(const std::vector<std::filesystem::path>& parts, const OverClipJob& job);

}  // namespace vesparo::render
