// A TitleTextSpec with its rows, built for a test: a header with usable defaults and one 256-unit
// row per line (a line of 256 units or more fills its row without a terminating zero).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "host/title_text_codes.h"
#include "host/title_text_spec.h"

namespace vesparo::test_support {

class TitleSpec {
 public:
  explicit TitleSpec(const std::vector<std::u16string>& lines = {}, const char* face = "DejaVu Sans") {
    SetLines(lines);
    Header().width = 320;
    Header().height = 90;
    Header().font.lfHeight = 40;
    Header().font.lfWeight = font_weight::kNormal;
    for (int i = 0; face[i] != '\0' && i < 31; ++i) Header().font.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  }
  void SetLines(const std::vector<std::u16string>& lines) {
    TitleTextSpec header{};
    if (!m_bytes.empty()) std::memcpy(&header, m_bytes.data(), sizeof(header));
    m_bytes.assign(sizeof(TitleTextSpec) + kTitleLineBytes * lines.size(), 0);
    header.lineCount = static_cast<UINT32>(lines.size());
    std::memcpy(m_bytes.data(), &header, sizeof(header));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto* row = reinterpret_cast<WCHAR*>(m_bytes.data() + sizeof(TitleTextSpec) + kTitleLineBytes * i);
      for (std::size_t k = 0; k < lines[i].size() && k < kTitleLineUnits; ++k) row[k] = static_cast<WCHAR>(lines[i][k]);
    }
  }
  TitleTextSpec& Header() { return *reinterpret_cast<TitleTextSpec*>(m_bytes.data()); }
  const TitleTextSpec* Get() const { return reinterpret_cast<const TitleTextSpec*>(m_bytes.data()); }

 private:
  std::vector<unsigned char> m_bytes;
};

}  // namespace vesparo::test_support
