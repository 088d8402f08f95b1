/*
 * Parse splits a pattern into the text before its number field, the field's width and the text
 * after it; Name puts them back together around a frame's number.
 */
#include "tools/outputs/file_name_pattern.h"

namespace vesparo::render {

std::optional<FileNamePattern> FileNamePattern::Parse(const std::string& pattern) {
  FileNamePattern result;
  bool haveField = false;
  std::string* part = &result.m_before;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      *part += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      *part += '%';
      ++i;
      continue;
    }
    if (haveField) return std::nullopt;
    std::size_t j = i + 1;
    int width = 0;
    if (j < pattern.size() && pattern[j] == '0') {
      ++j;
      // The width is one digit from 1 to 9, so "%0d" and "%00d" are refused, as is "%012d" at the
      // check for 'd' below.
      if (j >= pattern.size() || pattern[j] < '1' || pattern[j] > '9') return std::nullopt;
      width = pattern[j++] - '0';
    }
    if (j >= pattern.size() || pattern[j] != 'd') return std::nullopt;
    result.m_width = width;
    haveField = true;
    part = &result.m_after;
    i = j;
  }
  if (!haveField) return std::nullopt;
  return result;
}

std::string FileNamePattern::Name(int index) const {
  std::string number = std::to_string(index);
  // The width is a minimum: with "%04d", 7 becomes 0007 and 12345 stays whole.
  if (static_cast<int>(number.size()) < m_width)
    number.insert(0, static_cast<std::size_t>(m_width) - number.size(), '0');
  return m_before + number + m_after;
}

}  // namespace vesparo::render
