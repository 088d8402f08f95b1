// File names of a numbered series of frames, from a printf-like pattern that is parsed here and
// never handed to printf.
#pragma once

#include <optional>
#include <string>

namespace vesparo::render {

// A file name pattern with one printf-style number field, %d or %0Nd (N up to 9); "%%" is a
// literal percent sign. Anything else (other conversions, two fields) is not a pattern.
class FileNamePattern {
 public:
  static std::optional<FileNamePattern> Parse(const std::string& pattern);
  static bool LooksLikePattern(const std::string& name) { return name.find('%') != std::string::npos; }
  std::string Name(int index) const;

 private:
  std::string m_before, m_after;
  int m_width = 0;
};

}  // namespace vesparo::render
