// The still-image outputs: one PNG frame, a numbered series of PNG frames, a contact sheet of
// evenly spaced frames, and an animated WebP. Every file is written whole or not at all.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vesparo_render {

// Renders frame index into rgba (width × height × 4); false with the reason in *error.
using FrameSource = std::function<const std::vector<std::uint8_t>*(int index, std::string* error)>;
// Told after every frame: frames done of frames total.
using ProgressReport = std::function<void(int done, int total)>;

// A file name pattern with one printf-style number field, %d or %0Nd (N up to 9); "%%" is a
// literal percent sign. Anything else (other conversions, two fields) is not a pattern.
class FramePattern {
 public:
  static std::optional<FramePattern> Parse(const std::string& pattern);
  static bool LooksLikePattern(const std::string& name) { return name.find('%') != std::string::npos; }
  std::string Name(int index) const;

 private:
  std::string m_before, m_after;
  int m_width = 0;
};

bool WritePngFrame(const std::filesystem::path& target, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string* error);

bool WriteFrameSeries(const FramePattern& pattern, int frameCount, int width, int height, const FrameSource& frames,
                      const ProgressReport& progress, std::string* error);

// columns × rows frames spread evenly from the first to the last, each scaled down to at most
// cellWidth pixels wide.
bool WriteContactSheet(const std::filesystem::path& target, int columns, int rows, int cellWidth, int frameCount,
                       int width, int height, const FrameSource& frames, const ProgressReport& progress,
                       std::string* error);

bool WriteAnimatedWebp(const std::filesystem::path& target, int frameCount, double frameRate, int width, int height,
                       const FrameSource& frames, const ProgressReport& progress, std::string* error);

}  // namespace vesparo_render
