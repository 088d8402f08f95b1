// The component's records built from a title file: the text record for MeasureTitle and
// PrepareTitle, and the effect request for DrawEffect.
#pragma once

#include <array>
#include <vector>

#include "host/effect_params.h"
#include "host/title_text_spec.h"
#include "tools/title/title_document.h"
#include "tools/title/title_frame.h"

namespace vesparo::render {

// A TitleTextSpec with its line rows, in storage that keeps the record's alignment.
class TitleTextRecord {
 public:
  // titleWidth and titleHeight in output pixels (0 × 0 for measuring).
  TitleTextRecord(const TitleText& text, int titleWidth, int titleHeight);
  const TitleTextSpec* Spec() const { return reinterpret_cast<const TitleTextSpec*>(m_storage.data()); }

 private:
  std::vector<std::uint32_t> m_storage;
};

// The title size of "auto": the component's measurement (output pixels) with room for what it leaves out.
std::array<int, 2> TitleSizeFromMeasurement(const TitleText& text, INT32 measuredWidth, INT32 measuredHeight);

// The start rectangle in output pixels for a title of the given size in the frame.
RECT StartRect(const TitleDocument& document, const TitleFrame& frame, int titleWidth, int titleHeight);

EffectParams BuildEffectParams(const TitleDocument& document, const Effect& effect, const RECT& start);

}  // namespace vesparo::render
