// A one-line progress bar on standard error, drawn only when standard error is a terminal.
#pragma once

namespace vesparo_render {

class ProgressBar {
 public:
  explicit ProgressBar(bool enabled);
  ~ProgressBar();
  void Update(int done, int total);

 private:
  bool m_enabled;
  bool m_drawn = false;
  int m_lastPercent = -1;
};

}  // namespace vesparo_render
