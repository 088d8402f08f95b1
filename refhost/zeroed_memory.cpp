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
#if defined(VESPARO_FUZZ_ALLOCATOR)
// Up to this the fuzz build takes its blocks from operator new (see AllocateZeroed).
constexpr std::size_t kNewBlockLimit = std::size_t{128} << 20;
#endif
}  // namespace

#if defined(VESPARO_FUZZ_ALLOCATOR)
// The fuzz targets' large-block cache, where the program has one: a block of operator new's, zeroed.
extern "C" void* vesparo_fuzz_zeroed_new(std::size_t size) noexcept __attribute__((weak));
#endif

namespace {

// size bytes of the system's zeroed pages, or null.
void* MapPages(std::size_t size) {
#if defined(_WIN32)
  return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#else
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  // Large pages where the system offers them: a few faults instead of one per 4 KB.
  madvise(pages, size, MADV_HUGEPAGE);
  return pages;
#endif
}

void UnmapPages(void* pages, std::size_t size) {
#if defined(_WIN32)
  (void)size;
  VirtualFree(pages, 0, MEM_RELEASE);
#else
  munmap(pages, size);
#endif
}
}  // namespace

ZeroedBytes AllocateZeroed(std::size_t size) {
#if defined(VESPARO_FUZZ_ALLOCATOR)
  // The fuzz build takes all but the largest blocks from operator new, whose large blocks the fuzz
  // targets keep mapped from one input to the next (fuzz/large_block_cache.cpp, up to the same
  // 128 MiB) and hand out zeroed; elsewhere (the tools of the fuzz build) they are zeroed here.
  // Those the page allocator would give keep their non-zero size, so a device keeps the same blocks
  // as elsewhere.
  if (size <= kNewBlockLimit) {
    std::byte* bytes = nullptr;
    if (vesparo_fuzz_zeroed_new != nullptr) {
      bytes = static_cast<std::byte*>(vesparo_fuzz_zeroed_new(size));
    } else {
      bytes = static_cast<std::byte*>(::operator new(size, std::nothrow));
      if (bytes != nullptr) std::memset(bytes, 0, size);
    }
    return ZeroedBytes(bytes, ZeroedFree{size < kPageBlock ? 0 : size});
  }
#else
  if (size < kPageBlock) return ZeroedBytes(static_cast<std::byte*>(std::calloc(size, 1)), ZeroedFree{0});
#endif
  void* pages = MapPages(size);
  return ZeroedBytes(static_cast<std::byte*>(pages), ZeroedFree{pages != nullptr ? size : 0});
}

void ZeroedFree::operator()(std::byte* bytes) const {
#if defined(VESPARO_FUZZ_ALLOCATOR)
  if (size <= kNewBlockLimit) {
    ::operator delete(bytes);
    return;
  }
#else
  if (size == 0) {
    std::free(bytes);
    return;
  }
#endif
  UnmapPages(bytes, size);
}

}  // namespace vesparo::refhost
