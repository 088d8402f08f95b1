#include "tools/trace/scenarios.h"

namespace vesparo_trace {

namespace {

EffectParams Request(UINT32 plateStyle, COLORREF plateColor, INT32 plateAlpha, RECT startRect,
                     std::vector<EffectProperty> properties) {
  EffectParams params{};
  params.plateStyle = plateStyle;
  params.plateColor = plateColor;
  params.plateAlpha = plateAlpha;
  params.startRect = startRect;
  for (std::size_t i = 0; i < properties.size() && i < kEffectPropertyCount; ++i) params.properties[i] = properties[i];
  return params;
}

}  // namespace

std::vector<Setup> TraceSetups() {
  return {
      // No plate, no target, no properties.
      {"bare", 640, 360, Request(0, 0, 0, {100, 50, 400, 150}, {}), 1280, 200},
      // Fading gradient plate with a black shadow; a target; wipe in; a zoom that starts at full size.
      {"gradient-target", 640, 360,
       Request(0x00020301, 0x00FF8000, 200, {100, 50, 400, 150},
               {{1, 10}, {2, 20}, {3, 90}, {4, 80}, {5, 1}, {9, 100000}}),
       1280, 200},
      // Wiping plate with a white shadow in a larger frame; squeeze out; a zoom from twice the size;
      // a renderer that reports no title size.
      {"wipe-white-shadow", 1280, 720,
       Request(0x00040402, 0x000000FF, 255, {200, 500, 1080, 650}, {{5, 4}, {9, 200000}}), 0, 0},
      // A plate that wipes out, a rectangle past the frame's edges, a target switched off by key 4 = 0,
      // wipe mode 7 and a negative zoom start.
      {"wipe-out-plate", 640, 360,
       Request(0x00050500, 0x0000FF00, 128, {-20, 300, 660, 360}, {{5, 7}, {1, 50}, {4, 0}, {9, -1}}), 1280, 200},
  };
}

std::vector<INT32> TraceEffectTypes() {
  std::vector<INT32> types;
  for (INT32 type = -1; type <= 18; ++type) types.push_back(type);
  return types;
}

std::vector<Timing> TraceTimings() {
  return {{0, 100},  {1, 100},  {10, 100}, {15, 100}, {20, 100}, {25, 100}, {50, 100}, {75, 100},
          {85, 100}, {98, 100}, {99, 100}, {150, 100}, {0, 0},   {1, 0},    {0, 1},    {2, 1}};
}

}  // namespace vesparo_trace
