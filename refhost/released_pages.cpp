/*
 * Holds at most one block behind a mutex: Keep replaces it, and Take gives it up on an exact size
 * match.
 */
#include "refhost/released_pages.h"

#include <utility>

namespace vesparo::refhost {

ZeroedBytes ReleasedPages::Take(std::size_t size) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (m_block == nullptr || m_block.get_deleter().size != size) return ZeroedBytes(nullptr, ZeroedFree{0});
  return std::move(m_block);
}

void ReleasedPages::Keep(ZeroedBytes block) {
  if (block == nullptr || block.get_deleter().size == 0) return;
  // Declared outside the locked scope so that the old block is freed after the mutex is released.
  ZeroedBytes replaced(nullptr, ZeroedFree{0});
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    replaced = std::exchange(m_block, std::move(block));
  }
}

}  // namespace vesparo::refhost
