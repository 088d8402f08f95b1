// A one-line progress bar on standard error, drawn only when standard error is a terminal: frames
// done of the total, frames per second and the time left.
#pragma once

#include <chrono>
#include <string>

namespace vesparo::render {

class ProgressBar {
 public:
  explicit ProgressBar(bool enabled);
  ~ProgressBar();
  void Update(int done, int total);
  // Ends the bar's line, so that what is printed next starts on a line of its own.
  void Finish();
  // The bar's text for frames done of total after the seconds elapsed.
  static std::string Line(int done, int total, double seconds);

 private:
  bool m_enabled;
  bool m_drawn = false;
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point m_lastDrawn{};
};

}  // namespace vesparo::render
