/*
 * Draws progress by rewriting one terminal line in place: Update throttles and prints, Line builds
 * the text from the counts and the elapsed time, and Finish, also run by the destructor, ends the
 * line once.
 */
#include "tools/vesparo-render/progress_bar.h"

#include <cstdio>

#include <unistd.h>

namespace vesparo::render {

ProgressBar::ProgressBar(bool enabled) : m_enabled(enabled && isatty(2) != 0) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Finish() {
  if (m_drawn) std::fputc('\n', stderr);
  m_drawn = false;
}

std::string ProgressBar::Line(int done, int total, double seconds) {
  // total must not be 0, which Update sees to. The product is taken as long long, since above
  // 21474836 frames it no longer fits an int.
  const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
  constexpr int kWidth = 30;
  const int filled = percent * kWidth / 100;
  const std::string bar =
      std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(kWidth - filled), '-');
  char text[160];
  // There is no rate before the first frame or at zero seconds. 30 of 90 frames after 2 s give 15
  // fps and 4 s left.
  if (done > 0 && seconds > 0.0) {
    const double rate = done / seconds;
    const double left = (total - done) / rate;
    std::snprintf(text, sizeof text, "[%s] %3d%% %d/%d  %.1f fps  %.0f s left", bar.c_str(), percent, done, total, rate,
                  left);
  } else {
    std::snprintf(text, sizeof text, "[%s] %3d%% %d/%d", bar.c_str(), percent, done, total);
  }
  return text;
}

void ProgressBar::Update(int done, int total) {
  if (!m_enabled || total <= 0) return;
  // Redrawn at most ten times a second, and for the last frame.
  const auto now = std::chrono::steady_clock::now();
  if (done < total && m_drawn && now - m_lastDrawn < std::chrono::milliseconds(100)) return;
  m_lastDrawn = now;
  const double seconds = std::chrono::duration<double>(now - m_start).count();
  // Cleared to the end of the line, since the text can get shorter.
  std::fprintf(stderr, "\r%s\x1b[K", Line(done, total, seconds).c_str());
  std::fflush(stderr);
  m_drawn = true;
}

}  // namespace vesparo::render
