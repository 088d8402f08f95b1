// Memory that arrives zeroed without a fill of ours: large blocks come straight from the system's
// page allocator (whose pages are zero on first touch), small ones from calloc. A title surface
// is then written once, by the rasteriser's own clear, not also by the device. (The fuzz build
// takes them from operator new and zeroes them, see zeroed_memory.cpp.)
#pragma once

#include <cstddef>
#include <memory>

namespace vesparo::refhost {

struct ZeroedFree {
  std::size_t size = 0;
  void operator()(std::byte* bytes) const;
};
using ZeroedBytes = std::unique_ptr<std::byte[], ZeroedFree>;

// size zeroed bytes, or null when they cannot be had.
ZeroedBytes AllocateZeroed(std::size_t size);

}  // namespace vesparo::refhost
