// The projection and the rasteriser: which pixels a quad covers, clipping at the near plane, and
// perspective-correct interpolation.
#include <gtest/gtest.h>

#include <cmath>

#include "host/com_ptr.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "tests/support/scene_quads.h"

namespace {

using vesparo::refhost::Background;
using vesparo::refhost::SoftwareDevice;
using vesparo::refhost::SoftwareRenderer;

struct RenderFixture {
  RenderFixture(int width, int height, vesparo::refhost::RendererOptions options = {})
      : device(ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create())),
        renderer(ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(width, height, options))) {
    renderer->SetBackground(Background::Colour({0, 0, 0, 255}));
    renderer->BeginTitleFrame();
    renderer->BeginTitleQuads();
  }
  void Draw(QuadBuffer quad) { EXPECT_EQ(renderer->DrawQuadBuffer(&quad), S_OK); }
  const std::uint8_t* Pixel(const std::vector<std::uint8_t>& frame, int x, int y) const {
    return frame.data() + (static_cast<std::size_t>(y) * renderer->Width() + x) * 4;
  }

  ComPtr<SoftwareDevice> device;
  ComPtr<SoftwareRenderer> renderer;
};

struct CoverageCase {
  const char* name;
  int width, height;
  double left, top, right, bottom;                           // the quad's pixel rectangle
  int coveredLeft, coveredTop, coveredRight, coveredBottom;  // the pixels expected to be covered
};

class QuadCoverage : public ::testing::TestWithParam<CoverageCase> {};

// A half-transparent quad shows any pixel covered twice (brighter) or missed (black).
TEST_P(QuadCoverage, CoversExactlyThePixelsOfItsRectangleOnce) {
  const CoverageCase& c = GetParam();
  RenderFixture f(c.width, c.height);
  f.Draw(vesparo::scene_quads::ColorQuadOverPixels(f.device.Get(), c.width, c.height, c.left, c.top, c.right, c.bottom,
                                                   0x80FF0000u));
  const std::vector<std::uint8_t>& frame = f.renderer->FinishFrame();
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const bool inside = x >= c.coveredLeft && x < c.coveredRight && y >= c.coveredTop && y < c.coveredBottom;
      const std::uint8_t* p = f.Pixel(frame, x, y);
      const bool ok = p[0] == (inside ? 128 : 0) && p[1] == 0 && p[2] == 0 && p[3] == 255;
      if (!ok && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " red " << int(p[0]);
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, QuadCoverage,
    ::testing::Values(CoverageCase{"WholeFrame640x360", 640, 360, 0, 0, 640, 360, 0, 0, 640, 360},
                      CoverageCase{"WholeFrame1920x1080", 1920, 1080, 0, 0, 1920, 1080, 0, 0, 1920, 1080},
                      CoverageCase{"WholeFrameOddSize", 321, 179, 0, 0, 321, 179, 0, 0, 321, 179},
                      CoverageCase{"WholeFramePortrait", 90, 160, 0, 0, 90, 160, 0, 0, 90, 160},
                      CoverageCase{"WholeFrameOnePixel", 1, 1, 0, 0, 1, 1, 0, 0, 1, 1},
                      CoverageCase{"InnerRectangle", 64, 48, 10, 20, 50, 40, 10, 20, 50, 40},
                      // Pixel centres decide: a rectangle from 10.4 to 20.6 covers centres 10.5 .. 20.5.
                      CoverageCase{"FractionalEdges", 64, 48, 10.4, 5.6, 20.6, 9.4, 10, 6, 21, 9},
                      CoverageCase{"BeyondTheFrame", 64, 48, -30, -30, 94, 78, 0, 0, 64, 48},
                      CoverageCase{"NoWidth", 64, 48, 20, 10, 20, 30, 0, 0, 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(QuadCoverage, TwoQuadsSharingAnEdgeCoverItOnce) {
  RenderFixture f(64, 48);
  f.Draw(vesparo::scene_quads::ColorQuadOverPixels(f.device.Get(), 64, 48, 0, 0, 31.5, 48, 0x80FF0000u));
  f.Draw(vesparo::scene_quads::ColorQuadOverPixels(f.device.Get(), 64, 48, 31.5, 0, 64, 48, 0x80FF0000u));
  const std::vector<std::uint8_t>& frame = f.renderer->FinishFrame();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(f.Pixel(frame, x, y)[0], 128) << x << "," << y;
}

// Edges through pixel centres exactly: each such centre belongs to one of the two triangles.
TEST(Rasteriser, CentresOnASharedEdgeGoToOneTriangle) {
  auto at = [](double x, double y) {
    vesparo::refhost::ScreenVertex v;
    v.x = x;
    v.y = y;
    v.inverseW = 1.0;
    return v;
  };
  // Quads split along a diagonal, a vertical and a horizontal line through centres, both windings.
  const vesparo::refhost::ScreenVertex quads[][4] = {
      {at(0.5, 0.5), at(16.5, 0.5), at(0.5, 16.5), at(16.5, 16.5)},
      {at(16.5, 0.5), at(0.5, 0.5), at(16.5, 16.5), at(0.5, 16.5)},
      {at(2.5, 3.5), at(9.5, 3.5), at(2.5, 12.5), at(9.5, 12.5)},
  };
  for (const auto& q : quads) {
    const vesparo::refhost::ScreenVertex pieces[][3] = {{q[0], q[1], q[2]},
                                                        {q[2], q[1], q[3]},  // along a diagonal
                                                        {q[0], q[1], q[3]},
                                                        {q[0], q[3], q[2]}};
    for (int split = 0; split < 2; ++split) {
      int count[20][20] = {};
      for (int piece = 0; piece < 2; ++piece) {
        const auto& p = pieces[split * 2 + piece];
        vesparo::refhost::ScreenTriangle triangle;
        ASSERT_TRUE(vesparo::refhost::SetUpTriangle(p[0], p[1], p[2], 20, 20, &triangle));
        vesparo::refhost::RasteriseRows(
            triangle, 0, 20, [&](int x, int y, const vesparo::refhost::VertexAttributes&) { ++count[y][x]; });
      }
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
          const bool inside = x + 0.5 > std::min(q[0].x, q[1].x) && x + 0.5 < std::max(q[0].x, q[1].x) &&
                              y + 0.5 > q[0].y && y + 0.5 < q[2].y;
          if (inside) {
            EXPECT_EQ(count[y][x], 1) << x << "," << y;
          } else {
            EXPECT_LE(count[y][x], 1) << "covered twice: " << x << "," << y;
          }
        }
    }
  }
}

struct WorldCase {
  const char* name;
  float angleX;  // rotation about x, then translation along z
  float z;
  bool drawsSomething;
};

class NearPlaneClipping : public ::testing::TestWithParam<WorldCase> {};

// A quad of 4 × 4 scene units centred on the camera's axis, turned and moved in depth.
TEST_P(NearPlaneClipping, DrawsOnlyWhatLiesInFrontOfTheCamera) {
  const WorldCase& c = GetParam();
  RenderFixture f(96, 54);
  D3DXMATRIX rotation, translation, world;
  D3DXMatrixRotationX(&rotation, c.angleX);
  D3DXMatrixTranslation(&translation, 0.0f, 0.0f, c.z);
  D3DXMatrixMultiply(&world, &rotation, &translation);
  f.renderer->SetWorldTransform(&world, 0);
  const ColorVertex vertices[4] = {
      {-2, 2, 0, 0xFFFFFFFFu}, {2, 2, 0, 0xFFFFFFFFu}, {-2, -2, 0, 0xFFFFFFFFu}, {2, -2, 0, 0xFFFFFFFFu}};
  f.Draw(vesparo::scene_quads::MakeQuad(f.device.Get(), vertices, kColorVertexFvf));
  const std::vector<std::uint8_t>& frame = f.renderer->FinishFrame();
  int lit = 0;
  for (std::size_t i = 0; i < frame.size(); i += 4) lit += frame[i] == 255 ? 1 : 0;
  if (c.drawsSomething) {
    EXPECT_GT(lit, 0);
  } else {
    EXPECT_EQ(lit, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, NearPlaneClipping,
                         ::testing::Values(WorldCase{"InFront", 0.0f, -1.0f, true},
                                           WorldCase{"BehindTheCamera", 0.0f, 1.0f, false},
                                           WorldCase{"InTheCameraPlane", 0.0f, 0.0f, false},
                                           // Tilted through the camera: the far half remains.
                                           WorldCase{"ThroughTheCamera", 1.2f, -0.5f, true},
                                           WorldCase{"EdgeOnThroughTheEye", 1.5707964f, -1.0f, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Projection, NonFiniteVerticesDrawNothing) {
  RenderFixture f(32, 32);
  const float nan = std::nanf("");
  const ColorVertex vertices[4] = {
      {nan, 0, -1, 0xFFFFFFFFu}, {1, 1, -1, 0xFFFFFFFFu}, {-1, -1, -1, 0xFFFFFFFFu}, {1, -1, -1, 0xFFFFFFFFu}};
  f.Draw(vesparo::scene_quads::MakeQuad(f.device.Get(), vertices, kColorVertexFvf));
  EXPECT_EQ(f.renderer->PendingTriangles(), 1u);  // only the triangle without the NaN corner
}

// A floor receding from the camera, red at its near edge and blue at its far edge: the colour
// halfway along it in depth is half and half, at the row where that point projects, not at the
// middle row of its image.
TEST(Projection, InterpolatesInPerspective) {
  const int width = 200, height = 200;
  RenderFixture f(width, height);
  const float nearZ = -1.0f, farZ = -5.0f, floorY = -0.4f;
  const ColorVertex vertices[4] = {{-1, floorY, farZ, 0xFF0000FFu},
                                   {1, floorY, farZ, 0xFF0000FFu},
                                   {-1, floorY, nearZ, 0xFFFF0000u},
                                   {1, floorY, nearZ, 0xFFFF0000u}};
  f.Draw(vesparo::scene_quads::MakeQuad(f.device.Get(), vertices, kColorVertexFvf));
  const std::vector<std::uint8_t>& frame = f.renderer->FinishFrame();
  // Projected row of a point at depth z on the floor: y_ndc = floorY × √3 / −z.
  auto rowOf = [&](double z) { return (1.0 - floorY * std::sqrt(3.0) / -z) * 0.5 * height; };
  const int middleRow = static_cast<int>(rowOf((nearZ + farZ) / 2.0));
  const std::uint8_t* p = f.Pixel(frame, width / 2, middleRow);
  EXPECT_NEAR(p[0], 128, 4);
  EXPECT_NEAR(p[2], 128, 4);
  const int screenMiddle = static_cast<int>((rowOf(nearZ) + rowOf(farZ)) / 2.0);
  EXPECT_GT(f.Pixel(frame, width / 2, screenMiddle)[0], 160);  // linear in screen space would give 128
}

}  // namespace
