#include "tools/trace/titles.h"

#include <cstring>

#include "host/effect_codes.h"
#include "host/title_text_codes.h"
#include "tools/trace/effect_request.h"
#include "tools/trace/scenarios.h"

namespace vesparo::trace {

namespace {

struct Style {
  INT32 width, height, marginX, marginY;
  LONG lfHeight;
  BYTE italic;
  BYTE alignment;
  INT32 outline, shadow;
};

TitleCase Title(const std::string& name, const Style& style, const std::vector<std::u16string>& lines) {
  TitleTextSpec header{};
  header.width = style.width;
  header.height = style.height;
  header.marginX = style.marginX;
  header.marginY = style.marginY;
  header.font.lfHeight = style.lfHeight;
  header.font.lfWeight = font_weight::kNormal;
  header.font.lfItalic = style.italic;
  const char16_t face[] = u"DejaVu Sans";
  for (std::size_t i = 0; face[i] != 0; ++i) header.font.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  header.textColor = 0x0000FFFF;     // yellow
  header.outlineColor = 0x00800000;  // dark blue
  header.shadowColor = 0x00404040;
  header.alignment = style.alignment;
  header.outline = style.outline;
  header.shadow = style.shadow;
  header.lineCount = static_cast<UINT32>(lines.size());
  // Centred horizontally in the frame, 20 pixels above its bottom edge.
  const RECT start{(kTitleFrameWidth - style.width) / 2, kTitleFrameHeight - 20 - style.height,
                   (kTitleFrameWidth + style.width) / 2, kTitleFrameHeight - 20};
  return TitleCase{name, TitleRecord(header, lines), start};
}

}  // namespace

TitleRecord::TitleRecord(const TitleTextSpec& header, const std::vector<std::u16string>& lines)
    : m_bytes(sizeof(TitleTextSpec) + kTitleLineBytes * lines.size(), 0) {
  std::memcpy(m_bytes.data(), &header, sizeof header);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto* row = reinterpret_cast<WCHAR*>(m_bytes.data() + sizeof(TitleTextSpec) + kTitleLineBytes * i);
    for (std::size_t j = 0; j < lines[i].size() && j < kTitleLineUnits; ++j) row[j] = static_cast<WCHAR>(lines[i][j]);
  }
}

std::vector<TitleCase> TraceTitles() {
  std::vector<TitleCase> titles;
  // Left-aligned, no outline, no shadow.
  titles.push_back(Title("left-plain", {320, 60, 8, 4, 40, 0, text_alignment::kLeftAligned, 0, 0},
                         {u"Opening night", u"at the Riverside"}));
  // Centred, outline 2 pixels wide (font height above 32) and a shadow; an empty line in between.
  titles.push_back(Title("centred-outline-shadow", {640, 130, 8, 4, 80, 0, text_alignment::kCentred, 1, 1},
                         {u"Credits", u"", u"A. N. Other"}));
  // Right-aligned with a shadow and outline 1 pixel wide; a line of spaces adds no height.
  titles.push_back(Title("right-shadow-outline", {320, 80, 10, 6, 33, 0, text_alignment::kRightAligned, 1, 1},
                         {u"Qg Wy", u"   ", u"jf@1."}));
  // Italic and outlined, centred: boxes widened by a tenth of the ink; its spaces are boxed.
  titles.push_back(Title("italic-outline", {320, 60, 8, 4, 40, 1, text_alignment::kCentred, 1, 0},
                         {u"\u03A9\u03B2 \u0416 \u00E9\u00C5", u"    "}));
  // Centred lines wider than the surface start at the margin and are cut where they stop fitting.
  // (Height 46: the em nearest to its cell, 40, would make the font 47 high, so the em is 39.)
  titles.push_back(Title("too-long-centred", {160, 50, 8, 4, 46, 0, text_alignment::kCentred, 0, 0},
                         {u"This line is far too long to fit", u"Fits"}));
  // Right-aligned without a margin: a last character that would end at the edge is not drawn, and a
  // line longer than the title starts left of the surface and draws nothing.
  titles.push_back(Title("right-no-margin", {200, 40, 0, 0, 40, 0, text_alignment::kRightAligned, 0, 1},
                         {u"Edge", u"A much longer line than the title"}));
  // No lines: a cleared surface and no boxes.
  titles.push_back(Title("no-lines", {200, 40, 8, 4, 40, 0, text_alignment::kLeftAligned, 0, 0}, {}));
  return titles;
}

std::vector<INT32> GlyphEffectTypes() {
  return {effect_type::kInvidualText, effect_type::kRollUp, effect_type::kRollDown};
}

std::vector<GlyphRequest> GlyphRequests() {
  return {
      {"plain", Request(0, 0, 0, {}, {})},
      // A fading gradient plate with a shadow, a target, growth, a turn about z and a spin.
      {"grow-turn-spin",
       Request(PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack), 0x00FF8000,
               200, {},
               {{property_key::kTargetLeft, 10},
                {property_key::kTargetTop, 20},
                {property_key::kTargetRight, 90},
                {property_key::kTargetBottom, 80},
                {property_key::kGrow, 1},
                {property_key::kTurnAxis, turn_axis::kZ},
                {property_key::kSpin, 1}})},
  };
}

std::vector<Timing> GlyphTimings() {
  return {{0, 100}, {1, 100}, {10, 100}, {25, 100}, {50, 100}, {75, 100}, {99, 100}, {150, 100}, {1, 3}};
}

}  // namespace vesparo::trace
