/*
 * Settles a title's size and margins before it is prepared. The component measures the text first;
 * a size fixed by the file is then used as it is, while an automatic one has the text drawn once
 * into a probe layer and the margins widened for ink that would be cut. The widened margins are
 * kept in the layout's own copy of the text, which has to be used with the size. Text that needs
 * too large a title is an error, while cut text or sides only give warnings.
 */
#include "tools/title/title_sizing.h"

#include <algorithm>
#include <utility>

#include "host/effect_codes.h"
#include "tools/title/component_host.h"
#include "tools/title/ink_probe_layer.h"
#include "tools/title/title_records.h"

namespace vesparo::render {

namespace {

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Whole output pixels that cover surface pixels at a scale.
int OutputPixels(int surfacePixels, float scale) {
  // Zero or less means that the ink stayed within the pad on that side.
  if (surfacePixels <= 0) return 0;
  // Rounded up so that no ink is lost: 5 surface pixels at scale 2 give 2, which covers only 4, so
  // the answer is 3.
  const int whole = static_cast<int>(surfacePixels / scale);
  return whole * scale < surfacePixels ? whole + 1 : whole;
}

bool AllRolls(const TitleDocument& document) {
  return std::all_of(document.effects.begin(), document.effects.end(), [](const Effect& e) {
    return e.type == effect_type::kRollUp || e.type == effect_type::kRollDown;
  });
}

// The margins that hold the ink: the text drawn once with margins of pad on every side into a
// probe layer; ink beyond the pad is ink that the file's margins would cut.
Status GrowMarginsForInk(IVesparo* component, int innerWidth, int innerHeight, TitleLayout* layout) {
  const int pad = layout->text.size + 8;  // more than any glyph reaches beyond its advance
  TitleText probeText = layout->text;
  probeText.marginX = pad;
  probeText.marginY = pad;
  const int probeWidth = innerWidth + 2 * pad, probeHeight = innerHeight + 2 * pad;
  ComPtr<InkProbeLayer> probe = ComPtr<InkProbeLayer>::Adopt(InkProbeLayer::Create());
  if (!probe) return Failure::Failed("out of memory for the title");
  const TitleTextRecord record(probeText, probeWidth, probeHeight);
  const HRESULT result = component->PrepareTitle(record.Spec(), probe.Get());
  if (FAILED(result)) return Failure::Failed("PrepareTitle failed: " + DescribeHresult(result));
  const std::optional<InkBox> ink = probe->FindInk();
  // Without ink, or when the surface cannot be read, the file's margins stay.
  if (!ink) return {};
  const float s = probe->Scale();
  const int padSurface = static_cast<int>(pad * s);
  // At size 48 the pad is 56, or 112 surface pixels at scale 2. Ink starting at 105 reaches 7
  // pixels beyond it, so the left side needs 4 output pixels. With an inner width of 300 the right
  // pad starts at 824 - 112 = 712, and ink ending at 709 needs nothing there.
  const int left = OutputPixels(padSurface - ink->left, s);
  const int right = OutputPixels(ink->right - (static_cast<int>(probeWidth * s) - padSurface), s);
  const int top = OutputPixels(padSurface - ink->top, s);
  const int bottom = OutputPixels(ink->bottom - (static_cast<int>(probeHeight * s) - padSurface), s);
  // Both sides grow alike, so that every line keeps its place relative to the title's centre.
  layout->text.marginX = std::max({layout->text.marginX, left, right});
  // The file's own margin takes part in the maximum, so margins never shrink.
  layout->text.marginY = std::max({layout->text.marginY, top, bottom});
  return {};
}

}  // namespace

// Only the plain space and the ideographic space U+3000 count as blank, so a tab counts as text. A
// title without lines is empty too.
bool HasNoVisibleText(const TitleText& text) {
  for (const std::u16string& line : text.lines)
    for (char16_t unit : line)
      if (unit != u' ' && unit != u'\u3000') return false;
  return true;
}

Result<TitleLayout> ChooseTitleLayout(IVesparo* component, const TitleDocument& document, const TitleFrame& frame,
                                      Warnings* warnings) {
  TitleLayout chosen;
  TitleLayout* layout = &chosen;
  layout->text = document.text;
  layout->empty = HasNoVisibleText(document.text);
  const TitleText& text = document.text;
  const TitleTextRecord measuring(text, 0, 0);
  INT32 measuredWidth = 0, measuredHeight = 0;
  const HRESULT result = component->MeasureTitle(measuring.Spec(), &measuredWidth, &measuredHeight);
  if (FAILED(result)) return Failure::Failed("MeasureTitle failed: " + DescribeHresult(result));
  const std::array<int, 2> measuredSize = TitleSizeFromMeasurement(text, measuredWidth, measuredHeight);
  const int autoWidth = measuredSize[0], autoHeight = measuredSize[1];
  // Tests what the text itself needs, so it also applies when the file fixes a size, and it comes
  // before a probe that large would be drawn.
  if (autoHeight > kLargestTitleSide || autoWidth > kLargestTitleSide) {
    const int lines = static_cast<int>(text.lines.size());
    // The measured height includes the top margin only: 1210 with a margin of 10 and 20 lines
    // gives 60 a line. The lower bounds of 1 keep both this division and the one in the message
    // from dividing by zero.
    const int lineHeight = std::max(1, (measuredHeight - text.marginY) / std::max(1, lines));
    return Failure::BadInput(
        "the title needs " + Size(autoWidth, autoHeight) + " pixels for its " + std::to_string(lines) +
        " lines at size " + std::to_string(text.size) + ", beyond the largest title of " +
        Size(kLargestTitleSide, kLargestTitleSide) + " pixels" +
        (autoHeight > kLargestTitleSide
             ? " (at most " +
                   std::to_string((kLargestTitleSide - autoHeight + measuredHeight - text.marginY) / lineHeight) +
                   " lines of this size; split it into several title files)"
             : ""));
  }
  // A fixed size keeps the file's margins and skips the probe. It must exceed the measurement by
  // at least one pixel on each axis, hence the <= in the test and the + 1 in the message.
  if (text.titleSize) {
    layout->width = (*text.titleSize)[0];
    layout->height = (*text.titleSize)[1];
    // A character is drawn only when its advance ends before the right edge, a line only when it
    // ends above the bottom edge.
    if (!layout->empty && (layout->width <= measuredWidth || layout->height <= measuredHeight))
      warnings->Add("title_size [" + std::to_string(layout->width) + ", " + std::to_string(layout->height) +
                    "] cuts characters or lines: the text needs at least " +
                    Size(measuredWidth + 1, measuredHeight + 1) + " pixels (\"auto\" gives " +
                    Size(autoWidth, autoHeight) + ")");
  } else if (layout->empty) {
    // There is no ink to probe, but the session still prepares an empty title and needs a size for
    // it.
    layout->width = std::max(1, autoWidth);
    layout->height = std::max(1, autoHeight);
  } else {
    // Takes off both margins but keeps the room for decorations and the spare pixel. An automatic
    // width of 214 with margins of 10 leaves 194, and margins grown to 14 make it 222.
    const int innerWidth = autoWidth - 2 * text.marginX, innerHeight = autoHeight - 2 * text.marginY;
    // A Status tests true when it holds a failure, the opposite of a Result.
    if (Status grown = GrowMarginsForInk(component, innerWidth, innerHeight, layout)) return std::move(*grown);
    layout->width = innerWidth + 2 * layout->text.marginX;
    layout->height = innerHeight + 2 * layout->text.marginY;
    // Checked again because the grown margins can pass the limit after the first check was met.
    if (layout->width > kLargestTitleSide || layout->height > kLargestTitleSide) {
      return Failure::BadInput("the title with the reach of its glyphs needs " + Size(layout->width, layout->height) +
                               " pixels, beyond the largest title of " + Size(kLargestTitleSide, kLargestTitleSide) +
                               " pixels");
    }
  }
  // Returns before the size warnings, since an empty title has nothing that could be cut.
  if (layout->empty) {
    warnings->Add("the title has no text to draw (every line is empty or spaces): the frames show the background only");
    return chosen;
  }
  if (layout->width > frame.width)
    warnings->Add("the title is " + std::to_string(layout->width) + " pixels wide, wider than the " +
                  Size(frame.width, frame.height) + " frame: its sides are cut");
  // A roll moves a tall title through the frame, so the height is worth a warning only when some
  // effect is not a roll.
  if (layout->height > frame.height && !AllRolls(document))
    warnings->Add("the title is " + std::to_string(layout->height) + " pixels high, taller than the " +
                  Size(frame.width, frame.height) + " frame: its top and bottom are cut");
  return chosen;
}

}  // namespace vesparo::render
