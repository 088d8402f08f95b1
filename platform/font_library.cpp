#include "platform/font_library.h"

#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

#include "platform/font_coverage.h"

namespace vesparo::platform {
namespace {

// The cache is dropped whole when its bitmaps pass this many bytes.
constexpr std::size_t kCacheByteLimit = 64u << 20;
// Sizes and matches kept before they are dropped and made again on demand.
constexpr std::size_t kSizeLimit = 256;
constexpr std::size_t kMatchLimit = 256;
// A glyph bitmap larger than this is refused as a glyph that cannot be rendered.
constexpr std::int64_t kGlyphByteLimit = 16 << 20;

std::int64_t RoundedDivide(std::int64_t numerator, std::int64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

// The font's own ascent and descent in font units: the Windows metrics of the OS/2 table, else the
// horizontal header's.
void DesignAscentDescent(FT_Face face, std::int64_t* ascent, std::int64_t* descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFFu && os2->usWinAscent + os2->usWinDescent != 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
    return;
  }
  *ascent = face->ascender;
  *descent = -static_cast<std::int64_t>(face->descender);
}

// A weight above medium asks for a bold face, and italic for an italic one; a face without that
// style of its own gets it by synthesis.
bool NeedsSyntheticBold(FT_Face face, const FontRequest& request) {
  return request.weight > 500 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
}
bool NeedsSyntheticItalic(FT_Face face, const FontRequest& request) {
  return request.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
}

LONG ScaleRounded(std::int64_t units, FT_Fixed scale) {
  return static_cast<LONG>((FT_MulFix(static_cast<FT_Long>(units), scale) + 32) >> 6);
}

// The glyph's outline, hinted for grey levels, in the face's glyph slot; a glyph whose instructions
// fail is loaded unhinted instead. Null when it cannot be loaded or is not an outline.
FT_GlyphSlot LoadOutline(const FaceSize& size, FT_UInt glyph) {
  FT_Face face = size.owner->face;
  if (FT_Activate_Size(size.size) != 0) return nullptr;
  constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
  if (FT_Load_Glyph(face, glyph, kLoadFlags | FT_LOAD_PEDANTIC) != 0 &&
      FT_Load_Glyph(face, glyph, kLoadFlags | FT_LOAD_NO_HINTING) != 0)
    return nullptr;
  FT_GlyphSlot slot = face->glyph;
  return slot->format == FT_GLYPH_FORMAT_OUTLINE ? slot : nullptr;
}

// Synthetic bold: the outline emboldened by a 24th of the em, and the metrics with the ink box
// taken from the thickened outline (or one pixel wider when it cannot be thickened).
FT_Glyph_Metrics Embolden(FT_GlyphSlot slot, const FaceSize& size) {
  FT_Glyph_Metrics glyphMetrics = slot->metrics;
  if (FT_Outline_Embolden(&slot->outline, FT_MulDiv(size.line.emPixels, 64, 24)) == 0) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    glyphMetrics.width = box.xMax - box.xMin;
    glyphMetrics.height = box.yMax - box.yMin;
    glyphMetrics.horiBearingX = box.xMin;
    glyphMetrics.horiBearingY = box.yMax;
  } else if (glyphMetrics.width != 0) {
    glyphMetrics.width += 64;
  }
  return glyphMetrics;
}

// The average width stretches the glyph and synthetic italic slants it by a quarter, both after
// hinting.
FT_Matrix GlyphTransform(const FaceSize& size) {
  return FT_Matrix{size.widthScale, size.syntheticItalic ? FT_Fixed{0x4000} : 0, 0, 0x10000};
}
bool IsIdentity(const FT_Matrix& transform) { return transform.xx == 0x10000 && transform.xy == 0; }

// Where the glyph's bitmap stands: its edges in 26.6 pixels on whole pixels, its size in pixels,
// and its advance in whole pixels.
struct GlyphCell {
  FT_Pos left, right, top, bottom;
  std::int64_t width, rows, advance;
};

// The glyph's own metrics, cut to the line's ascent and descent, transformed (the black box is then
// the transformed box of the metrics) and rounded out to whole pixels; ink outside them is not drawn.
GlyphCell PlaceGlyph(const FT_Glyph_Metrics& glyphMetrics, const FaceSize& size, const FT_Matrix& transform) {
  const FT_Pos inkTop = std::min<FT_Pos>(glyphMetrics.horiBearingY, FT_Pos{size.line.ascent} * 64);
  const FT_Pos inkBottom =
      std::max<FT_Pos>(glyphMetrics.horiBearingY - glyphMetrics.height, -FT_Pos{size.line.descent} * 64);
  FT_BBox ink{glyphMetrics.horiBearingX, inkBottom, glyphMetrics.horiBearingX + glyphMetrics.width, inkTop};
  FT_Vector advanceVector{glyphMetrics.horiAdvance, 0};
  if (!IsIdentity(transform)) {
    FT_Vector corners[4] = {{ink.xMin, ink.yMax}, {ink.xMin, ink.yMin}, {ink.xMax, ink.yMax}, {ink.xMax, ink.yMin}};
    for (FT_Vector& corner : corners) FT_Vector_Transform(&corner, &transform);
    ink = FT_BBox{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const FT_Vector& corner : corners) {
      ink.xMin = std::min(ink.xMin, corner.x);
      ink.xMax = std::max(ink.xMax, corner.x);
      ink.yMin = std::min(ink.yMin, corner.y);
      ink.yMax = std::max(ink.yMax, corner.y);
    }
    FT_Vector_Transform(&advanceVector, &transform);
  }
  // Synthetic bold advances one pixel more.
  const FT_Pos advance26 = advanceVector.x + (size.syntheticBold ? 64 : 0);
  GlyphCell cell{};
  cell.left = ink.xMin & -64;
  cell.right = (ink.xMax + 63) & -64;
  cell.top = (ink.yMax + 63) & -64;
  cell.bottom = ink.yMin & -64;
  cell.width = (cell.right - cell.left) >> 6;
  cell.rows = (cell.top - cell.bottom) >> 6;
  cell.advance = ((advance26 + 63) & -64) >> 6;
  return cell;
}

// The outline, transformed and moved onto the cell, as 17-level coverage in rows stride bytes apart.
bool DrawLevels(FT_Outline* outline, const FT_Matrix& transform, const GlyphCell& cell, std::int64_t stride,
                std::uint8_t* levels) {
  if (!IsIdentity(transform)) FT_Outline_Transform(outline, &transform);
  FT_Outline_Translate(outline, -cell.left, -cell.bottom);
  // 8-bit coverage as the 17 levels of a GGO_GRAY4_BITMAP, written so as each pixel is swept.
  return RenderCoverage(*outline, static_cast<int>(cell.width), static_cast<int>(cell.rows), static_cast<int>(stride),
                        levels, 17);
}

// Whether FreeType can walk the outline, as drawing it does: the only way drawing fails.
bool Decomposes(const FT_Outline& outline) {
  FT_Outline_Funcs walk{};
  walk.move_to = [](const FT_Vector*, void*) { return 0; };
  walk.line_to = [](const FT_Vector*, void*) { return 0; };
  walk.conic_to = [](const FT_Vector*, const FT_Vector*, void*) { return 0; };
  walk.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 0; };
  return FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &walk, nullptr) == 0;
}

}  // namespace

FontLibrary::FontLibrary() {
  if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
}

FontLibrary::~FontLibrary() {
  for (auto& [key, face] : m_faces) {
    face->sizes.clear();  // FT_Done_Face frees the face's sizes itself
    FT_Done_Face(face->face);
  }
  m_faces.clear();
  if (m_library != nullptr) FT_Done_FreeType(m_library);
}

OpenFace* FontLibrary::Open(const std::string& file, int index) {
  const auto key = std::make_pair(file, index);
  if (auto found = m_faces.find(key); found != m_faces.end()) return found->second.get();
  // Made before the face, so that only the insert can fail while the face is held.
  auto entry = std::make_unique<OpenFace>();
  entry->file = file;
  entry->index = index;
  FT_Face face = nullptr;
  if (m_library == nullptr || FT_New_Face(m_library, file.c_str(), index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  entry->face = face;
  OpenFace* opened = entry.get();
  try {
    m_faces.emplace(key, std::move(entry));
  } catch (...) {
    FT_Done_Face(face);  // the GDI call answers its failure value
    throw;
  }
  return opened;
}

FaceSize* FontLibrary::Size(OpenFace* face, LONG averageWidth, FT_F26Dot6 emHeight, bool bold, bool italic) {
  const auto key = std::make_tuple(averageWidth, emHeight, bold, italic);
  if (auto found = face->sizes.find(key); found != face->sizes.end()) return found->second.get();
  // Made before the size, so that only the insert can fail while the size is held.
  auto entry = std::make_unique<FaceSize>();
  FT_Size size = nullptr;
  if (FT_New_Size(face->face, &size) != 0) return nullptr;
  FT_Activate_Size(size);
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.width = 0;
  request.height = emHeight;
  if (FT_Request_Size(face->face, &request) != 0) {
    FT_Done_Size(size);
    return nullptr;
  }
  entry->owner = face;
  entry->size = size;
  entry->averageWidth = averageWidth;
  entry->emHeight = emHeight;
  entry->syntheticBold = bold;
  entry->syntheticItalic = italic;
  std::int64_t ascent = 0, descent = 0;
  DesignAscentDescent(face->face, &ascent, &descent);
  const FT_Size_Metrics& metrics = size->metrics;
  // Ascent and descent in whole pixels, each scaled from font units in a single rounding.
  const FT_Fixed emScale = static_cast<FT_Fixed>(RoundedDivide((emHeight / 64) << 16, face->face->units_per_EM));
  entry->line.ascent = static_cast<LONG>((ascent * emScale + 0x8000) >> 16);
  entry->line.descent = static_cast<LONG>((descent * emScale + 0x8000) >> 16);
  entry->line.height = entry->line.ascent + entry->line.descent;
  entry->line.emPixels = metrics.y_ppem;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2));
  entry->line.averageWidth = os2 != nullptr ? ScaleRounded(os2->xAvgCharWidth, metrics.x_scale) : 0;
  entry->line.maxWidth = ScaleRounded(face->face->bbox.xMax - face->face->bbox.xMin, metrics.x_scale);
  // An average width is reached by stretching the hinted glyphs of the em size horizontally.
  if (averageWidth != 0 && entry->line.averageWidth > 0)
    entry->widthScale = static_cast<FT_Fixed>(static_cast<double>(averageWidth) /
                                              static_cast<double>(entry->line.averageWidth) * 65536.0);
  FaceSize* made = entry.get();
  try {
    face->sizes.emplace(key, std::move(entry));
  } catch (...) {
    FT_Done_Size(size);
    throw;
  }
  ++m_sizeCount;
  return made;
}

FaceSize* FontLibrary::SizeFor(const FontRequest& request) {
  if (m_lastSize != nullptr && request.height == m_lastRequest.height && request.width == m_lastRequest.width &&
      request.weight == m_lastRequest.weight && request.italic == m_lastRequest.italic &&
      request.family == m_lastRequest.family)
    return m_lastSize;
  FaceSize* size = FindSize(request);
  if (size != nullptr) {
    m_lastRequest = request;
    m_lastSize = size;
  }
  return size;
}

FaceSize* FontLibrary::FindSize(const FontRequest& request) {
  if (m_sizeCount >= kSizeLimit || m_matches.size() >= kMatchLimit || m_fallbackOrders.size() >= kMatchLimit)
    DropSizes();
  const auto matchKey = std::make_tuple(request.family, request.weight, request.italic);
  auto match = m_matches.find(matchKey);
  if (match == m_matches.end())
    match = m_matches.emplace(matchKey, MatchFace(m_fontConfiguration, request.family, request.weight, request.italic))
                .first;
  if (match->second.file.empty()) return nullptr;
  OpenFace* face = Open(match->second.file, match->second.index);
  if (face == nullptr) return nullptr;

  // A positive height is the cell (ascent + descent), a negative one the em; 0 is the default size.
  // Either way the em is a whole number of pixels: for a cell, the nearest one to the cell's share of
  // the font's own height, one less when the font's height at that em rounds to more than the cell.
  // (The line metrics, each rounded on its own, may still come out a pixel above or below the cell.)
  std::int64_t ascent = 0, descent = 0;
  DesignAscentDescent(face->face, &ascent, &descent);
  const std::int64_t unitsPerEm = face->face->units_per_EM;
  const std::int64_t height = request.height == 0 ? kDefaultFontCellHeight : request.height;
  if (std::llabs(height) > kMaxFontPixelHeight || std::llabs(request.width) > kMaxFontPixelHeight) return nullptr;
  const std::int64_t designHeight = ascent + descent > 0 ? ascent + descent : unitsPerEm;
  std::int64_t em = -height;
  if (height > 0) {
    em = RoundedDivide(height * unitsPerEm, designHeight);
    if (em > 1 && RoundedDivide(designHeight * em, unitsPerEm) > height) --em;
  }
  return Size(face, static_cast<LONG>(std::llabs(request.width)),
              static_cast<FT_F26Dot6>(std::max<std::int64_t>(em, 1) * 64), NeedsSyntheticBold(face->face, request),
              NeedsSyntheticItalic(face->face, request));
}

MatchedFace FontLibrary::FallbackFace(const FontRequest& request, UINT character, const std::string& excludeFile,
                                      int excludeIndex) {
  const auto key = std::make_tuple(request.family, request.weight, request.italic);
  auto known = m_fallbackOrders.find(key);
  if (known == m_fallbackOrders.end()) {
    auto order = std::make_unique<FallbackOrder>(m_fontConfiguration, request.family, request.weight, request.italic);
    // An order fontconfig could not give is asked for again next time.
    if (!order->Sorted()) return {};
    known = m_fallbackOrders.emplace(key, std::move(order)).first;
  }
  return known->second->Find(character, excludeFile, excludeIndex);
}

ResolvedCharacter FontLibrary::Resolve(FaceSize* size, const FontRequest& request, UINT character) {
  if (auto found = size->characters.find(character); found != size->characters.end()) return found->second;
  ResolvedCharacter resolved{size, FT_Get_Char_Index(size->owner->face, character)};
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (resolved.glyph == 0 && !surrogate) {
    const MatchedFace fallback = FallbackFace(request, character, size->owner->file, size->owner->index);
    OpenFace* face = fallback.file.empty() ? nullptr : Open(fallback.file, fallback.index);
    const FT_UInt glyph = face != nullptr ? FT_Get_Char_Index(face->face, character) : 0;
    // The fallback face is used at the same em as the requested face.
    FaceSize* fallbackSize =
        glyph != 0 ? Size(face, size->averageWidth, size->emHeight, NeedsSyntheticBold(face->face, request),
                          NeedsSyntheticItalic(face->face, request))
                   : nullptr;
    if (fallbackSize != nullptr) resolved = ResolvedCharacter{fallbackSize, glyph};
  }
  size->characters.emplace(character, resolved);
  return resolved;
}

RenderedGlyph FontLibrary::Render(FaceSize* size, FT_UInt glyph, bool bitmap, std::uint8_t* out) {
  RenderedGlyph rendered;
  rendered.failed = true;
  FT_GlyphSlot slot = LoadOutline(*size, glyph);
  if (slot == nullptr) return rendered;
  const FT_Glyph_Metrics glyphMetrics = size->syntheticBold ? Embolden(slot, *size) : slot->metrics;
  const FT_Matrix transform = GlyphTransform(*size);
  const GlyphCell cell = PlaceGlyph(glyphMetrics, *size, transform);
  if (cell.advance < INT16_MIN || cell.advance > INT16_MAX) return rendered;

  GLYPHMETRICS& metrics = rendered.metrics;
  metrics.gmptGlyphOrigin.x = static_cast<LONG>(cell.left >> 6);
  metrics.gmptGlyphOrigin.y = static_cast<LONG>(cell.top >> 6);
  metrics.gmCellIncX = static_cast<std::int16_t>(cell.advance);
  metrics.gmCellIncY = 0;
  rendered.failed = false;
  if (cell.width <= 0 || cell.rows <= 0) {
    // An empty glyph: GDI answers a 1 x 1 black box and no bitmap.
    metrics.gmBlackBoxX = 1;
    metrics.gmBlackBoxY = 1;
    return rendered;
  }
  const std::int64_t stride = (cell.width + 3) & ~std::int64_t{3};
  if (stride * cell.rows > kGlyphByteLimit) {
    rendered.failed = true;
    return rendered;
  }
  metrics.gmBlackBoxX = static_cast<UINT>(cell.width);
  metrics.gmBlackBoxY = static_cast<UINT>(cell.rows);
  rendered.bytes = static_cast<std::size_t>(stride * cell.rows);
  if (!bitmap) {
    // Drawing fails only where the outline does not decompose, which is known without drawing.
    if (!Decomposes(slot->outline)) {
      rendered = RenderedGlyph{};
      rendered.failed = true;
    }
    return rendered;
  }
  std::uint8_t* levels = out;
  if (out != nullptr) {
    std::fill(out, out + rendered.bytes, std::uint8_t{0});
  } else {
    rendered.levels.assign(rendered.bytes, 0);
    rendered.drawn = true;
    levels = rendered.levels.data();
  }
  if (!DrawLevels(&slot->outline, transform, cell, stride, levels)) {
    rendered = RenderedGlyph{};
    rendered.failed = true;
  }
  return rendered;
}

const RenderedGlyph& FontLibrary::Glyph(FaceSize* size, const FontRequest& request, UINT character, bool bitmap) {
  const ResolvedCharacter resolved = Resolve(size, request, character);
  auto& glyphs = resolved.size->glyphs;
  const auto found = glyphs.find(resolved.glyph);
  // An empty or failed glyph has nothing more to draw.
  if (found != glyphs.end() && (!bitmap || found->second.drawn || found->second.bytes == 0 || found->second.failed))
    return found->second;
  if (m_cachedBytes > kCacheByteLimit) FlushGlyphs();
  RenderedGlyph rendered = Render(resolved.size, resolved.glyph, bitmap);
  m_cachedBytes += rendered.levels.size() + sizeof(RenderedGlyph);
  // A flush above cleared the map (and any entry found), so the glyph goes in afresh.
  return glyphs.insert_or_assign(resolved.glyph, std::move(rendered)).first->second;
}

bool FontLibrary::DrawGlyph(FaceSize* size, const FontRequest& request, UINT character, std::uint8_t* out) {
  const ResolvedCharacter resolved = Resolve(size, request, character);
  return !Render(resolved.size, resolved.glyph, true, out).failed;
}

void FontLibrary::DropSizes() {
  for (auto& [key, face] : m_faces) {
    for (auto& [sizeKey, size] : face->sizes) FT_Done_Size(size->size);
    face->sizes.clear();
  }
  m_matches.clear();
  m_fallbackOrders.clear();
  m_sizeCount = 0;
  m_lastSize = nullptr;
  m_cachedBytes = 0;
}

void FontLibrary::FlushGlyphs() {
  for (auto& [key, face] : m_faces)
    for (auto& [sizeKey, size] : face->sizes) {
      size->glyphs.clear();
      size->characters.clear();
    }
  m_cachedBytes = 0;
}

}  // namespace vesparo::platform
