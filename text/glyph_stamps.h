// The glyphs of one title drawn by stamping: the first occurrence of a glyph composes its passes
// (GlyphComposite) and every later one with the same bitmap stamps that composite, so a title's
// repeated letters cost one composition each. The bytes are those of DrawGlyphPasses.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/win32_types.h"
#include "text/glyph_passes.h"

namespace vesparo::text {

class GlyphStamps {
 public:
  explicit GlyphStamps(const GlyphStyle& style) : m_style(style) {}

  // Draws the glyph of character, whose bitmap is levels, with its top-left pixel at (x0, y0).
  void Draw(const PixelTarget& target, WCHAR character, const GlyphLevels& levels, std::int64_t x0, std::int64_t y0);

 private:
  struct Entry {
    std::vector<std::uint8_t> levels;  // the bitmap the composite was made from
    UINT blackBoxX = 0, blackBoxY = 0;
    GlyphComposite composite;
  };

  static bool SameBitmap(const Entry& entry, const GlyphLevels& levels);

  GlyphStyle m_style;
  std::unordered_map<WCHAR, Entry> m_entries;
};

}  // namespace vesparo::text
