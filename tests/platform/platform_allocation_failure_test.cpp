// The Linux stand-ins of the GDI and kernel calls when memory runs out: each allocation a call makes
// is made to throw in turn, and the call must answer its failure value, never let the exception
// out, and leave nothing behind that changes the next call's answer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32_gdi.h"
#include "platform/win32_kernel.h"
#include "tests/support/failing_allocation.h"

namespace {

using vesparo::test_support::NewThrowsAfter;

MAT2 Identity() {
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  return identity;
}

LOGFONTW Font(LONG height, const char16_t* face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  for (int i = 0; face[i] != 0 && i < 31; ++i) font.lfFaceName[i] = face[i];
  return font;
}

// A screen context with a font selected, made without failures, for the calls that need one.
struct ScreenWithFont {
  explicit ScreenWithFont(LONG height) {
    const LOGFONTW logFont = Font(height, u"DejaVu Sans");
    dc = GetDC(nullptr);
    font = CreateFontIndirectW(&logFont);
    previous = SelectObject(dc, font);
  }
  ~ScreenWithFont() {
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
  }
  HDC dc;
  HFONT font;
  HGDIOBJ previous;
};

struct GlyphAnswer {
  DWORD size = GDI_ERROR;
  GLYPHMETRICS metrics{};
  std::vector<std::uint8_t> levels;
  bool operator==(const GlyphAnswer& other) const {
    return size == other.size && std::memcmp(&metrics, &other.metrics, sizeof metrics) == 0 && levels == other.levels;
  }
};

// One entry point under test: call makes it once and says whether it succeeded; undo, run after the
// switch is off, cleans up after a success. call must not allocate anything of its own.
struct EntryPoint {
  const char* name;
  std::function<bool()> call;
  std::function<void()> undo = [] {};
};

// Fails the first, second, ... allocation of the call until the call no longer reaches the armed
// one; answers how many allocations were failed.
std::size_t SweepAllocations(const EntryPoint& entry) {
  for (std::size_t before = 0;; ++before) {
    bool succeeded = false;
    bool escaped = false;
    bool threw = false;
    {
      NewThrowsAfter failing(before);
      try {
        succeeded = entry.call();
      } catch (...) {
        escaped = true;
      }
      threw = failing.Threw();
    }
    if (succeeded) entry.undo();
    if (escaped) {
      ADD_FAILURE() << entry.name << " let an exception out when allocation " << before + 1 << " failed";
      return before;
    }
    if (!threw) {
      EXPECT_TRUE(succeeded) << entry.name << " failed with no allocation failing";
      return before;
    }
    EXPECT_FALSE(succeeded) << entry.name << " answered success although allocation " << before + 1 << " failed";
  }
}

TEST(StandInsOutOfMemory, EveryAllocationOfAnEntryPointFailsIntoItsFailureValue) {
  ScreenWithFont screen(30);
  const MAT2 identity = Identity();
  // Heights that no other call of this program asks for, so that the match, the face's size and the
  // glyphs are made afresh under the failures.
  const LOGFONTW fresh = Font(-41, u"DejaVu Serif");
  const LOGFONTW unselected = Font(-43, u"DejaVu Sans Mono");
  HFONT unselectedFont = CreateFontIndirectW(&unselected);
  ScreenWithFont glyphScreen(47);

  GlyphAnswer expected;
  auto glyph = [&](GlyphAnswer* answer) {
    answer->size = GetGlyphOutlineW(glyphScreen.dc, u'Q', GGO_GRAY4_BITMAP, &answer->metrics, 0, nullptr, &identity);
    return answer->size != GDI_ERROR;
  };
  ASSERT_TRUE(glyph(&expected));
  GlyphAnswer answered;
  const std::u16string libc = u"libc.so.6";
  WCHAR path[MAX_PATH] = {};
  WCHAR libcPath[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameW(GetModuleHandleW(libc.c_str()), libcPath, MAX_PATH), 0u);
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
  HMODULE module = nullptr;

  const std::vector<EntryPoint> entries = {
      {"GetDC", [&] { return (dc = GetDC(nullptr)) != nullptr; }, [&] { ReleaseDC(nullptr, dc); }},
      {"CreateFontIndirectW", [&] { return (font = CreateFontIndirectW(&fresh)) != nullptr; },
       [&] { DeleteObject(font); }},
      {"SelectObject", [&] { return (previous = SelectObject(screen.dc, unselectedFont)) != nullptr; },
       [&] { SelectObject(screen.dc, previous); }},
      {"GetGlyphOutlineW",
       [&] {
         vesparo::platform::FlushGlyphCache();
         return glyph(&answered);
       }},
      {"GetModuleHandleW", [&] { return GetModuleHandleW(libc.c_str()) != nullptr; }},
      {"GetModuleFileNameW", [&] { return GetModuleFileNameW(nullptr, path, MAX_PATH) != 0; }},
      {"LoadLibraryExW", [&] { return (module = LoadLibraryExW(libcPath, nullptr, 0)) != nullptr; },
       [&] { FreeLibrary(module); }},
  };
  for (const EntryPoint& entry : entries) {
    SCOPED_TRACE(entry.name);
    EXPECT_GT(SweepAllocations(entry), 0u) << entry.name << " reached no allocation";
  }
  // The glyph made after the failures is the one made before them.
  EXPECT_TRUE(answered == expected);
  DeleteObject(unselectedFont);
}

}  // namespace
