/*
 * Holds one table of scenes and derives from each row its names, its frame number and two
 * descriptions of the same title: a JSON text and a TitleTrack built field by field. The two
 * descriptions share no code except the choice of lines for rolls, so a change to the text,
 * colours, plate or background must be made in both.
 */
#include "tests/support/golden_scenes.h"
#include "tools/title/effect_names.h"

#include <cstdio>
#include <cstring>

namespace vesparo::test_support {

namespace {

// Matches "roll-up" and "roll-down", whose scenes get six lines of text instead of two. The null
// test comes first because strstr needs a string.
bool IsRoll(const GoldenScene& scene) {
  return scene.effect != nullptr && std::strstr(scene.effect, "roll") != nullptr;
}

}  // namespace

// Built at the first call and shared afterwards, so references to its rows stay valid. The name
// and time of a row must be unique together: "reveal" and "reveal-grow-turn" both draw the reveal
// effect at 300 ms, and only the name tells them apart.
const std::vector<GoldenScene>& GoldenScenes() {
  static const std::vector<GoldenScene> scenes = {
      {"default", nullptr, 1000},
      {"fade", "fade", 100},
      {"fade", "fade", 1000},
      {"fade", "fade", 1700},
      {"wipe-in", "wipe-in", 200},
      {"wipe-out", "wipe-out", 1800},
      {"squeeze-in", "squeeze-in", 200},
      {"squeeze-out", "squeeze-out", 1800},
      {"widen-late", "widen-late", 1800},
      {"slide-in-left", "slide-in-left", 200},
      {"slide-in-right", "slide-in-right", 200},
      {"slide-out-left", "slide-out-left", 1700},
      {"slide-out-right", "slide-out-right", 1700},
      {"wide-in", "wide-in", 300},
      {"wide-out", "wide-out", 1700},
      {"spin-in", "spin-in", 200},
      {"spin-out", "spin-out", 1800},
      {"squash-up", "squash-up", 150},
      {"squash-down", "squash-down", 150},
      {"zoom-in", "zoom-in", 150},
      {"zoom-in", "zoom-in", 400},
      {"zoom-out", "zoom-out", 1600},
      {"roll-up", "roll-up", 500},
      {"roll-up", "roll-up", 1000},
      {"roll-down", "roll-down", 1000},
      {"reveal", "reveal", 300},
      {"reveal-grow-turn", "reveal", 300, true, "y"},
      {"reveal-spin", "reveal", 1000, false, nullptr, true},
  };
  return scenes;
}

std::string GoldenName(const GoldenScene& scene) {
  char name[96];
  // The time is padded to four digits, so 100 gives "fade-0100" and the names of one effect sort
  // by time.
  std::snprintf(name, sizeof name, "%s-%04d", scene.name, scene.milliseconds);
  return name;
}

std::string GoldenTestName(const GoldenScene& scene) {
  std::string name = GoldenName(scene);
  // gtest takes only letters, digits and underscores in parameter names, so "wipe-in-0200" becomes
  // "wipe_in_0200".
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
}

// Multiplies before the integer division: 150 ms gives 150 * 20 / 1000 = 3, where dividing first
// would give 0. A frame lasts 50 ms, so a new time in the table should be a multiple of 50.
int GoldenFrameIndex(const GoldenScene& scene) { return scene.milliseconds * kGoldenFrameRate / 1000; }

// Two lines of DejaVu Sans with an outline on a gradient plate over a checkerboard; every time of
// the table falls on a frame.
std::string GoldenTitleFile(const GoldenScene& scene) {
  // One key is always written first, so each optional key can bring its own leading comma. The
  // "reveal-grow-turn" scene gives "name": "reveal", "grow": true, "turn": "y".
  std::string effect = scene.effect != nullptr ? std::string(R"("name": ")") + scene.effect + "\"" : R"("type": 0)";
  if (scene.grow) effect += R"(, "grow": true)";
  if (scene.turn != nullptr) effect += std::string(R"(, "turn": ")") + scene.turn + "\"";
  if (scene.spin) effect += R"(, "spin": true)";
  const std::string lines = IsRoll(scene) ? R"(["Credits", "", "Golden frame", "DejaVu Sans", "", "The end"])"
                                          : R"(["Golden frame", "DejaVu Sans"])";
  // The frame size and rate are written out here and must follow kGoldenWidth, kGoldenHeight and
  // kGoldenFrameRate when those change.
  return R"({"text": {"lines": )" + lines + R"(, "font": "DejaVu Sans", "size": 16, "color": "#FFF4D0",
                      "outline": {"color": "#101010"}, "align": "center", "margin": [4, 2]},
             "effect": {)" +
         effect + R"(, "duration": 2.0},
             "frame": {"size": [320, 180], "rate": 20}, "start": "center",
             "plate": {"envelope": "fade", "gradient": "fade-right", "color": "#1C3A6B", "alpha": 200},
             "background": {"checkerboard": ["#303030", "#484848"], "cell": 10}})";
}

vesparo::render::TitleTrack GoldenTitle(const GoldenScene& scene) {
  vesparo::render::TitleTrack title;
  title.path = "golden.json";
  title.titles.emplace_back();
  // This reference and those taken from it below point into title.titles, so no further title may
  // be added while they are in use.
  vesparo::render::TitleDocument& document = title.titles.front().document;
  document.path = "golden.json";
  vesparo::render::TitleText& text = document.text;
  text.lines = IsRoll(scene)
                   ? std::vector<std::u16string>{u"Credits", u"", u"Golden frame", u"DejaVu Sans", u"", u"The end"}
                   : std::vector<std::u16string>{u"Golden frame", u"DejaVu Sans"};
  text.size = 16;
  text.color = {0xFF, 0xF4, 0xD0};
  text.outline = vesparo::render::Rgb{0x10, 0x10, 0x10};
  text.align = vesparo::render::Alignment::kCenter;
  text.marginX = 4;
  text.marginY = 2;
  // Relies on a new document already holding one effect, which is filled in here rather than
  // added.
  vesparo::render::Effect& effect = document.effects.front();
  effect.type = 0;
  // Looks the scene's name up in the shared effect table for its type and wipe mode. A scene
  // without an effect matches nothing and keeps type 0, as the file's "type": 0 says.
  for (const vesparo::render::EffectName& known : vesparo::render::EffectNames()) {
    if (scene.effect != nullptr && std::strcmp(known.name, scene.effect) == 0) {
      effect.type = known.type;
      effect.wipeMode = known.wipeMode;
    }
  }
  effect.grow = scene.grow;
  effect.turnAxis = scene.turn == nullptr ? 0 : 1 + static_cast<int>(std::strchr("xyz", scene.turn[0]) - "xyz");
  effect.spin = scene.spin;
  effect.duration = 2.0;
  vesparo::render::TitleFrame& frame = title.frame;
  frame.width = kGoldenWidth;
  frame.height = kGoldenHeight;
  frame.rate = kGoldenFrameRate;
  // The JSON text states both size and rate, so both are marked as given here too.
  frame.sizeGiven = frame.rateGiven = true;
  document.start.named = "center";
  document.plate = vesparo::render::Plate{2, 2, 0, {0x1C, 0x3A, 0x6B}, 200};
  frame.background = vesparo::refhost::Background::Checkerboard({0x30, 0x30, 0x30, 255}, {0x48, 0x48, 0x48, 255}, 10);
  return title;
}

}  // namespace vesparo::test_support
