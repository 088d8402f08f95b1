// The reference renderer's benchmark scenes at 1920 × 1080, shared by the timed benchmarks and the
// instruction count: a title surface of striped, anti-aliased "text" at twice the output size, a
// plate, the full-frame title quad and the 40-line credit roll.
#pragma once

#include <cstdint>

#include "host/com_ptr.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"

namespace vesparo::bench {

constexpr int kSceneWidth = 1920;
constexpr int kSceneHeight = 1080;
constexpr int kRollLines = 40;
constexpr double kRollLineHeight = 54.0;

struct RendererScene {
  ComPtr<refhost::SoftwareDevice> device;
  ComPtr<refhost::TitleLayer> layer;
  ComPtr<refhost::SoftwareRenderer> renderer;
};

// A scene whose title surface is surfaceWidth × surfaceHeight; its texture is converted on a frame
// drawn here (it is converted once per prepared title), so that the frames timed are the ones
// after it. texel(x, y) gives the surface's A8R8G8B8 words; null for the striped text.
RendererScene MakeRendererScene(unsigned threads, int surfaceWidth, int surfaceHeight,
                                refhost::BlendSpace blend = refhost::BlendSpace::kSrgb,
                                std::uint32_t (*texel)(int x, int y) = nullptr);

// Begins a frame and draws the plate: a coloured quad with a vertical fade over the lower part.
void BeginWithPlate(RendererScene& scene);
// The full-frame title quad, three quarters opaque.
void DrawFullFrameTitle(RendererScene& scene);
// Frame `frame` of the roll: 40 line quads of a 2400 × 4320 surface moving up 7.5 pixels a frame.
void DrawRollLines(RendererScene& scene, int frame);

}  // namespace vesparo::bench
