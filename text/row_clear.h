// The title surface's one clear, done a band of rows at a time just before the glyphs first reach
// them. Every byte is zero before any glyph is drawn over it and no row is cleared twice, so the
// bytes are those of one clear up front; but the rows are still in the cache when the glyphs are
// stamped, and a new surface's pages are first touched band by band instead of in one sweep.
#pragma once

#include <cstdint>

namespace vesparo::text {

class RowClear {
 public:
  // rows rows of pitch bytes from bits; bits null or no rows: nothing to clear.
  RowClear(std::uint8_t* bits, std::int64_t pitch, std::int64_t rows);
  RowClear(const RowClear&) = delete;
  RowClear& operator=(const RowClear&) = delete;
  // Clears each row above end (cut to the surface) that is not cleared yet.
  void Through(std::int64_t end);
  // Clears every row left.
  void Finish() { Through(m_rows); }

 private:
  std::uint8_t* m_bits;
  std::int64_t m_pitch;
  std::int64_t m_rows;
  std::int64_t m_cleared = 0;  // rows [0, m_cleared) are cleared
};

}  // namespace vesparo::text
