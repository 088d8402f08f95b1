// The physical limits of the work on this machine, to hold our figures against:
// - clearing a 3840 x 2160 A8R8G8B8 surface (memory bandwidth for writing it once);
// - FreeType rendering every distinct glyph of the full-screen title once, at the size the title
//   uses, hinted and anti-aliased as the glyph stand-in asks;
// - one 1080p frame streamed through read-modify-write against a second frame (the bandwidth
//   bound of blending one full layer over a frame).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "bench/full_screen_title.h"
#include "bench/title_font_file.h"

namespace {

void BM_ClearTitleSurface(benchmark::State& state) {
  std::vector<std::uint32_t> surface(std::size_t{3840} * 2160, 1u);
  for (auto _ : state) {
    std::memset(surface.data(), 0, surface.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(surface.size() * sizeof(std::uint32_t)));
}

// The em in whole pixels for a cell height, as the glyph stand-in derives it from the OS/2 metrics.
FT_F26Dot6 EmForCellHeight(FT_Face face, std::int64_t cell) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  std::int64_t ascent = face->ascender, descent = -static_cast<std::int64_t>(face->descender);
  if (os2 != nullptr && os2->version != 0xFFFFu && os2->usWinAscent + os2->usWinDescent != 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  }
  const std::int64_t units = face->units_per_EM;
  std::int64_t em = (2 * cell * units + (ascent + descent)) / (2 * (ascent + descent));
  while (em > 1) {
    const FT_Fixed scale = FT_DivFix(static_cast<FT_Long>(em * 64), static_cast<FT_Long>(units));
    const auto rounded = [&](std::int64_t v) { return (FT_MulFix(static_cast<FT_Long>(v), scale) + 32) >> 6; };
    if (rounded(ascent) + rounded(descent) <= cell) break;
    --em;
  }
  return static_cast<FT_F26Dot6>(em * 64);
}

void BM_FreeTypeDistinctGlyphs(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  const std::string file = vesparo::bench::TitleFontFile();
  if (FT_Init_FreeType(&library) != 0 || file.empty() || FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    state.SkipWithError("FreeType or the title's font is not available");
    if (library != nullptr) FT_Done_FreeType(library);
    return;
  }
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.height = EmForCellHeight(face, vesparo::bench::kTitleFontHeight);
  FT_Request_Size(face, &request);
  std::set<char> characters;
  for (const std::string& line : vesparo::bench::TitleLines(0))
    for (char c : line)
      if (c != ' ') characters.insert(c);
  std::vector<FT_UInt> glyphs;
  for (char c : characters) glyphs.push_back(FT_Get_Char_Index(face, static_cast<FT_ULong>(c)));
  std::uint64_t pixels = 0;
  for (auto _ : state) {
    for (FT_UInt glyph : glyphs) {
      FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      pixels += face->glyph->bitmap.rows * face->glyph->bitmap.width;
    }
  }
  benchmark::DoNotOptimize(pixels);
  state.counters["glyphs"] = static_cast<double>(glyphs.size());
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * glyphs.size()), benchmark::Counter::kIsRate);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// dst = max(dst, src) per byte: one read of each frame and one write, vectorised.
void BM_BlendBound1080p(benchmark::State& state) {
  constexpr std::size_t kBytes = std::size_t{1920} * 1080 * 4;
  std::vector<std::uint8_t> source(kBytes, 7), target(kBytes, 3);
  for (auto _ : state) {
    std::uint8_t* out = target.data();
    const std::uint8_t* in = source.data();
    for (std::size_t i = 0; i < kBytes; ++i) out[i] = std::max(out[i], in[i]);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(3 * kBytes));
}

BENCHMARK(BM_ClearTitleSurface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeDistinctGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendBound1080p)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
