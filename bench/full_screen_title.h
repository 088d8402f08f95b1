// The full-screen title that the text benchmarks share: a 1920 x 1080 output drawn at scale 2.0,
// 24 lines of 60 characters of "DejaVu Sans" at 84 surface pixels, outline and shadow. Variant 0
// is the base text; every other variant shuffles each line's characters differently, so that a
// new variant is a changed text made of the same glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesparo::bench {

constexpr int kTitleLines = 24;
constexpr int kTitleCharacters = 60;
constexpr int kTitleFontHeight = 84;  // surface pixels: the cell height
constexpr int kTitleMarginX = 40;
constexpr int kTitleMarginY = 20;
inline const char* const kTitleFace = "DejaVu Sans";

// The lines of one variant of the title, as ASCII.
inline std::vector<std::string> TitleLines(std::uint32_t variant) {
  static const std::string kBase = "Sphinx of black quartz, judge my vow: 0123456789 (credits) ";
  std::vector<std::string> lines;
  for (int line = 0; line < kTitleLines; ++line) {
    std::string text;
    for (int k = 0; k < kTitleCharacters; ++k) text += kBase[static_cast<std::size_t>((k + line) % 59)];
    if (variant != 0) {
      // Fisher-Yates with a small linear congruential generator seeded by variant and line.
      std::uint32_t state = variant * 2654435761u ^ static_cast<std::uint32_t>(line) * 40503u;
      for (std::size_t i = text.size() - 1; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        std::swap(text[i], text[(state >> 8) % (i + 1)]);
      }
    }
    lines.push_back(text);
  }
  return lines;
}

}  // namespace vesparo::bench
