#include "refhost/zeroed_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace vesparo::refhost {

namespace {
// Below this calloc is as good: the allocator's reused blocks are small to clear.
constexpr std::size_t kPageBlock = std::size_t{1} << 20;
}  // namespace

#if defined(VESPARO_FUZZ_ALLOCATOR)
// The fuzz build takes every block from operator new, whose large blocks the fuzz targets keep
// mapped from one input to the next (fuzz/large_block_cache.cpp), and zeroes it itself; the blocks
// the page allocator would give are still the ones a device keeps (a non-zero size).
ZeroedBytes AllocateZeroed(std::size_t size) {
  auto* bytes = static_cast<std::byte*>(::operator new(size, std::nothrow));
  if (bytes != nullptr) std::memset(bytes, 0, size);
  return ZeroedBytes(bytes, ZeroedFree{size < kPageBlock ? 0 : size});
}

void ZeroedFree::operator()(std::byte* bytes) const { ::operator delete(bytes); }
#else
ZeroedBytes AllocateZeroed(std::size_t size) {
  if (size < kPageBlock) return ZeroedBytes(static_cast<std::byte*>(std::calloc(size, 1)), ZeroedFree{0});
#if defined(_WIN32)
  void* pages = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  return ZeroedBytes(static_cast<std::byte*>(pages), ZeroedFree{size});
#else
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return ZeroedBytes(nullptr, ZeroedFree{0});
  // Large pages where the system offers them: a few faults instead of one per 4 KB.
  madvise(pages, size, MADV_HUGEPAGE);
  return ZeroedBytes(static_cast<std::byte*>(pages), ZeroedFree{size});
#endif
}

void ZeroedFree::operator()(std::byte* bytes) const {
  if (size == 0) {
    std::free(bytes);
    return;
  }
#if defined(_WIN32)
  VirtualFree(bytes, 0, MEM_RELEASE);
#else
  munmap(bytes, size);
#endif
}
#endif

}  // namespace vesparo::refhost
