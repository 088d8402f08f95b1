// gdi-metrics: prints the line metrics and the glyph metrics of a fixed set of characters of a font
// at several heights, as the GDI calls of this platform answer them, with a hash of the glyph levels.
// Run on Linux (the stand-in) and on Windows (the system's GDI); the outputs are compared line by line.
//
// Usage: gdi-metrics [face name]   (default "DejaVu Sans")
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32_gdi.h"

namespace {

constexpr LONG kHeights[] = {16, 17, 33, 39, 40, 80, -40, -80, 0};
// Latin letters with ascenders, descenders and negative bearings, punctuation, a space, Latin-1, Greek
// and Cyrillic: characters the font has, so that no fallback font takes part.
constexpr UINT kCharacters[] = {'A', 'g', 'W', 'H', 'i',    'j',    'f',    'Q',    'y',
                                '@', '1', '.', ' ', 0x00E9, 0x00C5, 0x03A9, 0x03B2, 0x0416};

std::uint64_t Fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001B3ull;
  }
  return hash;
}

void PrintHeight(HDC dc, const std::u16string& face, LONG height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  for (std::size_t i = 0; i < face.size() && i < 31; ++i) font.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  HFONT created = CreateFontIndirectW(&font);
  HGDIOBJ previous = SelectObject(dc, created);
  if (previous == nullptr) {
    std::printf("height %ld: font cannot be selected\n", static_cast<long>(height));
    if (created != nullptr) DeleteObject(created);
    return;
  }
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  std::printf("height %ld tmHeight %ld tmAscent %ld\n", static_cast<long>(height), static_cast<long>(metrics.tmHeight),
              static_cast<long>(metrics.tmAscent));

  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  std::uint64_t levelsHash = 0xCBF29CE484222325ull;
  for (UINT ch : kCharacters) {
    GLYPHMETRICS glyph{};
    const DWORD size = GetGlyphOutlineW(dc, ch, GGO_GRAY4_BITMAP, &glyph, 0, nullptr, &identity);
    if (size == GDI_ERROR) {
      std::printf("  U+%04X error\n", ch);
      continue;
    }
    std::printf("  U+%04X advance %d box %u x %u origin %ld %ld size %lu", ch, glyph.gmCellIncX, glyph.gmBlackBoxX,
                glyph.gmBlackBoxY, static_cast<long>(glyph.gmptGlyphOrigin.x),
                static_cast<long>(glyph.gmptGlyphOrigin.y), static_cast<unsigned long>(size));
    std::vector<unsigned char> bitmap(size);
    GLYPHMETRICS again{};
    if (size == 0 || GetGlyphOutlineW(dc, ch, GGO_GRAY4_BITMAP, &again, size, bitmap.data(), &identity) == GDI_ERROR) {
      std::printf("\n");
      continue;
    }
    // Only the pixels count, not the row padding, whose bytes GDI need not clear.
    const std::size_t stride = (glyph.gmBlackBoxX + 3u) & ~3u;
    std::uint64_t glyphHash = 0xCBF29CE484222325ull;
    for (std::size_t row = 0; row < glyph.gmBlackBoxY && (row + 1) * stride <= size; ++row) {
      levelsHash = Fnv1a(levelsHash, bitmap.data() + row * stride, glyph.gmBlackBoxX);
      glyphHash = Fnv1a(glyphHash, bitmap.data() + row * stride, glyph.gmBlackBoxX);
    }
    std::printf(" levels %016llx\n", static_cast<unsigned long long>(glyphHash));
  }
  std::printf("  levels %016llx\n", static_cast<unsigned long long>(levelsHash));
  SelectObject(dc, previous);
  DeleteObject(created);
}

}  // namespace

int main(int argc, char** argv) {
  std::u16string face = u"DejaVu Sans";
  if (argc > 1) {
    face.clear();
    for (const char* c = argv[1]; *c != '\0'; ++c)
      face.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  }
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) {
    std::fprintf(stderr, "gdi-metrics: no screen device context\n");
    return 1;
  }
  for (LONG height : kHeights) PrintHeight(dc, face, height);
  ReleaseDC(nullptr, dc);
  return 0;
}
