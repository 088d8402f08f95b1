/*
 * Maps output pixels to scene units in which the frame is one unit high; it divides by the frame's
 * size, so finite results need nonzero sides.
 */
#include "framework/scene_coordinates.h"

float PixelColumnToSceneX(INT32 px, const OutputSize& outputSize) {
  const double width = outputSize.width;
  const float aspect = static_cast<float>(width / static_cast<double>(outputSize.height));
  const float half = static_cast<float>(static_cast<double>(aspect) * 0.5);
  // At 1920 x 1080, column 1440 gives about 1.7778 x 0.75 - 0.8889 = 0.4444.
  return static_cast<float>(static_cast<double>(aspect) * (static_cast<double>(px) / width) - half);
}

float PixelRowToSceneY(INT32 py, const OutputSize& outputSize) {
  // Pixel rows grow downward but scene y upward: row 270 of 1080 gives 0.25.
  return static_cast<float>(0.5 - static_cast<double>(py) / static_cast<double>(outputSize.height));
}

SceneRect PixelRectToScene(const RECT& rect, const OutputSize& outputSize) {
  return {PixelColumnToSceneX(rect.left, outputSize), PixelRowToSceneY(rect.top, outputSize),
          PixelColumnToSceneX(rect.right, outputSize), PixelRowToSceneY(rect.bottom, outputSize)};
}
