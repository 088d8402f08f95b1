// Frames of the renderer's benchmark scenes drawn on one thread, untimed, for callgrind to count the
// instructions of the textured spans (scripts/bench runs it with callgrind's collection switched on
// inside the span loops alone), and the number of pixels those spans cover, to divide by; and the
// roll in either blend space, whose bands' instructions are counted whole.
//
//   vesparo_span_instructions roll|title FRAMES             draws the frames
//   vesparo_span_instructions roll|title FRAMES --coverage  prints the pixels their title quads cover
//   vesparo_span_instructions roll FRAMES --linear          draws the frames blended in linear light
//
// The coverage is counted by drawing the same frames' title quads alone, from a texture opaque
// everywhere over a black frame: a covered pixel is exactly one that is no longer black.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/renderer_scenes.h"

namespace {

using vesparo::bench::RendererScene;

std::uint32_t OpaqueWhite(int, int) { return 0xFFFFFFFFu; }

RendererScene SceneFor(bool roll, bool coverage, bool linear) {
  const int width = roll ? 2400 : vesparo::bench::kSceneWidth * 2;
  const int height = roll ? static_cast<int>(vesparo::bench::kRollLines * vesparo::bench::kRollLineHeight * 2)
                          : vesparo::bench::kSceneHeight * 2;
  RendererScene scene = vesparo::bench::MakeRendererScene(
      1, width, height, linear ? vesparo::refhost::BlendSpace::kLinear : vesparo::refhost::BlendSpace::kSrgb,
      coverage ? OpaqueWhite : nullptr);
  if (coverage) scene.renderer->SetBackground(vesparo::refhost::Background::Colour({0, 0, 0, 255}));
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  const bool roll = argc >= 3 && std::strcmp(argv[1], "roll") == 0;
  const bool title = argc >= 3 && std::strcmp(argv[1], "title") == 0;
  const int frames = argc >= 3 ? std::atoi(argv[2]) : 0;
  const bool coverage = argc >= 4 && std::strcmp(argv[3], "--coverage") == 0;
  const bool linear = argc >= 4 && std::strcmp(argv[3], "--linear") == 0;
  if (!(roll || title) || frames <= 0) {
    std::fprintf(stderr, "usage: %s roll|title FRAMES [--coverage|--linear]\n", argv[0]);
    return 2;
  }
  RendererScene scene = SceneFor(roll, coverage, linear);
  long long covered = 0;
  for (int frame = 0; frame < frames; ++frame) {
    if (coverage)
      scene.renderer->BeginTitleFrame();
    else
      vesparo::bench::BeginWithPlate(scene);
    if (roll)
      vesparo::bench::DrawRollLines(scene, frame);
    else
      vesparo::bench::DrawFullFrameTitle(scene);
    const std::vector<std::uint8_t>& pixels = scene.renderer->FinishFrame();
    if (!coverage) continue;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
      covered += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
  }
  if (coverage) std::printf("%lld\n", covered);
  return 0;
}
