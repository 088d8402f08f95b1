/*
 * Translates the title model into the flat records the component takes, and works out the title's
 * size and place. A text record made with size 0 x 0 serves for measuring,
 * TitleSizeFromMeasurement turns the answer into a full size, and a second record carries the size
 * chosen. StartRect places that size in the frame, and its rectangle goes into the effect request.
 */
#include "tools/title/title_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/effect_codes.h"
#include "host/title_text_codes.h"

namespace vesparo::render {

namespace {

// Red goes into the lowest byte: (255, 128, 0) becomes 0x000080FF.
COLORREF ToColorref(Rgb c) {
  return static_cast<COLORREF>(c.r) | (static_cast<COLORREF>(c.g) << 8) | (static_cast<COLORREF>(c.b) << 16);
}

}  // namespace

TitleTextRecord::TitleTextRecord(const TitleText& text, int titleWidth, int titleHeight) {
  const std::size_t bytes = sizeof(TitleTextSpec) + kTitleLineBytes * text.lines.size();
  // Rounded up to whole 32-bit words, so 10 bytes would take (10 + 3) / 4 = 3 words and the last
  // row still fits.
  m_storage.assign((bytes + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t), 0);
  TitleTextSpec spec{};
  // The title's size stays in output pixels, unlike the doubled values below.
  spec.width = titleWidth;
  spec.height = titleHeight;
  // Margins and the font height are in double-resolution pixels.
  spec.marginX = text.marginX * 2;
  spec.marginY = text.marginY * 2;
  spec.font.lfHeight = text.size * 2;
  spec.font.lfWeight = text.bold ? font_weight::kBold : font_weight::kNormal;
  spec.font.lfItalic = text.italic ? 1 : 0;
  spec.font.lfQuality = font_quality::kAntialiased;
  // Stops after 31 units because a GDI face name holds 32 with its closing zero, which the zeroed
  // spec supplies.
  for (std::size_t i = 0; i < 31 && i < text.fontFace.size(); ++i)
    spec.font.lfFaceName[i] = static_cast<WCHAR>(text.fontFace[i]);
  spec.textColor = ToColorref(text.color);
  spec.alignment = text.align == Alignment::kCenter  ? text_alignment::kCentred
                   : text.align == Alignment::kRight ? text_alignment::kRightAligned
                                                     : text_alignment::kLeftAligned;
  spec.shadow = text.shadow ? 1 : 0;
  spec.shadowColor = text.shadow ? ToColorref(*text.shadow) : 0;
  spec.outline = text.outline ? 1 : 0;
  spec.outlineColor = text.outline ? ToColorref(*text.outline) : 0;
  spec.lineCount = static_cast<UINT32>(text.lines.size());
  auto* base = reinterpret_cast<unsigned char*>(m_storage.data());
  std::memcpy(base, &spec, sizeof spec);
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    // Rows have a fixed length: a shorter line is filled up with zeros, a longer one is cut.
    WCHAR row[kTitleLineUnits] = {};
    for (std::size_t k = 0; k < text.lines[i].size() && k < kTitleLineUnits; ++k)
      row[k] = static_cast<WCHAR>(text.lines[i][k]);
    std::memcpy(base + sizeof(TitleTextSpec) + kTitleLineBytes * i, row, kTitleLineBytes);
  }
}

std::array<int, 2> TitleSizeFromMeasurement(const TitleText& text, INT32 measuredWidth, INT32 measuredHeight) {
  // The measurement has no right or bottom margin and leaves out the outline's right and lower
  // edge and the shadow; a glyph or line that would end exactly on the surface's edge is not drawn
  // at all. So the title gets the margin on the far sides too, room for the decorations, and one
  // pixel more.
  const int outline = text.outline ? 1 : 0;
  // With an outline, a shadow and a margin of 10, a measured width of 200 becomes 200 + 10 + 1 + 2
  // + 1 = 214.
  const int shadow = text.shadow ? 2 : 0;
  return {measuredWidth + text.marginX + outline + shadow + 1, measuredHeight + text.marginY + outline + shadow + 1};
}

RECT StartRect(const TitleDocument& document, const TitleFrame& frame, int titleWidth, int titleHeight) {
  // An explicit rectangle wins over names and cue positions, and is neither kept inside the frame
  // nor fitted to the title's size.
  if (document.start.rect) {
    const auto& r = *document.start.rect;
    return RECT{r[0], r[1], r[2], r[3]};
  }
  const int w = frame.width, h = frame.height;
  int left = (w - titleWidth) / 2;
  int top = (h - titleHeight) / 2;
  // For a title 100 high in a frame of 720, "bottom" gives 720 - 72 - 100 = 548 and "lower-third"
  // gives 480 + (240 - 100) / 2 = 550. Any other name leaves the title centred.
  if (document.start.named == "top") top = h / 10;
  if (document.start.named == "bottom") top = h - h / 10 - titleHeight;
  if (document.start.named == "lower-third") top = h * 2 / 3 + (h / 3 - titleHeight) / 2;
  const StartPosition& start = document.start;
  // A title larger than the frame is centred, 1400 in 1280 starting at -60. That case must come
  // first, because std::clamp needs its upper bound not to be below its lower one.
  const auto inside = [](double at, int side, int frameSide) {
    const int placed = static_cast<int>(std::lround(at));
    return side >= frameSide ? (frameSide - side) / 2 : std::clamp(placed, 0, frameSide - side);
  };
  // With x at 0.1, a middle anchor, a frame 1280 wide and a title 300 wide, 128 - 150 = -22 is
  // moved to 0.
  if (start.x) left = inside(*start.x * w - start.anchorX * titleWidth, titleWidth, w);
  if (start.y) top = inside(*start.y * h - start.anchorY * titleHeight, titleHeight, h);
  return RECT{left, top, left + titleWidth, top + titleHeight};
}

EffectParams BuildEffectParams(const TitleDocument& document, const Effect& effect, const RECT& start) {
  EffectParams params{};
  params.effectType = effect.type;
  int pair = 0;
  auto add = [&](INT32 key, INT32 value) {
    // Pairs beyond the array's end are dropped silently, so those added first have precedence.
    if (pair < kEffectPropertyCount) params.properties[pair++] = EffectProperty{key, value};
  };
  // Keys 1 to 3 in this order: each is looked up from the pair where the one before was found.
  if (document.target) {
    add(property_key::kTargetLeft, (*document.target)[0]);
    add(property_key::kTargetTop, (*document.target)[1]);
    add(property_key::kTargetRight, (*document.target)[2]);
    add(property_key::kTargetBottom, (*document.target)[3]);
  }
  // Settings at the defaults of Effect get no pair.
  if (effect.wipeMode != wipe_mode::kFade) add(property_key::kWipeMode, effect.wipeMode);
  if (effect.grow) add(property_key::kGrow, 1);
  if (effect.turnAxis != turn_axis::kNone) add(property_key::kTurnAxis, effect.turnAxis);
  if (effect.spin) add(property_key::kSpin, 1);
  if (effect.zoomStart != 0) add(property_key::kZoomStartSize, effect.zoomStart);
  const Plate& plate = document.plate;
  // Without an envelope the style keeps its initial value, though colour and alpha are still
  // filled in.
  if (plate.envelope != 0)
    params.plateStyle = PlateStyle(static_cast<UINT32>(plate.envelope), static_cast<UINT32>(plate.gradient),
                                   static_cast<UINT32>(plate.shadow));
  params.plateColor = ToColorref(plate.color);
  params.plateAlpha = plate.alpha;
  params.startRect = start;
  return params;
}

}  // namespace vesparo::render
