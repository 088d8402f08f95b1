// Warnings of a run: something the output will show otherwise than the user may expect (text cut
// or missing, another font, a title past the clip). Each is printed on standard error when it is
// found and counted for the summary; --strict makes any of them bad input.
#pragma once

#include <string>
#include <vector>

namespace vesparo::render {

class Warnings {
 public:
  // Prints "vesparo-render: warning: <text>" on standard error (unless silent) and keeps it.
  void Add(const std::string& text);
  int Count() const { return static_cast<int>(m_texts.size()); }
  const std::vector<std::string>& Texts() const { return m_texts; }
  // Keeps warnings without printing them, for tests that look at them.
  void Silence() { m_silent = true; }

 private:
  std::vector<std::string> m_texts;
  bool m_silent = false;
};

}  // namespace vesparo::render
