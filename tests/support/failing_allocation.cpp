#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> g_nothrowFailing{0};
std::atomic<std::size_t> g_failingSize{0};  // 0: no size fails on its own

// The throwing switch is per thread: allocations of other threads are never armed.
struct ThrowingSwitch {
  bool armed = false;
  bool threw = false;
  std::size_t remaining = 0;
};
thread_local ThrowingSwitch t_throwing;

void* Allocate(std::size_t size) {
  ThrowingSwitch& armed = t_throwing;
  if (armed.armed && !armed.threw) {
    if (armed.remaining == 0) {
      armed.threw = true;
      throw std::bad_alloc();
    }
    --armed.remaining;
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace vesparo::test_support {
NothrowNewFails::NothrowNewFails() { ++g_nothrowFailing; }
NothrowNewFails::~NothrowNewFails() { --g_nothrowFailing; }
NothrowNewOfSizeFails::NothrowNewOfSizeFails(std::size_t size) { g_failingSize = size; }
NothrowNewOfSizeFails::~NothrowNewOfSizeFails() { g_failingSize = 0; }

NewThrowsAfter::NewThrowsAfter(std::size_t allocationsBefore) { t_throwing = {true, false, allocationsBefore}; }
NewThrowsAfter::~NewThrowsAfter() { t_throwing = {}; }
bool NewThrowsAfter::Threw() const { return t_throwing.threw; }
}  // namespace vesparo::test_support

// The program's whole operator new and delete family on malloc and free, so that every pair matches
// (also under the sanitizers, whose own operators these replace).
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Not armed by NewThrowsAfter: a caller of the non-throwing form handles null already (a sort's
// temporary buffer, for one), and what the switch looks for is an exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_nothrowFailing.load() != 0 || (size != 0 && size == g_failingSize.load())) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
