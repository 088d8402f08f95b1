/*
 * Keeps one composed glyph per character so that repeats are stamped instead of being drawn pass
 * by pass. Draw reuses an entry only while the bitmap matches the one it was composed from.
 */
#include "text/glyph_stamps.h"

#include <cstring>
#include <new>

namespace vesparo::text {

bool GlyphStamps::SameBitmap(const Entry& entry, const GlyphLevels& levels) {
  // The sizes are compared first, so memcmp never reads past the shorter buffer.
  return entry.blackBoxX == levels.blackBoxX && entry.blackBoxY == levels.blackBoxY &&
         entry.levels.size() == levels.size && std::memcmp(entry.levels.data(), levels.bytes, levels.size) == 0;
}

void GlyphStamps::Draw(const PixelTarget& target, WCHAR character, const GlyphLevels& levels, std::int64_t x0,
                       std::int64_t y0) {
  if (target.bits == nullptr || levels.bytes == nullptr) return;
  const auto found = m_entries.find(character);
  if (found != m_entries.end() && SameBitmap(found->second, levels)) {
    StampGlyphComposite(target, found->second.composite, x0, y0);
    return;
  }
  try {
    Entry entry;
    entry.levels.assign(levels.bytes, levels.bytes + levels.size);
    entry.blackBoxX = levels.blackBoxX;
    entry.blackBoxY = levels.blackBoxY;
    ComposeGlyphPasses(levels, m_style, &entry.composite);
    // A changed bitmap replaces the character's entry, and only after composing has succeeded, so
    // running out of memory there leaves the old entry intact.
    const Entry& kept = m_entries.insert_or_assign(character, std::move(entry)).first->second;
    StampGlyphComposite(target, kept.composite, x0, y0);
  } catch (const std::bad_alloc&) {
    // Without room for a composite the passes are drawn straight into the surface.
    DrawGlyphPasses(target, levels, x0, y0, m_style);
  }
}

}  // namespace vesparo::text
