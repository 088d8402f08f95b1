// The fonts behind the GDI stand-in: FreeType faces opened once per file, one FreeType size per face
// and requested size, and per size the rendered glyphs (metrics and 17-level bitmaps) and the glyph
// each character resolves to, fallback faces included. Not thread-safe by itself: the GDI calls hold
// one lock around every use.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/font_matching.h"
#include "platform/win32_gdi.h"

namespace vesparo::platform {

// The cell height of a font whose lfHeight is 0.
constexpr LONG kDefaultFontCellHeight = 16;

// A glyph as GetGlyphOutlineW answers it: metrics and, unless empty, levels 0 to 16 in rows padded
// to 4 bytes (bytes of them). The levels are drawn only when the bitmap is asked for: a request for
// the metrics alone is answered from the outline's box. failed: the glyph could not be loaded or
// rendered (known without drawing: the outline does not decompose).
struct RenderedGlyph {
  GLYPHMETRICS metrics{};
  std::size_t bytes = 0;
  bool drawn = false;  // levels hold the bitmap
  std::vector<std::uint8_t> levels;
  bool failed = false;
};

struct LineMetrics {
  LONG height = 0;
  LONG ascent = 0;
  LONG descent = 0;
  LONG emPixels = 0;
  LONG averageWidth = 0;
  LONG maxWidth = 0;
};

struct FaceSize;

struct OpenFace {
  FT_Face face = nullptr;
  std::string file;
  int index = 0;
  // Sizes by (average width asked for, em height in 26.6, synthetic bold, synthetic italic).
  std::map<std::tuple<LONG, FT_F26Dot6, bool, bool>, std::unique_ptr<FaceSize>> sizes;
};

// Where a character's glyph comes from: the face's own glyph, a fallback face's, or the face's
// missing-glyph shape (glyph 0).
struct ResolvedCharacter {
  FaceSize* size = nullptr;
  FT_UInt glyph = 0;
};

struct FaceSize {
  OpenFace* owner = nullptr;
  FT_Size size = nullptr;
  LONG averageWidth = 0;  // |lfWidth|; 0: the face's own widths
  FT_F26Dot6 emHeight = 0;
  // The horizontal stretch that gives the face the average width asked for (1.0 in 16.16 when none).
  FT_Fixed widthScale = 0x10000;
  bool syntheticBold = false;
  bool syntheticItalic = false;
  LineMetrics line;
  std::unordered_map<FT_UInt, RenderedGlyph> glyphs;
  std::unordered_map<UINT, ResolvedCharacter> characters;
};

// What a font handle asks for: the face matched for its LOGFONTW and the size derived from it.
struct FontRequest {
  std::string family;  // UTF-8
  long weight = 0;
  bool italic = false;
  LONG height = 0;  // lfHeight
  LONG width = 0;   // lfWidth
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The face and size for a request; null when no face loads or the size cannot be set (too large).
  FaceSize* SizeFor(const FontRequest& request);
  // The glyph of character in size's face, or from a fallback face, or the missing-glyph shape.
  // With bitmap, its levels are drawn; otherwise they may not be.
  const RenderedGlyph& Glyph(FaceSize* size, const FontRequest& request, UINT character, bool bitmap);
  // Draws the glyph's levels straight into out (RenderedGlyph::bytes of them) without holding them:
  // for bitmaps too large to be worth keeping. False when it cannot be drawn.
  bool DrawGlyph(FaceSize* size, const FontRequest& request, UINT character, std::uint8_t* out);
  void FlushGlyphs();

 private:
  // Forgets every size (with its glyphs) and every match, so that a host that asks for ever new
  // sizes or names does not grow the library without end. No size is in use between calls.
  void DropSizes();
  // SizeFor without the memory of the last request.
  FaceSize* FindSize(const FontRequest& request);
  OpenFace* Open(const std::string& file, int index);
  FaceSize* Size(OpenFace* face, LONG averageWidth, FT_F26Dot6 emHeight, bool bold, bool italic);
  ResolvedCharacter Resolve(FaceSize* size, const FontRequest& request, UINT character);
  // The face to draw character in when the face excluded lacks it (file empty when none has it).
  MatchedFace FallbackFace(const FontRequest& request, UINT character, const std::string& excludeFile,
                           int excludeIndex);
  // The glyph's metrics and, with bitmap, its levels: into out when it is given (which must hold
  // them), otherwise into the glyph's own.
  RenderedGlyph Render(FaceSize* size, FT_UInt glyph, bool bitmap, std::uint8_t* out = nullptr);

  FontConfiguration m_fontConfiguration;
  FT_Library m_library = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<OpenFace>> m_faces;
  std::map<std::tuple<std::string, long, bool>, MatchedFace> m_matches;
  // The fallback order of each request that met a character its face lacks: the same at every size
  // and for every character, so fontconfig sorts the faces once. Forgotten with the sizes.
  std::map<std::tuple<std::string, long, bool>, std::unique_ptr<FallbackOrder>> m_fallbackOrders;
  std::size_t m_cachedBytes = 0;
  std::size_t m_sizeCount = 0;
  // The last request answered and its size: a title asks for the same font on every glyph call,
  // which then skips the match, the face and the em computation. Forgotten with the sizes.
  FontRequest m_lastRequest;
  FaceSize* m_lastSize = nullptr;
};

}  // namespace vesparo::platform
