// PNG outputs: one frame, or a numbered series of frames, each file written whole or not at all.
#pragma once

#include <filesystem>

#include "tools/outputs/file_name_pattern.h"
#include "tools/outputs/frame_source.h"

namespace vesparo::render {

bool WritePngFrame(const std::filesystem::path& target, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string* error);

bool WriteFrameSeries(const FileNamePattern& pattern, int frameCount, int width, int height, const FrameSource& frames,
                      const ProgressReport& progress, std::string* error);

}  // namespace vesparo::render
