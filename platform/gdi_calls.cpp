// The GDI entry points of the stand-in: device contexts and font handles as checked objects, and the
// text and glyph queries answered from the font library. One lock guards everything, so the calls
// are safe from several threads at once. No exception leaves an entry point: an allocation that
// fails answers GDI's failure value, and an object is known to the state before its handle is given.
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/font_library.h"
#include "platform/win32_gdi.h"

namespace {

// Glyph bitmaps larger than this are drawn for each request rather than held between them.
constexpr DWORD kHeldBitmapBytes = 1u << 20;

using vesparo::platform::FaceSize;
using vesparo::platform::FontLibrary;
using vesparo::platform::FontRequest;
using vesparo::platform::RenderedGlyph;

struct FontObject {
  LOGFONTW logFont{};
  FontRequest request;
  bool stock = false;
};

struct DeviceContext {
  FontObject* font = nullptr;
};

struct GdiState {
  std::mutex lock;
  FontLibrary library;
  std::unordered_set<FontObject*> fonts;
  std::unordered_set<DeviceContext*> contexts;
  FontObject stockFont;  // selected into every new context, never deleted

  GdiState() {
    stockFont.stock = true;
    stockFont.logFont.lfWeight = FW_NORMAL;
    fonts.insert(&stockFont);
  }
  ~GdiState() {
    for (FontObject* font : fonts)
      if (!font->stock) delete font;
    for (DeviceContext* context : contexts) delete context;
  }
};

GdiState& State() {
  static GdiState state;
  return state;
}

FontRequest RequestOf(const LOGFONTW& font) {
  FontRequest request;
  const vesparo::platform::FaceRequest face = vesparo::platform::FaceRequestOf(font);
  request.family = face.family;
  request.weight = face.weight;
  request.italic = face.italic;
  request.height = font.lfHeight;
  request.width = font.lfWidth;
  return request;
}

DeviceContext* LiveContext(GdiState& state, HDC dc) {
  auto* context = reinterpret_cast<DeviceContext*>(dc);
  return state.contexts.count(context) != 0 ? context : nullptr;
}

// The face and size of the font selected into dc; null when dc is not live or the font cannot be used.
FaceSize* SelectedSize(GdiState& state, HDC dc, FontObject** font) {
  DeviceContext* context = LiveContext(state, dc);
  if (context == nullptr || state.fonts.count(context->font) == 0) return nullptr;
  *font = context->font;
  return state.library.SizeFor(context->font->request);
}

}  // namespace

HDC GetDC(HWND window) try {
  if (window != nullptr) return nullptr;  // only the screen's context exists here
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  // Known to the state before its handle is handed out; freed here if the insert fails.
  auto context = std::make_unique<DeviceContext>(DeviceContext{&state.stockFont});
  state.contexts.insert(context.get());
  return reinterpret_cast<HDC>(context.release());
} catch (...) {
  return nullptr;  // an allocation failed
}

int ReleaseDC(HWND, HDC dc) try {
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  DeviceContext* context = LiveContext(state, dc);
  if (context == nullptr) return 0;
  state.contexts.erase(context);
  delete context;
  return 1;
} catch (...) {
  return 0;  // an allocation failed
}

HFONT CreateFontIndirectW(const LOGFONTW* font) try {
  if (font == nullptr) return nullptr;
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  auto object = std::make_unique<FontObject>();
  object->logFont = *font;
  object->request = RequestOf(*font);
  state.fonts.insert(object.get());
  return reinterpret_cast<HFONT>(object.release());
} catch (...) {
  return nullptr;  // an allocation failed
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) try {
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  DeviceContext* context = LiveContext(state, dc);
  auto* font = static_cast<FontObject*>(object);
  if (context == nullptr || state.fonts.count(font) == 0) return nullptr;
  // A font whose face does not load or whose size cannot be set is not selected.
  if (state.library.SizeFor(font->request) == nullptr) return nullptr;
  FontObject* previous = context->font;
  context->font = font;
  return previous;
} catch (...) {
  return nullptr;  // an allocation failed
}

BOOL DeleteObject(HGDIOBJ object) try {
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  auto* font = static_cast<FontObject*>(object);
  if (state.fonts.count(font) == 0) return 0;
  if (font->stock) return 1;
  state.fonts.erase(font);
  delete font;
  return 1;
} catch (...) {
  return 0;  // an allocation failed
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) try {
  if (metrics == nullptr) return 0;
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  FontObject* font = nullptr;
  FaceSize* size = SelectedSize(state, dc, &font);
  if (size == nullptr) return 0;
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = size->line.height;
  metrics->tmAscent = size->line.ascent;
  metrics->tmDescent = size->line.descent;
  metrics->tmInternalLeading = size->line.height - size->line.emPixels;
  metrics->tmAveCharWidth = size->line.averageWidth;
  metrics->tmMaxCharWidth = size->line.maxWidth;
  metrics->tmWeight = font->logFont.lfWeight == 0 ? FW_NORMAL : font->logFont.lfWeight;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = font->logFont.lfItalic != 0 ? 255 : 0;
  metrics->tmUnderlined = font->logFont.lfUnderline != 0 ? 255 : 0;
  metrics->tmStruckOut = font->logFont.lfStrikeOut != 0 ? 255 : 0;
  metrics->tmPitchAndFamily = 0x06;  // variable pitch, TrueType
  metrics->tmCharSet = font->logFont.lfCharSet;
  return 1;
} catch (...) {
  return 0;  // an allocation failed
}

DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* transform) try {
  // Only 17-level bitmaps with the identity transform are answered.
  if (format != GGO_GRAY4_BITMAP || metrics == nullptr || transform == nullptr) return GDI_ERROR;
  if (transform->eM11.value != 1 || transform->eM11.fract != 0 || transform->eM22.value != 1 ||
      transform->eM22.fract != 0 || transform->eM12.value != 0 || transform->eM12.fract != 0 ||
      transform->eM21.value != 0 || transform->eM21.fract != 0)
    return GDI_ERROR;
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  FontObject* font = nullptr;
  FaceSize* size = SelectedSize(state, dc, &font);
  if (size == nullptr) return GDI_ERROR;
  // The metrics first, which need no drawing; the bitmap only when it is asked for.
  const RenderedGlyph& glyph = state.library.Glyph(size, font->request, character & 0xFFFFu, false);
  if (glyph.failed) return GDI_ERROR;
  *metrics = glyph.metrics;
  const auto needed = static_cast<DWORD>(glyph.bytes);
  if (bufferSize == 0 || buffer == nullptr) return needed;
  // An empty glyph has no bitmap to copy; asking for one is an error, as in GDI.
  if (needed == 0 || bufferSize < needed) return GDI_ERROR;
  auto* out = static_cast<std::uint8_t*>(buffer);
  // A large bitmap is drawn straight into the caller's buffer: held, it would be a copy more.
  if (needed > kHeldBitmapBytes)
    return state.library.DrawGlyph(size, font->request, character & 0xFFFFu, out) ? needed : GDI_ERROR;
  const RenderedGlyph& drawn = state.library.Glyph(size, font->request, character & 0xFFFFu, true);
  if (drawn.failed || drawn.levels.size() != needed) return GDI_ERROR;
  std::copy(drawn.levels.begin(), drawn.levels.end(), out);
  return needed;
} catch (...) {
  return GDI_ERROR;  // an allocation failed
}

namespace vesparo::platform {

void FlushGlyphCache() {
  GdiState& state = State();
  std::lock_guard guard(state.lock);
  state.library.FlushGlyphs();
}

}  // namespace vesparo::platform
