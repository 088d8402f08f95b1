// The fuzz targets' operator new and delete: a block of 128 KiB or more, which AddressSanitizer maps
// on its own and unmaps when it leaves its quarantine, is kept mapped once deleted and handed out
// again, from the next input on, for a request of the same rounded size. The kernel then no longer
// zeroes every page of each input's title surface and glyph buffer. Everything else goes to
// AddressSanitizer's own operators, renamed out of its runtime (fuzz/CMakeLists.txt).
//
// What an input sees does not change: a block handed out again holds what a fresh one holds (the
// sanitizer's fill byte over its first 4 KiB, zeros after), and the fuzzer's malloc and free hooks
// are called for it as the sanitizer calls them. What the sanitizer still sees: a kept block and the
// rounded tail beyond the size asked for are poisoned, so a use after delete or a write past the end
// is reported (as use-after-poison); a block is not handed out again in the input that deleted it; a
// mismatched or second delete goes to the sanitizer, which reports it; a block in use is held here
// only as an inverted address, so LeakSanitizer still reports it lost.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

extern "C" {
// AddressSanitizer's operators under the names fuzz/asan_operators.syms gives them.
void* vesparo_asan_new(std::size_t size);
void* vesparo_asan_new_nothrow(std::size_t size, const std::nothrow_t&) noexcept;
void* vesparo_asan_new_array(std::size_t size);
void* vesparo_asan_new_array_nothrow(std::size_t size, const std::nothrow_t&) noexcept;
void vesparo_asan_delete(void* p) noexcept;
void vesparo_asan_delete_nothrow(void* p, const std::nothrow_t&) noexcept;
void vesparo_asan_delete_aligned(void* p, std::align_val_t) noexcept;
void vesparo_asan_delete_aligned_nothrow(void* p, std::align_val_t, const std::nothrow_t&) noexcept;
void vesparo_asan_delete_sized(void* p, std::size_t) noexcept;
void vesparo_asan_delete_sized_aligned(void* p, std::size_t, std::align_val_t) noexcept;
void vesparo_asan_delete_array(void* p) noexcept;
void vesparo_asan_delete_array_nothrow(void* p, const std::nothrow_t&) noexcept;
void vesparo_asan_delete_array_aligned(void* p, std::align_val_t) noexcept;
void vesparo_asan_delete_array_aligned_nothrow(void* p, std::align_val_t, const std::nothrow_t&) noexcept;
void vesparo_asan_delete_array_sized(void* p, std::size_t) noexcept;
void vesparo_asan_delete_array_sized_aligned(void* p, std::size_t, std::align_val_t) noexcept;
void* vesparo_asan_new_aligned(std::size_t size, std::align_val_t alignment);
void* vesparo_asan_new_aligned_nothrow(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept;
void* vesparo_asan_new_array_aligned(std::size_t size, std::align_val_t alignment);
void* vesparo_asan_new_array_aligned_nothrow(std::size_t size, std::align_val_t alignment,
                                             const std::nothrow_t&) noexcept;

// The sanitizer's and the fuzzer's: linked with --wrap (fuzz/CMakeLists.txt).
using MallocHook = void (*)(const volatile void*, std::size_t);
using FreeHook = void (*)(const volatile void*);
int __real___sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
int __real_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
}

namespace {

constexpr std::size_t kSmallest = 128 * 1024;   // the sanitizer maps a block of this size or more on its own
constexpr std::size_t kLargest = 128u << 20;    // larger blocks are left to the sanitizer
constexpr std::size_t kKeptBytes = 256u << 20;  // bound on the bytes of the blocks kept while deleted
constexpr std::size_t kAlignment = 64 * 1024;   // the blocks' alignment, which tells most others apart at once
constexpr std::size_t kFillSize = 4096;         // the sanitizer's defaults: max_malloc_fill_size
constexpr unsigned char kFillByte = 0xbe;       // and malloc_fill_byte
constexpr std::size_t kBlocks = 512;

enum class Kind : std::uint8_t { kUnused, kScalar, kArray };

struct Block {
  // The address while kept; its complement while in use, so that this table is no reference to it.
  std::uintptr_t address = 0;
  std::size_t capacity = 0;
  std::size_t size = 0;
  std::uint64_t deletedInInput = 0;
  std::uint64_t deletedOrder = 0;
  Kind kind = Kind::kUnused;
  bool kept = false;
};

std::mutex g_mutex;
Block g_blocks[kBlocks];
std::size_t g_keptBytes = 0;
std::uint64_t g_input = 1;
std::uint64_t g_order = 0;

// The fuzzer's hooks, called through ours so that the sanitizer's own calls for an evicted block can
// be left out (an eviction is no free of the input's).
MallocHook g_fuzzerMalloc = nullptr;
FreeHook g_fuzzerFree = nullptr;
thread_local bool t_quiet = false;

void MallocThrough(const volatile void* p, std::size_t size) {
  if (!t_quiet && g_fuzzerMalloc != nullptr) g_fuzzerMalloc(p, size);
}
void FreeThrough(const volatile void* p) {
  if (!t_quiet && g_fuzzerFree != nullptr) g_fuzzerFree(p);
}

// Sizes rounded up to a quarter of their power of two, so that requests that differ a little share
// blocks; 0 for a size left to the sanitizer.
std::size_t Capacity(std::size_t size) {
  if (size < kSmallest || size > kLargest) return 0;
  const std::size_t step = std::bit_floor(size) / 4;
  return (size + step - 1) / step * step;
}

void* AsanNew(Kind kind, std::size_t size, bool nothrow) {
  if (kind == Kind::kArray)
    return nothrow ? vesparo_asan_new_array_nothrow(size, std::nothrow) : vesparo_asan_new_array(size);
  return nothrow ? vesparo_asan_new_nothrow(size, std::nothrow) : vesparo_asan_new(size);
}

void* AsanNewBlock(Kind kind, std::size_t capacity, bool nothrow) {
  constexpr std::align_val_t aligned{kAlignment};
  if (kind == Kind::kArray) {
    return nothrow ? vesparo_asan_new_array_aligned_nothrow(capacity, aligned, std::nothrow)
                   : vesparo_asan_new_array_aligned(capacity, aligned);
  }
  return nothrow ? vesparo_asan_new_aligned_nothrow(capacity, aligned, std::nothrow)
                 : vesparo_asan_new_aligned(capacity, aligned);
}

void AsanDeleteBlock(Kind kind, void* p) {
  if (kind == Kind::kArray) {
    vesparo_asan_delete_array_aligned(p, std::align_val_t{kAlignment});
  } else {
    vesparo_asan_delete_aligned(p, std::align_val_t{kAlignment});
  }
}

// A block of operator new's; zeroed, or holding what the sanitizer puts in a new block.
void* Allocate(Kind kind, std::size_t size, bool nothrow, bool zeroed = false) {
  const std::size_t capacity = Capacity(size);
  if (capacity == 0) {
    void* p = AsanNew(kind, size, nothrow);
    if (p != nullptr && zeroed) std::memset(p, 0, size);
    return p;
  }
  std::unique_lock lock(g_mutex);
  Block* reuse = nullptr;
  Block* unused = nullptr;
  for (Block& block : g_blocks) {
    if (block.kind == Kind::kUnused) {
      if (unused == nullptr) unused = &block;
    } else if (block.kept && block.kind == kind && block.capacity == capacity && block.deletedInInput < g_input &&
               (reuse == nullptr || block.deletedOrder < reuse->deletedOrder)) {
      reuse = &block;
    }
  }
  if (reuse != nullptr) {
    auto* p = reinterpret_cast<unsigned char*>(reuse->address);
    reuse->address = ~reuse->address;
    reuse->size = size;
    reuse->kept = false;
    g_keptBytes -= capacity;
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    lock.unlock();
    const std::size_t filled = zeroed ? 0 : std::min(size, kFillSize);
    std::memset(p, kFillByte, filled);
    std::memset(p + filled, 0, size - filled);
    MallocThrough(p, size);
    return p;
  }
  if (unused == nullptr) {
    lock.unlock();
    void* p = AsanNew(kind, size, nothrow);
    if (p != nullptr && zeroed) std::memset(p, 0, size);
    return p;
  }
  // A new block holds what the sanitizer gives any new block (its fill over the first 4 KiB of a
  // fresh mapping); the hooks see it from the sanitizer.
  auto* p = static_cast<unsigned char*>(AsanNewBlock(kind, capacity, nothrow));
  if (p == nullptr) return nullptr;
  *unused = Block{~reinterpret_cast<std::uintptr_t>(p), capacity, size, 0, 0, kind, false};
  ASAN_POISON_MEMORY_REGION(p + size, capacity - size);
  lock.unlock();
  if (zeroed) std::memset(p, 0, std::min(size, kFillSize));
  return p;
}

// What a delete does with a block of this table: true when the block was kept (a matching delete);
// false when the delete is the sanitizer's to make (not one of these blocks, or a mismatched or
// second delete, whose block is then given back to the sanitizer so that it reports the delete).
bool Release(void* pointer, Kind kind, std::size_t sizedAs, bool aligned) {
  const auto address = reinterpret_cast<std::uintptr_t>(pointer);
  if (address == 0 || address % kAlignment != 0) return false;
  std::unique_lock lock(g_mutex);
  Block* found = nullptr;
  for (Block& block : g_blocks) {
    if (block.kind != Kind::kUnused && (block.kept ? block.address : ~block.address) == address) {
      found = &block;
      break;
    }
  }
  if (found == nullptr) return false;
  if (found->kept || found->kind != kind || aligned || (sizedAs != 0 && sizedAs != found->size)) {
    // The sanitizer's block is as it was made (aligned, of the rounded size): a second delete frees
    // it here and lets the sanitizer see the delete again; a mismatched one is reported as made.
    const bool second = found->kept;
    if (second) g_keptBytes -= found->capacity;
    ASAN_UNPOISON_MEMORY_REGION(pointer, found->capacity);
    const Kind made = found->kind;
    *found = Block{};
    lock.unlock();
    if (second) {
      t_quiet = true;
      AsanDeleteBlock(made, pointer);
      t_quiet = false;
    }
    return false;
  }
  found->address = address;
  found->kept = true;
  found->deletedInInput = g_input;
  found->deletedOrder = ++g_order;
  g_keptBytes += found->capacity;
  ASAN_POISON_MEMORY_REGION(pointer, found->capacity);
  while (g_keptBytes > kKeptBytes) {
    Block* oldest = nullptr;
    for (Block& block : g_blocks) {
      if (block.kept && (oldest == nullptr || block.deletedOrder < oldest->deletedOrder)) oldest = &block;
    }
    g_keptBytes -= oldest->capacity;
    auto* evicted = reinterpret_cast<void*>(oldest->address);
    ASAN_UNPOISON_MEMORY_REGION(evicted, oldest->capacity);
    const Kind made = oldest->kind;
    *oldest = Block{};
    t_quiet = true;
    AsanDeleteBlock(made, evicted);
    t_quiet = false;
  }
  lock.unlock();
  FreeThrough(pointer);
  return true;
}

}  // namespace

extern "C" int __wrap___sanitizer_install_malloc_and_free_hooks(MallocHook malloc_hook, FreeHook free_hook) {
  g_fuzzerMalloc = malloc_hook;
  g_fuzzerFree = free_hook;
  return __real___sanitizer_install_malloc_and_free_hooks(MallocThrough, FreeThrough);
}

// Each input starts a new one: blocks deleted before it may be handed out again.
extern "C" int __wrap_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::lock_guard lock(g_mutex);
    ++g_input;
  }
  return __real_LLVMFuzzerTestOneInput(data, size);
}

// The software device's zeroed blocks in the fuzz build (refhost/zeroed_memory.cpp), which it would
// otherwise zero itself over the cache's fill; freed with operator delete.
extern "C" __attribute__((visibility("default"))) void* vesparo_fuzz_zeroed_new(std::size_t size) noexcept {
  return Allocate(Kind::kScalar, size, true, true);
}

void* operator new(std::size_t size) { return Allocate(Kind::kScalar, size, false); }
void* operator new[](std::size_t size) { return Allocate(Kind::kArray, size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(Kind::kScalar, size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(Kind::kArray, size, true); }

void operator delete(void* p) noexcept {
  if (!Release(p, Kind::kScalar, 0, false)) vesparo_asan_delete(p);
}
void operator delete(void* p, const std::nothrow_t& tag) noexcept {
  if (!Release(p, Kind::kScalar, 0, false)) vesparo_asan_delete_nothrow(p, tag);
}
void operator delete(void* p, std::size_t size) noexcept {
  if (!Release(p, Kind::kScalar, size, false)) vesparo_asan_delete_sized(p, size);
}
void operator delete(void* p, std::align_val_t alignment) noexcept {
  if (!Release(p, Kind::kScalar, 0, true)) vesparo_asan_delete_aligned(p, alignment);
}
void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  if (!Release(p, Kind::kScalar, 0, true)) vesparo_asan_delete_aligned_nothrow(p, alignment, tag);
}
void operator delete(void* p, std::size_t size, std::align_val_t alignment) noexcept {
  if (!Release(p, Kind::kScalar, size, true)) vesparo_asan_delete_sized_aligned(p, size, alignment);
}
void operator delete[](void* p) noexcept {
  if (!Release(p, Kind::kArray, 0, false)) vesparo_asan_delete_array(p);
}
void operator delete[](void* p, const std::nothrow_t& tag) noexcept {
  if (!Release(p, Kind::kArray, 0, false)) vesparo_asan_delete_array_nothrow(p, tag);
}
void operator delete[](void* p, std::size_t size) noexcept {
  if (!Release(p, Kind::kArray, size, false)) vesparo_asan_delete_array_sized(p, size);
}
void operator delete[](void* p, std::align_val_t alignment) noexcept {
  if (!Release(p, Kind::kArray, 0, true)) vesparo_asan_delete_array_aligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  if (!Release(p, Kind::kArray, 0, true)) vesparo_asan_delete_array_aligned_nothrow(p, alignment, tag);
}
void operator delete[](void* p, std::size_t size, std::align_val_t alignment) noexcept {
  if (!Release(p, Kind::kArray, size, true)) vesparo_asan_delete_array_sized_aligned(p, size, alignment);
}
