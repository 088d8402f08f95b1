/*
 * Replaces the global operator new and delete, so that each allocation through the forms below
 * adds one to one of two process-wide totals before it goes to malloc. A shared depth, raised and
 * lowered by DeviceScope, picks the total.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_outside{0};
std::atomic<long> g_inside{0};
// A depth and not a flag, so that scopes can nest: leaving the inner of two takes it from 2 to 1,
// still inside. All threads share it.
std::atomic<int> g_deviceDepth{0};

void* CountedAllocation(std::size_t size) {
  if (g_deviceDepth.load(std::memory_order_relaxed) != 0)
    g_inside.fetch_add(1, std::memory_order_relaxed);
  else
    g_outside.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing forms would report as bad_alloc.
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

namespace vesparo::bench {
AllocationCounts CurrentAllocations() { return {g_outside.load(), g_inside.load()}; }
// Leaves the depth alone, so a live scope stays in force.
void ResetAllocations() {
  g_outside = 0;
  g_inside = 0;
}
DeviceScope::DeviceScope() { ++g_deviceDepth; }
DeviceScope::~DeviceScope() { --g_deviceDepth; }
}  // namespace vesparo::bench

void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
// Each delete form uses free because the memory came from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
