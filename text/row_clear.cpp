/*
 * Zeroes rows from the top down and remembers how far it got, so each request does only what is
 * missing.
 */
#include "text/row_clear.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vesparo::text {

RowClear::RowClear(std::uint8_t* bits, std::int64_t pitch, std::int64_t rows)
    : m_bits(bits), m_pitch(pitch), m_rows(bits != nullptr && pitch > 0 ? std::max<std::int64_t>(rows, 0) : 0) {}

void RowClear::Through(std::int64_t end) {
  end = std::min(end, m_rows);
  if (end <= m_cleared) return;
  // With 4 rows cleared, an end of 7 zeroes rows 4 to 6.
  std::memset(m_bits + m_cleared * m_pitch, 0, static_cast<std::size_t>((end - m_cleared) * m_pitch));
  m_cleared = end;
}

}  // namespace vesparo::text
