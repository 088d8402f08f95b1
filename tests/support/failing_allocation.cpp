#include "tests/support/failing_allocation.h"

#include <atomic>
#include <new>

namespace {
std::atomic<int> g_failing{0};
}  // namespace

namespace testing_support {
NothrowNewFails::NothrowNewFails() { ++g_failing; }
NothrowNewFails::~NothrowNewFails() { --g_failing; }
}  // namespace testing_support

// Allocates through the ordinary operator new, so that delete matches it (also under sanitizers).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failing.load() != 0) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
