// The mapping of output pixels onto the title plane.
#include "framework/scene_coordinates.h"

#include <gtest/gtest.h>

#include "host/deterministic_trig.h"

namespace {

// The angle is rounded to float before the cosine is taken, and the result is rounded again. The
// first check is exact, so the constant has to follow both roundings; the second only keeps it
// near the known value.
TEST(SceneCoordinates, TitlePlaneIsTheFloatNearestMinusCosPiOverSix) {
  const float angle = static_cast<float>(3.14159265358979323846 / 6.0);
  EXPECT_EQ(kTitlePlaneZ, -static_cast<float>(vesparo::DeterministicCos(angle)));
  EXPECT_FLOAT_EQ(kTitlePlaneZ, -0.8660254f);
}

TEST(SceneCoordinates, PixelRectanglesMapOntoTheScene) {
  struct Case {
    const char* name;
    OutputSize size;
    RECT rect;
    SceneRect expected;
  };
  // Columns map to (x - width / 2) / height and rows to (height / 2 - y) / height, so y points up
  // and the height always spans one unit. Nothing is clamped: column 1280 of a 640x360 frame gives
  // 960 / 360 = 2.6666667.
  const Case cases[] = {
      {"whole 640x360 frame", {640, 360}, {0, 0, 640, 360}, {-0.8888889f, 0.5f, 0.8888889f, -0.5f}},
      {"centre point", {640, 360}, {320, 180, 320, 180}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"quarter frame", {640, 360}, {160, 90, 480, 270}, {-0.44444445f, 0.25f, 0.44444445f, -0.25f}},
      {"square frame", {500, 500}, {0, 0, 500, 500}, {-0.5f, 0.5f, 0.5f, -0.5f}},
      {"beyond the frame", {640, 360}, {-640, -360, 1280, 720}, {-2.6666667f, 1.5f, 2.6666667f, -1.5f}},
  };
  for (const Case& c : cases) {
    const SceneRect scene = PixelRectToScene(c.rect, c.size);
    EXPECT_FLOAT_EQ(scene.left, c.expected.left) << c.name;
    EXPECT_FLOAT_EQ(scene.top, c.expected.top) << c.name;
    EXPECT_FLOAT_EQ(scene.right, c.expected.right) << c.name;
    EXPECT_FLOAT_EQ(scene.bottom, c.expected.bottom) << c.name;
  }
}

TEST(SceneCoordinates, AspectIsRoundedToFloatBeforeItIsUsed) {
  // aspect 1.7777778f, half 0.8888889f: the left edge is exactly -half.
  EXPECT_EQ(PixelColumnToSceneX(0, {640, 360}), -0.888888895511627197265625f);
  // Rows do not involve the aspect, so the top and bottom edges are exactly half a unit for this
  // size.
  EXPECT_EQ(PixelRowToSceneY(0, {640, 360}), 0.5f);
  EXPECT_EQ(PixelRowToSceneY(360, {640, 360}), -0.5f);
}

}  // namespace
