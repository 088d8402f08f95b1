// The quad builders: geometry, vertex order, texture coordinates, colours, the buffer requests, and
// the all-zero record with nothing left behind when the device fails.
#include "framework/quad_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/scene_coordinates.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

// Checks the quad builders by building a record, passing it through the fixture's Draw and reading
// the vertices the renderer received. The device's counters and request list show what each build
// asked for and what it left open. Title and colour quads take pixel rectangles and an output
// size, while textured quads take half extents directly. A failed build must still return a
// record, with all fields zero.
class QuadBuilders : public FrameworkTest {};

// Positions and texture coordinates are computed, so they get the few-ULP tolerance of
// EXPECT_FLOAT_EQ. Depth and diffuse must match exactly. None of the checks is fatal, so one wrong
// corner reports all its bad fields, with index telling which vertex it was.
void ExpectCorner(const TitleVertex& v, float x, float y, float z, float u, float tv, std::uint32_t diffuse,
                  int index) {
  EXPECT_FLOAT_EQ(v.x, x) << "vertex " << index;
  EXPECT_FLOAT_EQ(v.y, y) << "vertex " << index;
  EXPECT_EQ(v.z, z) << "vertex " << index;
  EXPECT_FLOAT_EQ(v.u, u) << "vertex " << index;
  EXPECT_FLOAT_EQ(v.v, tv) << "vertex " << index;
  EXPECT_EQ(v.diffuse, diffuse) << "vertex " << index;
}

TEST_F(QuadBuilders, TitleQuadCoversTheRectangleInStripOrder) {
  // A full 640x360 rectangle spans one unit in height and 640 / 360 in width, hence the edges at
  // 0.5 and 0.8888889.
  const auto& quad = Draw(BuildTitleQuad(&size, 255, &cell, {0, 0, 640, 360}, 1.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(quad.record.primitiveType, D3DPT_TRIANGLESTRIP);
  // 0x142 combines D3DFVF_XYZ, D3DFVF_DIFFUSE and D3DFVF_TEX1. That is three position floats, a
  // 32-bit colour and two texture floats, which makes the stride of 24.
  EXPECT_EQ(quad.record.fvf, 0x142u);
  EXPECT_EQ(quad.record.stride, 24u);
  EXPECT_EQ(quad.record.primitiveCount, 2u);
  EXPECT_EQ(quad.record.valid, 1);
  ASSERT_EQ(quad.titleVertices.size(), 4u);
  const auto& v = quad.titleVertices;
  // Strip order is top left, top right, bottom left, bottom right. The two triangles share the
  // middle pair, so swapping any two corners would fold the quad.
  ExpectCorner(v[0], -0.8888889f, 0.5f, kTitlePlaneZ, 0, 0, 0xFFFFFFFFu, 0);
  ExpectCorner(v[1], 0.8888889f, 0.5f, kTitlePlaneZ, 1, 0, 0xFFFFFFFFu, 1);
  ExpectCorner(v[2], -0.8888889f, -0.5f, kTitlePlaneZ, 0, 1, 0xFFFFFFFFu, 2);
  ExpectCorner(v[3], 0.8888889f, -0.5f, kTitlePlaneZ, 1, 1, 0xFFFFFFFFu, 3);
  ASSERT_EQ(device->bufferRequests.size(), 1u);
  // Four vertices of 24 bytes each.
  EXPECT_EQ(device->bufferRequests[0].length, 96u);
  EXPECT_EQ(device->bufferRequests[0].usage, 0u);
  EXPECT_EQ(device->bufferRequests[0].fvf, 0x142u);
  EXPECT_EQ(device->bufferRequests[0].pool, D3DPOOL_DEFAULT);
}

TEST_F(QuadBuilders, TextureRectangleRunsFromTheOriginOverTheExtent) {
  // The extents come before the origins in the argument list. The right edge is origin plus
  // extent, 0.125 + 0.5 = 0.625, and the bottom 0.5 + 0.25 = 0.75. All of these are exact in
  // binary, so the comparisons below need no tolerance.
  const auto& quad = Draw(BuildTitleQuad(&size, 255, &cell, {160, 90, 480, 270}, 0.5f, 0.25f, 0.125f, 0.5f));
  ASSERT_EQ(quad.titleVertices.size(), 4u);
  const float expected[4][2] = {{0.125f, 0.5f}, {0.625f, 0.5f}, {0.125f, 0.75f}, {0.625f, 0.75f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(quad.titleVertices[i].u, expected[i][0]) << i;
    EXPECT_EQ(quad.titleVertices[i].v, expected[i][1]) << i;
  }
}

TEST_F(QuadBuilders, DiffuseIsWhiteWithTheAlphaClampedToAByte) {
  struct Case {
    int alpha;
    std::uint32_t diffuse;
  };
  // Alphas outside 0..255 (an envelope past the end of an effect) clamp instead of wrapping.
  const Case cases[] = {{255, 0xFFFFFFFFu},  {0, 0x00FFFFFFu},   {128, 0x80FFFFFFu}, {-1, 0x00FFFFFFu},
                        {-255, 0x00FFFFFFu}, {256, 0xFFFFFFFFu}, {511, 0xFFFFFFFFu}};
  // The three builders that take an alpha run through the same table, so the clamp has to hold in
  // each. The alpha lands in the top byte and the colour bytes stay white: 128 gives 0x80FFFFFF.
  for (const Case& c : cases) {
    const auto& title = Draw(BuildTitleQuad(&size, c.alpha, &cell, {0, 0, 10, 10}, 1, 1, 0, 0));
    const auto& textured = Draw(BuildTexturedQuad(&cell, 0.5f, 0.5f, c.alpha, 1, 1, 0, 0));
    const auto& uv = Draw(BuildTitleQuadUV(&size, c.alpha, &cell, {0, 0, 10, 10}, 1.0f, 1, 1, 0, 0));
    for (const auto* quad : {&title, &textured, &uv}) {
      ASSERT_EQ(quad->titleVertices.size(), 4u);
      for (const TitleVertex& v : quad->titleVertices) EXPECT_EQ(v.diffuse, c.diffuse) << "alpha " << c.alpha;
    }
  }
}

TEST_F(QuadBuilders, WidthFractionMovesOnlyTheRightEdge) {
  struct Case {
    float fraction;
    float right;
  };
  // The right edge is left + fraction * width. For 0.25 that is -0.8888889 + 0.25 * 1.7777778 =
  // -0.4444444. Fraction 0 puts it on the left edge, leaving a quad of no width that is still
  // built with four vertices.
  const Case cases[] = {{1.0f, 0.8888889f}, {0.5f, 0.0f}, {0.0f, -0.8888889f}, {0.25f, -0.44444445f}};
  for (const Case& c : cases) {
    const auto& uv = Draw(BuildTitleQuadUV(&size, 255, &cell, {0, 0, 640, 360}, c.fraction, 1, 1, 0, 0));
    ASSERT_EQ(uv.titleVertices.size(), 4u);
    EXPECT_FLOAT_EQ(uv.titleVertices[0].x, -0.8888889f) << c.fraction;
    EXPECT_FLOAT_EQ(uv.titleVertices[1].x, c.right) << c.fraction;
    EXPECT_FLOAT_EQ(uv.titleVertices[3].x, c.right) << c.fraction;
    // Narrowing therefore squeezes the whole texture into the smaller quad; it does not cut part
    // of it off.
    EXPECT_EQ(uv.titleVertices[1].u, 1.0f) << "texture coordinates are not narrowed";

    // The colour builder must follow the same rule as the title builder, so that a plate and a
    // title given the same rectangle and fraction share their edges.
    const auto& color = Draw(BuildColorQuad(&size, &cell, {0, 0, 640, 360}, 1, 2, 3, 4, c.fraction));
    ASSERT_EQ(color.colorVertices.size(), 4u);
    EXPECT_FLOAT_EQ(color.colorVertices[0].x, -0.8888889f) << c.fraction;
    EXPECT_FLOAT_EQ(color.colorVertices[1].x, c.right) << c.fraction;
    EXPECT_FLOAT_EQ(color.colorVertices[2].x, -0.8888889f) << c.fraction;
    EXPECT_FLOAT_EQ(color.colorVertices[3].x, c.right) << c.fraction;
  }
}

TEST_F(QuadBuilders, ColorQuadCarriesTheFourColoursInVertexOrder) {
  // Four different colours make a swapped pair of corners visible, which a uniform quad would
  // hide.
  const auto& quad =
      Draw(BuildColorQuad(&size, &cell, {160, 90, 480, 270}, 0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u, 1.0f));
  // 0x42 is position and diffuse without texture coordinates, so the stride drops to 16 and the
  // buffer to 64 bytes.
  EXPECT_EQ(quad.record.fvf, 0x42u);
  EXPECT_EQ(quad.record.stride, 16u);
  EXPECT_EQ(quad.record.primitiveCount, 2u);
  EXPECT_EQ(quad.record.valid, 1);
  ASSERT_EQ(quad.colorVertices.size(), 4u);
  const std::uint32_t colors[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
  // Columns 160 and 480 lie 160 pixels either side of the centre, and 160 / 360 = 0.4444444. Rows
  // 90 and 270 lie 90 pixels from it, and 90 / 360 = 0.25.
  const float corners[4][2] = {
      {-0.44444445f, 0.25f}, {0.44444445f, 0.25f}, {-0.44444445f, -0.25f}, {0.44444445f, -0.25f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(quad.colorVertices[i].diffuse, colors[i]) << i;
    EXPECT_FLOAT_EQ(quad.colorVertices[i].x, corners[i][0]) << i;
    EXPECT_FLOAT_EQ(quad.colorVertices[i].y, corners[i][1]) << i;
    EXPECT_EQ(quad.colorVertices[i].z, kTitlePlaneZ) << i;
  }
  ASSERT_EQ(device->bufferRequests.size(), 1u);
  EXPECT_EQ(device->bufferRequests[0].length, 64u);
  EXPECT_EQ(device->bufferRequests[0].fvf, 0x42u);
}

TEST_F(QuadBuilders, TexturedQuadIsCentredOnTheOriginAtDepthZero) {
  // The first two numbers are half extents in scene units, so the quad reaches from -0.75 to 0.75.
  // No output size is involved, and the depth is 0 instead of kTitlePlaneZ.
  const auto& quad = Draw(BuildTexturedQuad(&cell, 0.75f, 0.25f, 255, 0.5f, 0.5f, 0.25f, 0.0f));
  ASSERT_EQ(quad.titleVertices.size(), 4u);
  const auto& v = quad.titleVertices;
  ExpectCorner(v[0], -0.75f, 0.25f, 0.0f, 0.25f, 0.0f, 0xFFFFFFFFu, 0);
  ExpectCorner(v[1], 0.75f, 0.25f, 0.0f, 0.75f, 0.0f, 0xFFFFFFFFu, 1);
  ExpectCorner(v[2], -0.75f, -0.25f, 0.0f, 0.25f, 0.5f, 0xFFFFFFFFu, 2);
  ExpectCorner(v[3], 0.75f, -0.25f, 0.0f, 0.75f, 0.5f, 0xFFFFFFFFu, 3);
}

TEST_F(QuadBuilders, BufferIsLockedWholeWithNoFlagsAndUnlocked) {
  QuadBuffer quad = BuildColorQuad(&size, &cell, {0, 0, 1, 1}, 0, 0, 0, 0, 1.0f);
  ASSERT_NE(quad.vertexBuffer, nullptr);
  // The record exposes the buffer only through its general pointer type; the cast reaches the test
  // double's record of the last lock. It holds because the fixture's device creates these buffers.
  auto* buffer = static_cast<vesparo::test_doubles::TestVertexBuffer*>(quad.vertexBuffer);
  EXPECT_EQ(buffer->lastLockOffset, 0u);
  EXPECT_EQ(buffer->lastLockSize, 64u);
  EXPECT_EQ(buffer->lastLockFlags, 0u);
  // A buffer still locked here could not be drawn properly, so the builder has to unlock before it
  // returns.
  EXPECT_EQ(device->counters.lockedBuffers, 0);
  EXPECT_EQ(device->counters.liveBuffers, 1);
  EXPECT_EQ(device->counters.deviceRefs, 0) << "the holder's device reference is gone";
  EXPECT_EQ(buffer->RefCount(), 1u) << "the record holds the only reference";
  // The reference count and lock state are checked before this, while the record is still
  // untouched by a draw.
  Draw(quad);
}

// Every way a build can fail gives six zero fields and leaves no buffer, lock or reference.
TEST_F(QuadBuilders, FailuresGiveAnAllZeroRecordAndReleaseEverything) {
  // The cell is a parameter, not captured like size, so that the loop below can replace it with a
  // null or an empty one.
  struct Build {
    const char* name;
    std::function<QuadBuffer(DeviceCell*)> build;
  };
  const Build builds[] = {
      {"BuildTitleQuad",
       [&](DeviceCell* c) {
         return BuildTitleQuad(&size, 255, c, {0, 0, 9, 9}, 1, 1, 0, 0);
       }},
      {"BuildTitleQuadUV",
       [&](DeviceCell* c) {
         return BuildTitleQuadUV(&size, 255, c, {0, 0, 9, 9}, 0.5f, 1, 1, 0, 0);
       }},
      {"BuildColorQuad",
       [&](DeviceCell* c) {
         return BuildColorQuad(&size, c, {0, 0, 9, 9}, 1, 2, 3, 4, 1.0f);
       }},
      {"BuildTexturedQuad", [&](DeviceCell* c) { return BuildTexturedQuad(c, 1, 1, 255, 1, 1, 0, 0); }},
  };
  struct Fault {
    const char* name;
    bool failCreate;
    bool failLock;
    bool nullCell;
    bool emptyCell;
  };
  const Fault faults[] = {{"CreateVertexBuffer fails", true, false, false, false},
                          {"Lock fails", false, true, false, false},
                          {"null device cell", false, false, true, false},
                          {"empty device cell", false, false, false, true}};
  // A cell that exists but holds no device. This is a different case from a null cell pointer, and
  // the builders must check both levels.
  DeviceCell empty = nullptr;
  for (const Build& b : builds) {
    for (const Fault& f : faults) {
      // Both flags are set on each pass, so a fault from the previous pass cannot carry over into
      // this one.
      device->faults.failVertexBuffers = f.failCreate;
      device->faults.failBufferLocks = f.failLock;
      // The count of created buffers only grows across the passes, so each pass compares against
      // its own starting value.
      const long createdBefore = device->counters.buffersCreated;
      QuadBuffer quad = b.build(f.nullCell ? nullptr : f.emptyCell ? &empty : &cell);
      const std::string what = std::string(b.name) + ", " + f.name;
      EXPECT_EQ(quad.primitiveType, 0) << what;
      EXPECT_EQ(quad.fvf, 0u) << what;
      EXPECT_EQ(quad.stride, 0u) << what;
      EXPECT_EQ(quad.primitiveCount, 0u) << what;
      EXPECT_EQ(quad.vertexBuffer, nullptr) << what;
      EXPECT_EQ(quad.valid, 0) << what;
      EXPECT_EQ(device->counters.liveBuffers, 0) << what;
      EXPECT_EQ(device->counters.lockedBuffers, 0) << what;
      EXPECT_EQ(device->counters.deviceRefs, 0) << what;
      // Only a failing lock gets far enough to create a buffer. Together with the zero live
      // buffers above, this proves that the buffer was created and then released.
      EXPECT_EQ(device->counters.buffersCreated - createdBefore, f.failLock ? 1 : 0) << what;
    }
  }
}

// BuildTexturedQuad is absent because it takes no output size. The missing size must be noticed
// before the device is asked for a buffer, as the zero creation count shows.
TEST_F(QuadBuilders, MissingOutputSizeGivesAnAllZeroRecord) {
  const QuadBuffer title = BuildTitleQuad(nullptr, 255, &cell, {0, 0, 9, 9}, 1, 1, 0, 0);
  const QuadBuffer uv = BuildTitleQuadUV(nullptr, 255, &cell, {0, 0, 9, 9}, 1, 1, 1, 0, 0);
  const QuadBuffer color = BuildColorQuad(nullptr, &cell, {0, 0, 9, 9}, 1, 2, 3, 4, 1.0f);
  for (const QuadBuffer& quad : {title, uv, color}) {
    EXPECT_EQ(quad.valid, 0);
    EXPECT_EQ(quad.vertexBuffer, nullptr);
  }
  EXPECT_EQ(device->counters.buffersCreated, 0);
}

TEST_F(QuadBuilders, DrawTitleQuadUsesTheRendererTextureRectangle) {
  renderer->texCoords[0] = 0.125f;  // uOrigin
  renderer->texCoords[1] = 0.25f;   // vOrigin
  renderer->texCoords[2] = 0.5f;    // uExtent
  renderer->texCoords[3] = 0.5f;    // vExtent
  renderer->texCoords[4] = 0.8f;    // half width
  renderer->texCoords[5] = 0.2f;    // half height
  // An unusual failure code shows that the renderer's own result is passed on, not replaced by a
  // general one such as E_FAIL.
  renderer->drawResult = static_cast<HRESULT>(0x80001234u);
  EXPECT_EQ(DrawTitleQuad(&cell, renderer, 128), static_cast<HRESULT>(0x80001234u));
  const std::vector<std::string> names = {"GetTitleTexCoords", "DrawQuadBuffer"};
  EXPECT_EQ(renderer->Names(), names);
  const auto& v = renderer->calls.back().quad.titleVertices;
  ASSERT_EQ(v.size(), 4u);
  // The corners tie each of the six values to its use: u runs from 0.125 to 0.125 + 0.5 and v from
  // 0.25 to 0.25 + 0.5, while 0.8 and 0.2 are the half extents. Alpha 128 becomes the 0x80 in the
  // diffuse.
  ExpectCorner(v[0], -0.8f, 0.2f, 0.0f, 0.125f, 0.25f, 0x80FFFFFFu, 0);
  ExpectCorner(v[3], 0.8f, -0.2f, 0.0f, 0.625f, 0.75f, 0x80FFFFFFu, 3);
}

TEST_F(QuadBuilders, DrawTitleQuadWithSilentRendererBuildsAQuadOfZeroSize) {
  // With no answer from the renderer the six values must count as zero, not as leftover memory.
  // The quad is still built and drawn, with its four corners in one point.
  renderer->answerTexCoords = false;
  EXPECT_EQ(DrawTitleQuad(&cell, renderer, 255), S_OK);
  const auto& v = renderer->calls.back().quad.titleVertices;
  ASSERT_EQ(v.size(), 4u);
  for (const TitleVertex& vertex : v) {
    EXPECT_EQ(vertex.x, 0.0f);
    EXPECT_EQ(vertex.y, 0.0f);
    EXPECT_EQ(vertex.u, 0.0f);
    EXPECT_EQ(vertex.v, 0.0f);
  }
}

TEST_F(QuadBuilders, DrawTitleQuadRefusesMissingArgumentsBeforeAnyCall) {
  // This function reports E_POINTER for a missing argument, unlike CBaseTitle::Draw, which reports
  // E_FAIL.
  EXPECT_EQ(DrawTitleQuad(nullptr, renderer, 255), E_POINTER);
  EXPECT_EQ(DrawTitleQuad(&cell, nullptr, 255), E_POINTER);
  EXPECT_TRUE(renderer->calls.empty());
  EXPECT_EQ(device->counters.buffersCreated, 0);
}

}  // namespace
