// How many objects of the reference manager DLL are alive: managers, devices, buffers and surfaces.
// The DLL exports it as NorvaneLiveObjects, so a host can check that everything it got was returned.
#pragma once

#include <atomic>

namespace vesparo::refhost {

inline std::atomic<long>& LiveObjects() {
  static std::atomic<long> count{0};
  return count;
}

// Counts one live object for as long as the member lives.
struct LiveObjectToken {
  LiveObjectToken() { ++LiveObjects(); }
  ~LiveObjectToken() { --LiveObjects(); }
  LiveObjectToken(const LiveObjectToken&) = delete;
  LiveObjectToken& operator=(const LiveObjectToken&) = delete;
};

}  // namespace vesparo::refhost
