#include "tools/trace/scenarios.h"

#include "host/effect_codes.h"
#include "tools/trace/effect_request.h"

namespace vesparo::trace {

std::vector<Setup> TraceSetups() {
  return {
      // No plate, no target, no properties.
      {"bare", 640, 360, Request(0, 0, 0, {100, 50, 400, 150}, {}), 1280, 200},
      // Fading gradient plate with a black shadow; a target; wipe in; a zoom that starts at full size.
      {"gradient-target", 640, 360,
       Request(PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack), 0x00FF8000,
               200, {100, 50, 400, 150},
               {{property_key::kTargetLeft, 10},
                {property_key::kTargetTop, 20},
                {property_key::kTargetRight, 90},
                {property_key::kTargetBottom, 80},
                {property_key::kWipeMode, wipe_mode::kWipeIn},
                {property_key::kZoomStartSize, kZoomSizeUnit}}),
       1280, 200},
      // Wiping plate with a white shadow in a larger frame; squeeze out; a zoom from twice the size;
      // a renderer that reports no title size.
      {"wipe-white-shadow", 1280, 720,
       Request(PlateStyle(plate_envelope::kWipeInFadeOut, plate_gradient::kOpaqueTop, plate_shadow::kWhite), 0x000000FF,
               255, {200, 500, 1080, 650},
               {{property_key::kWipeMode, wipe_mode::kSqueezeOut}, {property_key::kZoomStartSize, 2 * kZoomSizeUnit}}),
       0, 0},
      // A plate that wipes out, a rectangle past the frame's edges, a target switched off by key 4 = 0,
      // wipe mode 7 and a negative zoom start.
      {"wipe-out-plate", 640, 360,
       Request(PlateStyle(plate_envelope::kFadeInWipeOut, plate_gradient::kOpaqueBottom, plate_shadow::kNone),
               0x0000FF00, 128, {-20, 300, 660, 360},
               {{property_key::kWipeMode, 7},
                {property_key::kTargetLeft, 50},
                {property_key::kTargetBottom, 0},
                {property_key::kZoomStartSize, -1}}),
       1280, 200},
  };
}

std::vector<INT32> TraceEffectTypes() {
  std::vector<INT32> types;
  for (INT32 type = -1; type <= 18; ++type) types.push_back(type);
  return types;
}

std::vector<Timing> TraceTimings() {
  return {{0, 100},  {1, 100},  {10, 100}, {15, 100},  {20, 100}, {25, 100}, {50, 100}, {75, 100},
          {85, 100}, {98, 100}, {99, 100}, {150, 100}, {0, 0},    {1, 0},    {0, 1},    {2, 1}};
}

}  // namespace vesparo::trace
