// The fixed table of titles that the trace prepares through PrepareTitle (alignments 0, 5 and 6,
// outline and shadow on and off, italic, an empty line, a line of spaces, lines that do not fit, no
// lines at all), and the glyph effect requests drawn over each of them.
#pragma once

#include <string>
#include <vector>

#include "host/effect_params.h"
#include "host/title_text_spec.h"

namespace vesparo::trace {

// A TitleTextSpec with its rows, in one block of memory.
class TitleRecord {
 public:
  TitleRecord(const TitleTextSpec& header, const std::vector<std::u16string>& lines);
  const TitleTextSpec* Spec() const { return reinterpret_cast<const TitleTextSpec*>(m_bytes.data()); }

 private:
  std::vector<unsigned char> m_bytes;
};

struct TitleCase {
  std::string name;
  TitleRecord record;
  RECT startRect;  // where the glyph effects place the title in the 640 x 360 frame
};

struct GlyphRequest {
  std::string name;
  EffectParams params;  // effectType and startRect are set per frame
};

struct Timing;

constexpr INT32 kTitleFrameWidth = 640;
constexpr INT32 kTitleFrameHeight = 360;

std::vector<TitleCase> TraceTitles();
std::vector<INT32> GlyphEffectTypes();
std::vector<GlyphRequest> GlyphRequests();
std::vector<Timing> GlyphTimings();

}  // namespace vesparo::trace
