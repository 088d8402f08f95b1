#include "tests/support/failing_allocation.h"

#include <atomic>
#include <new>

namespace {
std::atomic<int> g_failing{0};
std::atomic<std::size_t> g_failingSize{0};  // 0: no size fails on its own
}  // namespace

namespace testing_support {
NothrowNewFails::NothrowNewFails() { ++g_failing; }
NothrowNewFails::~NothrowNewFails() { --g_failing; }
NothrowNewOfSizeFails::NothrowNewOfSizeFails(std::size_t size) { g_failingSize = size; }
NothrowNewOfSizeFails::~NothrowNewOfSizeFails() { g_failingSize = 0; }
}  // namespace testing_support

// Allocates through the ordinary operator new, so that delete matches it (also under sanitizers).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failing.load() != 0 || (size != 0 && size == g_failingSize.load())) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
