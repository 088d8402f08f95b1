// The numbers of the title text record's contract, each under one name: the alignment byte, and
// the LOGFONTW weight and quality that the hosts write.
//
// fuzz/make_seeds.py reads the `inline constexpr` lines of this file: keep one constant a line.
#pragma once

#include "host/win32_types.h"

// TitleTextSpec::alignment, for every line of the title.
namespace text_alignment {
inline constexpr BYTE kLeftAligned = 0;  // and every value without a name
inline constexpr BYTE kCentred = 5;
inline constexpr BYTE kRightAligned = 6;
}  // namespace text_alignment

// LOGFONTW::lfWeight as the hosts write it.
namespace font_weight {
inline constexpr LONG kNormal = 400;
inline constexpr LONG kBold = 700;
}  // namespace font_weight

// LOGFONTW::lfQuality as the hosts write it: glyphs drawn with grey levels.
namespace font_quality {
inline constexpr BYTE kAntialiased = 4;
}  // namespace font_quality
