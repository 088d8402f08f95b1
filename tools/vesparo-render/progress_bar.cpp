#include "tools/vesparo-render/progress_bar.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#define VESPARO_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define VESPARO_ISATTY(fd) isatty(fd)
#endif

namespace vesparo_render {

ProgressBar::ProgressBar(bool enabled) : m_enabled(enabled && VESPARO_ISATTY(2) != 0) {}

ProgressBar::~ProgressBar() {
  if (m_drawn) std::fputc('\n', stderr);
}

void ProgressBar::Update(int done, int total) {
  if (!m_enabled || total <= 0) return;
  const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
  if (percent == m_lastPercent) return;
  m_lastPercent = percent;
  constexpr int kWidth = 40;
  const int filled = percent * kWidth / 100;
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kWidth - filled), '-');
  std::fprintf(stderr, "\r[%s] %3d%% %d/%d", bar.c_str(), percent, done, total);
  std::fflush(stderr);
  m_drawn = true;
}

}  // namespace vesparo_render
