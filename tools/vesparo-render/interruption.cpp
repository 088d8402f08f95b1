#include "tools/vesparo-render/interruption.h"

#include <atomic>
#include <csignal>

namespace vesparo::render {

namespace {

// Set by the handler on whichever thread the kernel picks for the signal (a render worker as well
// as the main thread) and read by the main thread: an atomic, which a lock-free one makes safe in a
// signal handler too, where a volatile sig_atomic_t would be a data race between threads.
std::atomic<int> g_interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

extern "C" void NoteInterruption(int) { g_interrupted.store(1); }

}  // namespace

InterruptionGuard::InterruptionGuard() {
  g_interrupted.store(0);
  struct sigaction action {};
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns so that the loop can look
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

InterruptionGuard::~InterruptionGuard() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool Interrupted() { return g_interrupted.load() != 0; }

}  // namespace vesparo::render
