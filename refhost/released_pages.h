// The pages of the last large surface a device released, kept for its next surface of the same
// size. They are mapped and touched already, so writing them costs no page faults and no zeroing
// by the system; but they hold the old pixels, so a surface made from them is zeroed on its first
// access unless that access is a lock of the whole surface that discards its contents
// (D3DLOCK_DISCARD: the caller writes every byte, as the title rasteriser's clear does).
#pragma once

#include <cstddef>
#include <mutex>

#include "refhost/zeroed_memory.h"

namespace vesparo::refhost {

class ReleasedPages {
 public:
  // The kept block if it has size bytes (taken from the keeper), else null.
  ZeroedBytes Take(std::size_t size);
  // Keeps block in place of the one kept before; a block not from the page allocator is freed.
  void Keep(ZeroedBytes block);

 private:
  std::mutex m_mutex;
  ZeroedBytes m_block;
};

}  // namespace vesparo::refhost
