// Faults the large-block cache must leave the sanitizers to report, and what it must keep as a fresh
// block would be. Linked as a fuzz target; each input names one step, and scripts/test runs them
// (fuzz/check_large_block_cache.sh) and looks for the report each one must give.
//   keep      a block is deleted and kept; another of the same size in the same input is a new one
//   reuse     (after keep) the kept block comes back and holds what a fresh block holds (a zeroed
//             block, fresh in keep and handed out again here, is zeroed both times)
//   tail      a write one byte past the size asked for, inside the rounded block
//   deleted   a read from a kept block after its delete
//   twice     a second delete
//   array     new[] with delete
//   malloc    malloc with delete
//   free      new[] with free
//   sized     a sized delete of another size
//   stored    a small block lost but for a pointer left in a large block deleted since
//   leaked    (after keep) the kept block handed out again and lost
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

// The sized delete, which clang 14 declares only with -fsized-deallocation.
void operator delete(void* p, std::size_t size) noexcept;
// The cache's zeroed blocks, for the software device.
extern "C" void* vesparo_fuzz_zeroed_new(std::size_t size) noexcept;

namespace {

constexpr std::size_t kSize = 300000;  // above the cache's 128 KiB, not a multiple of its rounding
// The kept block's address, inverted so that LeakSanitizer does not take it for a reference.
std::uintptr_t g_kept = 0;

// Calls of the operators themselves, which the compiler may not leave out as it may a new-expression.
unsigned char* NewArray(std::size_t size) { return static_cast<unsigned char*>(::operator new[](size)); }
void DeleteArray(unsigned char* p) { ::operator delete[](p); }
bool IsKept(const unsigned char* p) { return reinterpret_cast<std::uintptr_t>(p) == ~g_kept; }

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "large block cache check failed: %s\n", what);
  std::abort();
}

// What a block fresh from the sanitizer holds: its fill byte over the first 4 KiB, zeros after.
bool HoldsWhatAFreshBlockHolds(const unsigned char* p, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] != (i < 4096 ? 0xbe : 0)) return false;
  }
  return true;
}

// A zeroed block, kept and handed out again as the others are, is zeroed each time.
void ZeroedBlockIsZeroed() {
  auto* p = static_cast<unsigned char*>(vesparo_fuzz_zeroed_new(kSize));
  for (std::size_t i = 0; i < kSize; ++i)
    if (p[i] != 0) Fail("a zeroed block holds other bytes");
  std::memset(p, 7, kSize);
  ::operator delete(p);
}

void Touch(volatile unsigned char* p) { *p = 1; }
unsigned char Read(const volatile unsigned char* p) { return *p; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view step(reinterpret_cast<const char*>(data), size);
  if (step == "keep") {
    auto* p = NewArray(kSize);
    if (!HoldsWhatAFreshBlockHolds(p, kSize)) Fail("a fresh block is not as expected");
    std::memset(p, 7, kSize);
    DeleteArray(p);
    auto* q = NewArray(kSize);
    if (q == p) Fail("a block came back in the input that deleted it");
    DeleteArray(q);
    ZeroedBlockIsZeroed();
    g_kept = ~reinterpret_cast<std::uintptr_t>(p);
  } else if (step == "reuse") {
    auto* p = NewArray(kSize - 1000);
    if (!IsKept(p)) Fail("the kept block did not come back");
    if (!HoldsWhatAFreshBlockHolds(p, kSize - 1000)) Fail("a block handed out again holds the last input's bytes");
    DeleteArray(p);
    ZeroedBlockIsZeroed();
  } else if (step == "tail") {
    auto* p = NewArray(kSize);
    Touch(p + kSize);
    DeleteArray(p);
  } else if (step == "deleted") {
    auto* p = NewArray(kSize);
    DeleteArray(p);
    std::printf("%d\n", Read(p + 100));
  } else if (step == "twice") {
    auto* p = NewArray(kSize);
    DeleteArray(p);
    DeleteArray(p);
  } else if (step == "array") {
    auto* p = NewArray(kSize);
    ::operator delete(p);
  } else if (step == "malloc") {
    void* p = std::malloc(kSize);
    ::operator delete(p);
  } else if (step == "free") {
    auto* p = NewArray(kSize);
    std::free(p);
  } else if (step == "sized") {
    void* p = ::operator new(kSize);
    ::operator delete(p, kSize + 8);
  } else if (step == "stored") {
    // The only pointer to a small block is left in a large block that is then deleted (and kept).
    // The fuzzer runs the input again before it looks for the leak: that run's block is of another
    // size, so the first one is still kept as it was left.
    static std::size_t runs = 0;
    auto* p = NewArray(kSize * ++runs);
    auto* small = new int[1000];
    std::memcpy(p, &small, sizeof small);
    small = nullptr;
    DeleteArray(p);
  } else if (step == "leaked") {
    // The fuzzer runs the input again before it looks for the leak; the block is lost by then.
    static bool first = true;
    auto* p = NewArray(kSize);
    if (first && !IsKept(p)) Fail("the kept block did not come back");
    first = false;
  }
  return 0;
}
