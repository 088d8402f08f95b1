// The glyph effects over a title prepared through the component as a host prepares it, with this
// platform's GDI: the credit roll draws one quad per line that has glyph boxes (an empty line and a
// line of spaces get none), the reveal one quad per character box, and each quad's texture
// rectangle is the box that the rasteriser's rules give from GDI's own answers, so that together
// the quads show every pixel of ink on the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/effect_codes.h"
#include "host/vesparo.h"
#include "platform/win32_gdi.h"
#include "tests/doubles/recording_layer.h"
#include "tests/doubles/recording_renderer.h"
#include "tests/support/module_folder.h"
#include "tests/support/title_spec.h"

namespace {

using vesparo::test_doubles::RecordedQuad;
using vesparo::test_doubles::RecordingLayer;
using vesparo::test_doubles::RecordingRenderer;
using vesparo::test_support::TitleSpec;

// A rectangle of surface pixels: left, top, right, bottom.
struct PixelBox {
  int left, top, right, bottom;
  bool operator==(const PixelBox&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
  return out << "(" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << ")";
}

// The character boxes of a left-aligned title without outline at scale 2 (the font as the record
// gives it, margins as they stand), by the rasteriser's rules from GDI's answers: a box spans the
// advance and the font height from the line's top, the last character of a line is widened by half
// its ink width, spaces get none; an empty line adds one font height, a line of spaces none.
std::vector<std::vector<PixelBox>> CharacterBoxesFromGdi(const TitleSpec& spec,
                                                         const std::vector<std::u16string>& lines) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontIndirectW(&spec.Get()->font);
  HGDIOBJ previous = SelectObject(dc, font);
  EXPECT_NE(previous, nullptr);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  std::vector<std::vector<PixelBox>> boxes;
  int top = spec.Get()->marginY;
  for (const std::u16string& line : lines) {
    std::vector<PixelBox> lineBoxes;
    int pen = spec.Get()->marginX;
    for (std::size_t j = 0; j < line.size(); ++j) {
      GLYPHMETRICS glyph{};
      GetGlyphOutlineW(dc, line[j], GGO_GRAY4_BITMAP, &glyph, 0, nullptr, &identity);
      if (line[j] != u' ') {
        PixelBox box{pen, top, pen + glyph.gmCellIncX, top + metrics.tmHeight};
        if (j + 1 == line.size()) box.right += static_cast<int>(glyph.gmBlackBoxX / 2);
        lineBoxes.push_back(box);
      }
      pen += glyph.gmCellIncX;
    }
    if (line.empty() || !lineBoxes.empty()) top += metrics.tmHeight;
    boxes.push_back(lineBoxes);
  }
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return boxes;
}

// The surface pixels that a quad's texture coordinates cut out.
PixelBox TextureBox(const RecordedQuad& quad, UINT width, UINT height) {
  float u0 = quad.titleVertices.at(0).u, u1 = u0, v0 = quad.titleVertices.at(0).v, v1 = v0;
  for (const TitleVertex& vertex : quad.titleVertices) {
    u0 = std::min(u0, vertex.u);
    u1 = std::max(u1, vertex.u);
    v0 = std::min(v0, vertex.v);
    v1 = std::max(v1, vertex.v);
  }
  auto pixel = [](float coordinate, UINT size) {
    return static_cast<int>(std::lround(static_cast<double>(coordinate) * static_cast<double>(size)));
  };
  return {pixel(u0, width), pixel(v0, height), pixel(u1, width), pixel(v1, height)};
}

class GlyphEffectsOnPreparedTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(component.Loaded());
    vesparo = component.Create();
    ASSERT_TRUE(vesparo);
    ASSERT_EQ(vesparo->SetFrameSize(640, 360), S_OK);

    spec.Header().width = 320;
    spec.Header().height = 90;
    spec.Header().marginX = 8;
    spec.Header().marginY = 4;
    ASSERT_EQ(vesparo->PrepareTitle(spec.Get(), layer.Get()), S_OK);
    ASSERT_EQ(layer->calls.size(), 3u);
    width = static_cast<UINT>(layer->calls[0].width);
    height = static_cast<UINT>(layer->calls[0].height);
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 180u);
    renderer->titleWidth = width;
    renderer->titleHeight = height;
    std::copy(layer->calls[2].region, layer->calls[2].region + 4, renderer->region);
    expected = CharacterBoxesFromGdi(spec, lines);
    params.startRect = {160, 250, 480, 340};
  }
  void TearDown() override {
    layer->ReleaseSurfaces();
    vesparo.Reset();
  }

  // The texture boxes of the quads of one frame of an effect type, in drawing order.
  std::vector<PixelBox> DrawnBoxes(INT32 type, INT64 time) {
    renderer->Clear();
    params.effectType = type;
    EXPECT_EQ(vesparo->DrawEffect(time, 100, &params, renderer.Get()), S_OK);
    std::vector<PixelBox> boxes;
    for (const RecordedQuad* quad : renderer->Quads()) {
      EXPECT_EQ(quad->titleVertices.size(), 4u);
      if (quad->titleVertices.size() != 4) continue;
      EXPECT_EQ(quad->titleVertices[0].diffuse >> 24, 255u);
      boxes.push_back(TextureBox(*quad, width, height));
    }
    return boxes;
  }

  // Every pixel with ink lies in one of the boxes.
  void ExpectInkInside(const std::vector<PixelBox>& boxes) {
    IDirect3DSurface9* surface = layer->calls[0].surface;
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    int inked = 0, outside = 0;
    for (int y = 0; y < static_cast<int>(height); ++y)
      for (int x = 0; x < static_cast<int>(width); ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        if ((pixel >> 24) == 0) continue;
        ++inked;
        const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& box) {
          return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        });
        if (!inside && outside++ < 5) ADD_FAILURE() << "ink at " << x << "," << y << " lies in no quad";
      }
    surface->UnlockRect();
    EXPECT_GT(inked, 500);
    EXPECT_EQ(outside, 0);
  }

  const std::vector<std::u16string> lines{u"Opening", u"", u"   ", u"Riverside"};
  TitleSpec spec{lines};
  vesparo::test_support::PlacedComponent component{"NorvaneManager.DLL"};
  ComPtr<IVesparo> vesparo;
  ComPtr<RecordingLayer> layer = ComPtr<RecordingLayer>::Adopt(new RecordingLayer());
  ComPtr<RecordingRenderer> renderer = ComPtr<RecordingRenderer>::Adopt(new RecordingRenderer());
  EffectParams params{};
  UINT width = 0, height = 0;
  std::vector<std::vector<PixelBox>> expected;
};

TEST_F(GlyphEffectsOnPreparedTitle, TheRollCutsOneLinePerLineWithBoxes) {
  ASSERT_EQ(expected.size(), 4u);
  ASSERT_TRUE(expected[1].empty() && expected[2].empty());
  // A line runs from its first box's left to its last box's right, at the common top, with the
  // greatest bottom; the empty line and the line of spaces have none.
  std::vector<PixelBox> lineBoxes;
  for (const std::vector<PixelBox>& line : expected)
    if (!line.empty())
      lineBoxes.push_back({line.front().left, line.front().top, line.back().right, line.back().bottom});
  ASSERT_EQ(lineBoxes.size(), 2u);
  // The second drawn line starts two font heights lower: the empty line took one, the spaces none.
  EXPECT_EQ(lineBoxes[1].top - lineBoxes[0].top, 2 * (lineBoxes[0].bottom - lineBoxes[0].top));

  for (const INT32 type : {effect_type::kRollUp, effect_type::kRollDown}) {
    // Halfway through, both lines are inside the frame and clear of the fade bands.
    const std::vector<PixelBox> drawn = DrawnBoxes(type, 50);
    EXPECT_EQ(drawn, lineBoxes) << "type " << type;
    ExpectInkInside(drawn);
  }
}

TEST_F(GlyphEffectsOnPreparedTitle, TheRevealCutsOneQuadPerCharacterBox) {
  std::vector<PixelBox> characterBoxes;
  for (const std::vector<PixelBox>& line : expected)
    characterBoxes.insert(characterBoxes.end(), line.begin(), line.end());
  ASSERT_EQ(characterBoxes.size(), 16u);  // "Opening" and "Riverside"
  // Halfway through, every character has been revealed and none has begun to fade.
  const std::vector<PixelBox> drawn = DrawnBoxes(effect_type::kInvidualText, 50);
  EXPECT_EQ(drawn, characterBoxes);
  ExpectInkInside(drawn);
  // The boxes of a line share their top and follow one another without gaps.
  for (std::size_t i = 1; i < 7; ++i) {
    EXPECT_EQ(drawn[i].top, drawn[0].top);
    EXPECT_EQ(drawn[i].left, drawn[i - 1].right);
  }
}

}  // namespace
