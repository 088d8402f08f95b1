// The golden scenes: a table of effects and moments of one title at 320 × 180, 2 seconds at 20
// frames per second. The golden frames draw them from a title file through the software renderer;
// the Windows build draws the same documents, built here without the file reader, through both
// reference hosts.
#pragma once

#include <string>
#include <vector>

#include "tools/title/title_track.h"

namespace vesparo::test_support {

inline constexpr int kGoldenWidth = 320;
inline constexpr int kGoldenHeight = 180;
inline constexpr int kGoldenFrameRate = 20;

struct GoldenScene {
  const char* name;    // the golden's name before the time
  const char* effect;  // the title file's effect name; null for effect type 0
  int milliseconds;
  bool grow = false;
  const char* turn = nullptr;  // the reveal's turn axis, "x", "y" or "z"
  bool spin = false;
};

// Each effect at a moment that shows its motion or its shape; in-effects early, out-effects late.
const std::vector<GoldenScene>& GoldenScenes();

// The scene's golden name, e.g. "fade-0100".
std::string GoldenName(const GoldenScene& scene);
// The same as an identifier (gtest's parameter names): "fade_0100".
std::string GoldenTestName(const GoldenScene& scene);
// The frame of the scene's time.
int GoldenFrameIndex(const GoldenScene& scene);

// The scene as a title file.
std::string GoldenTitleFile(const GoldenScene& scene);
// What that file describes (a track of its one title), built directly.
vesparo::render::TitleTrack GoldenTitle(const GoldenScene& scene);

}  // namespace vesparo::test_support
