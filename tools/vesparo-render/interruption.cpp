#include "tools/vesparo-render/interruption.h"

#include <csignal>

namespace vesparo::render {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

extern "C" void NoteInterruption(int) { g_interrupted = 1; }

}  // namespace

InterruptionGuard::InterruptionGuard() {
  g_interrupted = 0;
  struct sigaction action {};
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns so that the loop can look
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

InterruptionGuard::~InterruptionGuard() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool Interrupted() { return g_interrupted != 0; }

}  // namespace vesparo::render
