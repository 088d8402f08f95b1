#include "text/title_rasterizer.h"

#include <algorithm>
#include <memory>
#include <new>

#include "host/colorref.h"
#include "host/safe_arithmetic.h"
#include "host/title_text_codes.h"
#include "text/glyph_passes.h"
#include "text/glyph_stamps.h"
#include "text/row_clear.h"
#include "text/screen_font.h"

using vesparo::text::GlyphLevels;
using vesparo::text::GlyphStamps;
using vesparo::text::GlyphStyle;
using vesparo::text::kIdeographicSpace;
using vesparo::text::kSpace;
using vesparo::text::PixelTarget;
using vesparo::text::RowClear;
using vesparo::text::ScreenFont;

namespace {

// One buffer for the glyph bitmaps of a title: each is fetched into exactly its reported size, and
// the memory is kept for the next glyph, so a title of large letters allocates (and the system
// maps in) its biggest bitmap once rather than once a letter. Null when it cannot be had.
class GlyphBuffer {
 public:
  std::uint8_t* Take(DWORD size) {
    if (size > m_capacity) {
      m_bytes.reset();
      m_capacity = 0;
      m_bytes.reset(new (std::nothrow) std::uint8_t[size]);
      if (m_bytes == nullptr) return nullptr;
      m_capacity = size;
    }
    return m_bytes.get();
  }

 private:
  std::unique_ptr<std::uint8_t[]> m_bytes;
  DWORD m_capacity = 0;
};

// What the rasteriser derives from the record and the scale once per call.
struct TitleLayout {
  LOGFONTW font;
  INT32 mx, my;
  GlyphStyle style;
  bool italic;
};

TitleLayout LayoutFor(const TitleTextSpec& spec, float scale) {
  TitleLayout layout{};
  const float f = static_cast<float>(static_cast<double>(scale) * 0.5);
  layout.font = spec.font;
  layout.font.lfHeight = TruncToInt32(static_cast<double>(spec.font.lfHeight) * f);
  layout.mx = TruncToInt32(static_cast<double>(spec.marginX) * f);
  layout.my = TruncToInt32(static_cast<double>(spec.marginY) * f);
  layout.italic = layout.font.lfItalic != 0;
  GlyphStyle& style = layout.style;
  style.outline = spec.outline != 0;
  style.shadow = spec.shadow != 0;
  // The scaled height decides: a record height of 48 gets an outline of 2 at scale 2.0 but 1 at
  // scale 1.0, where it is 24.
  style.outlineWidth = layout.font.lfHeight > 32 ? 2 : 1;
  style.shadowOffset = TruncToInt32(static_cast<double>(f) * 4.0);
  style.textColour = ColorrefToRgb(spec.textColor);
  style.outlineColour = ColorrefToRgb(spec.outlineColor);
  style.shadowColour = ColorrefToRgb(spec.shadowColor);
  return layout;
}

// The pixels are written only through a pitch that holds a whole row.
PixelTarget TargetOf(const LockedTitleSurface& locked, INT32 surfaceWidth, INT32 surfaceHeight) {
  PixelTarget target;
  if (locked.bits == nullptr || surfaceWidth <= 0 || surfaceHeight <= 0) return target;
  // Compared in 64 bits, because four times a very large width does not fit in an INT32.
  if (static_cast<std::int64_t>(locked.pitch) < std::int64_t{surfaceWidth} * 4) return target;
  target.bits = static_cast<std::uint8_t*>(locked.bits);
  target.pitch = locked.pitch;
  target.width = surfaceWidth;
  target.height = surfaceHeight;
  return target;
}

INT32 AdvanceOf(const ScreenFont& font, WCHAR character) {
  GLYPHMETRICS glyph{};
  return font.GlyphMetrics(character, &glyph) == GDI_ERROR ? 0 : glyph.gmCellIncX;
}

INT32 LineStart(const ScreenFont& font, const WCHAR* line, int n, BYTE alignment, INT32 mx, INT32 surfaceWidth) {
  if (alignment != text_alignment::kCentred && alignment != text_alignment::kRightAligned) return mx;
  INT32 sum = 0;  // at most 256 advances of 16 bits: no overflow
  for (int j = 0; j < n; ++j) sum += AdvanceOf(font, line[j]);
  if (alignment == text_alignment::kRightAligned) return WrapSubInt32(WrapSubInt32(surfaceWidth, sum), mx);
  return std::max(WrapSubInt32(surfaceWidth, sum) / 2, mx);
}

bool FitsInSurface(INT32 penX, INT32 advance, INT32 lineTop, LONG lineHeight, INT32 surfaceWidth, INT32 surfaceHeight) {
  // The unsigned comparison refuses negative sums along with those that are too large. It is
  // strict, so a pen at 600 with an advance of 40 does not fit in a width of 640.
  return static_cast<UINT32>(WrapAddInt32(penX, advance)) < static_cast<UINT32>(surfaceWidth) &&
         static_cast<UINT32>(WrapAddInt32(lineTop, lineHeight)) < static_cast<UINT32>(surfaceHeight);
}

// Starts from the character's cell rather than its inked pixels. The last character's box grows by
// half its bitmap width, so a bitmap 20 wide adds 10; other boxes grow only in an outlined italic
// title, by a tenth, here 2.
GlyphBox BoxOf(const TitleLayout& layout, INT32 penX, INT32 lineTop, const GLYPHMETRICS& glyph, LONG lineHeight,
               bool lastOfLine) {
  GlyphBox box{penX, lineTop, 0, 0};
  if (layout.style.outline) {
    // Integer halving: an outline of 2 moves the box up and left by 1, an outline of 1 leaves it
    // in place. The right and bottom edges are counted from the moved corner, so the box keeps its
    // size.
    const INT32 inset = layout.style.outlineWidth / 2;
    box.left = WrapSubInt32(penX, inset);
    box.top = WrapSubInt32(lineTop, inset);
  }
  box.right = WrapAddInt32(box.left, glyph.gmCellIncX);
  box.bottom = WrapAddInt32(box.top, lineHeight);
  if (lastOfLine)
    box.right = WrapAddInt32(box.right, static_cast<INT32>(glyph.gmBlackBoxX / 2));
  else if (layout.italic && layout.style.outline)
    box.right = WrapAddInt32(box.right, static_cast<INT32>(glyph.gmBlackBoxX / 10));
  return box;
}

}  // namespace

namespace {

// The whole surface locked, a discard lock first, its bytes as they are.
LockedTitleSurface LockUncleared(IDirect3DSurface9* surface) {
  LockedTitleSurface result;
  D3DLOCKED_RECT rect{};
  if (FAILED(surface->LockRect(&rect, nullptr, D3DLOCK_DISCARD))) {
    // Emptied again so that nothing from the failed discard lock is carried into the plain one.
    rect = D3DLOCKED_RECT{};
    if (FAILED(surface->LockRect(&rect, nullptr, 0))) return result;
  }
  result.locked = true;
  result.pitch = rect.Pitch;
  result.bits = rect.pBits;
  return result;
}

// The clear of pitch x surfaceHeight bytes from the locked bits.
RowClear ClearOf(const LockedTitleSurface& locked, INT32 surfaceHeight) {
  // When both locks failed, bits is null and pitch 0, which makes a clear with no rows, so callers
  // need not test for it.
  return RowClear(static_cast<std::uint8_t*>(locked.bits), locked.pitch, surfaceHeight);
}

}  // namespace

LockedTitleSurface LockTitleSurface(IDirect3DSurface9* surface, INT32 surfaceHeight) {
  const LockedTitleSurface result = LockUncleared(surface);
  ClearOf(result, surfaceHeight).Finish();
  return result;
}

HRESULT RasterizeTitle(GlyphBoxList* boxes, const TitleTextSpec* spec, IDirect3DSurface9* surface, INT32 surfaceWidth,
                       INT32 surfaceHeight, float scale) {
  if (spec == nullptr || surface == nullptr) return E_FAIL;
  const TitleLayout layout = LayoutFor(*spec, scale);
  const ScreenFont font(layout.font);
  if (!font.Selected()) return E_FAIL;
  const LockedTitleSurface locked = LockUncleared(surface);
  // The one clear of the surface runs just ahead of the glyphs, row band by row band, and is
  // finished before the surface is unlocked on every way out.
  RowClear clear = ClearOf(locked, surfaceHeight);
  PixelTarget target = TargetOf(locked, surfaceWidth, surfaceHeight);
  if (target.bits != nullptr)
    target.clear = &clear;
  else
    clear.Finish();
  struct Unlock {
    IDirect3DSurface9* surface;
    bool locked;
    RowClear& clear;
    ~Unlock() {
      clear.Finish();
      if (locked) surface->UnlockRect();
    }
  } unlock{surface, locked.locked, clear};

  INT32 mx = layout.mx;
  INT32 my = layout.my;
  if (layout.style.outline) {
    mx = WrapAddInt32(mx, layout.style.outlineWidth);
    my = WrapAddInt32(my, layout.style.outlineWidth);
  }
  INT32 lineTop = my;
  // A letter that recurs is composed once and stamped after that.
  GlyphStamps stamps(layout.style);
  GlyphBuffer glyphBuffer;
  for (UINT32 i = 0; i < spec->lineCount; ++i) {
    const WCHAR* line = TitleLine(spec, i);
    const int n = TitleLineLength(line);
    INT32 lineHeight = 0;
    if (n == 0) {
      lineHeight = font.TextMetrics().tmHeight;
      AdvanceOf(font, kSpace);
      lineTop = WrapAddInt32(lineTop, lineHeight);
      continue;
    }
    INT32 penX = LineStart(font, line, n, spec->alignment, mx, surfaceWidth);
    for (int j = 0; j < n; ++j) {
      const WCHAR ch = line[j];
      const TEXTMETRICW metrics = font.TextMetrics();
      GLYPHMETRICS glyph{};
      const DWORD size = font.GlyphMetrics(ch, &glyph);
      if (size == GDI_ERROR) continue;  // a glyph GDI cannot answer is skipped, with no advance
      if (!layout.italic && (ch == kSpace || ch == kIdeographicSpace)) {
        penX = WrapAddInt32(penX, glyph.gmCellIncX);
        continue;
      }
      // The bitmap is fetched into a buffer of exactly the reported size; if that cannot be had, the
      // character keeps its place and box but draws nothing.
      std::uint8_t* bitmap = size != 0 ? glyphBuffer.Take(size) : nullptr;
      GlyphLevels levels;
      if (bitmap != nullptr) {
        GLYPHMETRICS again{};
        if (font.GlyphBitmap(ch, &again, size, bitmap) != GDI_ERROR)
          levels = GlyphLevels{bitmap, size, glyph.gmBlackBoxX, glyph.gmBlackBoxY};
      } else if (size == 0) {
        GLYPHMETRICS again{};
        font.GlyphBitmap(ch, &again, 0, nullptr);
      }
      if (!FitsInSurface(penX, glyph.gmCellIncX, lineTop, metrics.tmHeight, surfaceWidth, surfaceHeight)) break;
      const std::int64_t x0 = std::int64_t{penX} + glyph.gmptGlyphOrigin.x;
      const std::int64_t y0 = std::int64_t{lineTop} + metrics.tmAscent - glyph.gmptGlyphOrigin.y;
      stamps.Draw(target, ch, levels, x0, y0);
      if (boxes != nullptr) {
        try {
          boxes->push_back(BoxOf(layout, penX, lineTop, glyph, metrics.tmHeight, j + 1 == n));
        } catch (const std::bad_alloc&) {
          return E_OUTOFMEMORY;
        }
      }
      lineHeight = std::max<INT32>(lineHeight, metrics.tmHeight);
      penX = WrapAddInt32(penX, glyph.gmCellIncX);
    }
    lineTop = WrapAddInt32(lineTop, lineHeight);
  }
  return S_OK;
}
