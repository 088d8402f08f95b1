/*
 * Joins three numbers into a name, with the process id coming from the platform's own call.
 */
#include "tools/common/unique_name.h"

#include <atomic>
#include <chrono>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace vesparo::render {

std::string UniqueName() {
#ifdef _WIN32
  const long long process = _getpid();
#else
  const long long process = getpid();
#endif
  static std::atomic<unsigned> serial{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // The atomic post-increment hands concurrent calls different serials, until the unsigned counter
  // wraps.
  return std::to_string(process) + "-" + std::to_string(ticks % 1000000007) + "-" + std::to_string(serial++);
}

}  // namespace vesparo::render
