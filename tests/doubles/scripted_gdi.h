// A GDI double for tests of the text code: it defines the GDI calls themselves (linked into a test
// program of its own, in place of the stand-in), answers from a scripted font with exact metrics and
// levels, can refuse the font or fail glyph queries, and counts the objects and buffers it hands out
// so that a test can show that none outlives its call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/win32_gdi.h"

namespace vesparo::test_doubles {

struct ScriptedGlyph {
  GLYPHMETRICS metrics{};
  std::vector<std::uint8_t> levels;  // rows of blackBoxX rounded up to 4
  bool fails = false;                // the glyph query answers GDI_ERROR
  DWORD reportedSize = 0xFFFFFFFFu;  // the size answered instead of levels.size(), when set
};

// A glyph of width x height pixels of one level, its row padding 0.
ScriptedGlyph SolidGlyph(std::int16_t advance, UINT width, UINT height, LONG originX, LONG originY, std::uint8_t level);

struct ScriptedGdi {
  LONG tmHeight = 40;
  LONG tmAscent = 32;
  std::map<UINT, ScriptedGlyph> glyphs;
  ScriptedGlyph other;  // for characters not in glyphs: an empty glyph with advance 10
  bool refuseSelection = false;
  bool failCreation = false;

  // What happened.
  std::vector<std::string> calls;  // one name per call, in order
  std::vector<LOGFONTW> createdFonts;
  std::vector<UINT> metricsQueries;  // characters of size-0 queries
  std::vector<UINT> bitmapQueries;   // characters of queries with a buffer
  long liveContexts = 0;
  long liveFonts = 0;
  long selectedFonts = 0;  // scripted fonts selected and not yet deselected

  const ScriptedGlyph& GlyphFor(UINT character) const;
};

// The double the GDI calls answer from; reset to its defaults by ResetScriptedGdi.
ScriptedGdi& Gdi();
void ResetScriptedGdi();

}  // namespace vesparo::test_doubles
