// Counts the program's operator new calls (the component's too: on Linux the DLLs share the
// program's allocator). Allocations made while a DeviceScope lives are counted apart, so that the
// reference device's own buffers are not taken for the component's.
#pragma once

namespace vesparo::bench {

struct AllocationCounts {
  long outsideDevice = 0;
  long insideDevice = 0;
};

AllocationCounts CurrentAllocations();
void ResetAllocations();

class DeviceScope {
 public:
  DeviceScope();
  ~DeviceScope();
  DeviceScope(const DeviceScope&) = delete;
  DeviceScope& operator=(const DeviceScope&) = delete;
};

}  // namespace vesparo::bench
