// Interruption by SIGINT, SIGTERM or SIGHUP: while a guard lives, the signals only set a flag that
// the frame loops ask before every frame; they then stop, and every temporary file is removed on
// the way out, as for any other failure.
#pragma once

namespace vesparo::render {

class InterruptionGuard {
 public:
  InterruptionGuard();   // clears the flag and installs the handlers
  ~InterruptionGuard();  // restores the previous handlers
  InterruptionGuard(const InterruptionGuard&) = delete;
  InterruptionGuard& operator=(const InterruptionGuard&) = delete;
};

// True once one of the signals arrived while a guard lived.
bool Interrupted();

}  // namespace vesparo::render
