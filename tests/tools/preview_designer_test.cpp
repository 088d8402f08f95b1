// The preview page used as a designer uses it, in headless chromium at a laptop's 1366 x 768: a
// 1080p frame fitted to the window with its safe areas, the title dragged to a new place, its
// effect, colour and font changed from the controls, a span's length dragged on the timeline, the
// warnings the command line gives, undo and redo, the keys; and the frames of a track and of
// subtitles scrubbed over a clip. Every change is checked in the title file itself.
// VESPARO_PREVIEW_DESIGNER_SCREENSHOT=file.png keeps the 1366 x 768 screenshot (docs/).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include "tests/support/ffmpeg_runs.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/preview_fixture.h"
#include "tools/title/files/png_io.h"

namespace {

using vesparo::render::RgbaImage;
using vesparo::test_support::HeadlessChromium;
using vesparo::test_support::PreviewServerProcess;
using vesparo::test_support::ReadText;
using vesparo::test_support::RunRenderCommand;
using vesparo::test_support::TempFolder;
using vesparo::test_support::WriteText;

// Only a bound for a page that never shows what is asked (sanitizer builds on a loaded machine).
constexpr double kWaitSeconds = 120.0;

// A 1080p title of two effects, a second each at 10 frames a second, placed by name.
const char* const kFullHdTitle = R"({
  "text": {"lines": ["Opening night", "at the Riverside"], "font": "DejaVu Sans", "size": 96, "bold": true,
           "color": "#FFFFFF", "outline": {"color": "#101010"}},
  "effect": [{"name": "fade", "duration": 1.0}, {"name": "slide-in-left", "duration": 1.0}],
  "frame": {"size": [1920, 1080], "rate": 10},
  "start": "lower-third",
  "plate": {"envelope": "fade", "color": "#1C3A6B", "alpha": 200},
  "background": {"checkerboard": ["#303030", "#505050"], "cell": 32}
}
)";

nlohmann::json FileJson(const std::filesystem::path& path) { return nlohmann::json::parse(ReadText(path)); }

class PreviewDesigner : public ::testing::Test {
 protected:
  // Serves the inputs and opens the page at 1366 x 768; false (the test ended) when the browser or
  // the server cannot start.
  void Open(const std::vector<std::string>& inputs) {
    std::string error;
    ASSERT_TRUE(m_server.Start(inputs, &error)) << error;
    if (!m_browser.Start(&error)) return vesparo::test_support::SkipOrFailForMissingTool("chromium", "chromium", error);
    m_browser.Open(m_server.Url(), 1366, 768);
    ASSERT_TRUE(
        m_browser.WaitUntil("window.vesparoPreview !== undefined && vesparoPreview.shownFrame === 0 && "
                            "vesparoPreview.shownVersion === vesparoPreview.version",
                            kWaitSeconds));
  }
  void TearDown() override {
    if (m_server.Running()) {
      EXPECT_EQ(m_server.StopWith(SIGINT), 0);
    }
  }

  nlohmann::json Rect(const std::string& selector) {
    return m_browser.Evaluate("(() => { const r = document.querySelector(" + nlohmann::json(selector).dump() +
                              ").getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
  }
  void Mouse(const std::string& type, double x, double y) {
    m_browser.Call("Input.dispatchMouseEvent", {{"type", type},
                                                {"x", x},
                                                {"y", y},
                                                {"button", "left"},
                                                {"buttons", type == "mouseReleased" ? 0 : 1},
                                                {"clickCount", 1}});
  }
  // A drag with the mouse from one point to another, in a few steps.
  void Drag(double x0, double y0, double x1, double y1) {
    Mouse("mousePressed", x0, y0);
    for (int step = 1; step <= 4; ++step) Mouse("mouseMoved", x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4);
    Mouse("mouseReleased", x1, y1);
  }
  void Key(const std::string& key, const std::string& code, int virtualKey, int modifiers = 0) {
    for (const char* type : {"rawKeyDown", "keyUp"})
      m_browser.Call("Input.dispatchKeyEvent", {{"type", type},
                                                {"key", key},
                                                {"code", code},
                                                {"windowsVirtualKeyCode", virtualKey},
                                                {"modifiers", modifiers}});
  }
  // Sets a control's value and sends the event a user's change sends.
  void SetControl(const std::string& id, const std::string& value, const std::string& event) {
    m_browser.Evaluate("(() => { const c = document.getElementById('" + id + "'); c.value = " +
                       nlohmann::json(value).dump() + "; c.dispatchEvent(new Event('" + event + "')); })()");
  }
  // Waits until the title file satisfies the condition, and the page shows a frame of it. The
  // condition takes its own copy of the file's JSON, where a missing field reads as null.
  template <typename Condition>
  void WaitForFile(const std::filesystem::path& path, Condition condition, const std::string& what) {
    for (int i = 0; i < kWaitSeconds * 50; ++i) {
      try {
        if (condition(FileJson(path))) {
          ASSERT_TRUE(m_browser.WaitUntil(
              "fetch('/state').then((r) => r.json()).then((s) => s.version === vesparoPreview.shownVersion)",
              kWaitSeconds))
              << what;
          return;
        }
      } catch (const nlohmann::json::exception&) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << what << ": the file holds " << ReadText(path) << "\nthe page: "
           << m_browser
                  .Evaluate(
                      "JSON.stringify({conflict: view.conflict !== null, pending: view.editPending, "
                      "inFlight: view.editInFlight, broken: view.broken, base: view.base, "
                      "version: view.version, drawing: document.getElementById('drawing').textContent, "
                      "source: document.getElementById('source').value})")
                  .get<std::string>();
  }
  void Scrub(int frame) {
    SetControl("scrubber", std::to_string(frame), "input");
    ASSERT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame === " + std::to_string(frame) +
                                        " && vesparoPreview.shownVersion === vesparoPreview.version",
                                    kWaitSeconds))
        << "frame " << frame;
  }
  RgbaImage Shown(const std::filesystem::path& folder) {
    const nlohmann::json box = Rect("#frame");
    const std::vector<std::uint8_t> png =
        m_browser.Screenshot(box[0].get<int>(), box[1].get<int>(), box[2].get<int>(), box[3].get<int>());
    const std::filesystem::path file = folder / "shown.png";
    WriteText(file, std::string(png.begin(), png.end()));
    RgbaImage image;
    std::string error;
    EXPECT_TRUE(vesparo::render::ReadPng(file, &image, &error)) << error;
    return image;
  }

  TempFolder m_folder;
  PreviewServerProcess m_server;
  HeadlessChromium m_browser;
};

TEST_F(PreviewDesigner, FitsPlacesAndEditsA1080pTitle) {
  const std::filesystem::path title = m_folder.Path() / "title.json";
  WriteText(title, kFullHdTitle);
  Open({title.string()});
  if (HasFatalFailure() || IsSkipped()) return;

  // Fitted: the whole 1920 x 1080 frame on the screen, its shape kept, the controls and the
  // timeline beside and below it within the window, nothing to scroll.
  const nlohmann::json frame = Rect("#frame");
  const double scale = m_browser.Evaluate("vesparoPreview.scale");
  EXPECT_LT(scale, 1.0);
  EXPECT_NEAR(frame[2].get<double>(), 1920 * scale, 1.0);
  EXPECT_NEAR(frame[3].get<double>(), 1080 * scale, 1.0);
  EXPECT_GE(frame[0].get<double>(), 0);
  EXPECT_GE(frame[1].get<double>(), 0);
  EXPECT_LE(frame[0].get<double>() + frame[2].get<double>(), 1366);
  EXPECT_LE(frame[1].get<double>() + frame[3].get<double>(), 768);
  for (const char* part : {"#timeline", "#controls", "#play"}) {
    const nlohmann::json box = Rect(part);
    EXPECT_LE(box[1].get<double>() + box[3].get<double>(), 768) << part << " below the fold";
  }
  EXPECT_EQ(m_browser.Evaluate("document.scrollingElement.scrollHeight <= innerHeight"), true);
  // Most of the window's width goes to the frame (it is not drawn at a fraction of what fits).
  EXPECT_GT(frame[2].get<double>(), 800);

  // The safe areas: action-safe 93 % and title-safe 90 % of the frame, centred on it.
  m_browser.Evaluate("document.getElementById('safeAreas').click()");
  for (const auto& [id, part] : {std::pair{"#actionSafe", 0.93}, std::pair{"#titleSafe", 0.90}}) {
    const nlohmann::json box = Rect(id);
    EXPECT_NEAR(box[2].get<double>(), frame[2].get<double>() * part, 1.5) << id;
    EXPECT_NEAR(box[3].get<double>(), frame[3].get<double>() * part, 1.5) << id;
    EXPECT_NEAR(box[0].get<double>() + box[2].get<double>() / 2, frame[0].get<double>() + frame[2].get<double>() / 2,
                1.0)
        << id;
  }
  if (const char* keep = std::getenv("VESPARO_PREVIEW_DESIGNER_SCREENSHOT")) {
    Scrub(14);
    const std::vector<std::uint8_t> png = m_browser.Screenshot(0, 0, 1366, 768);
    WriteText(keep, std::string(png.begin(), png.end()));
    Scrub(0);
  }
  m_browser.Evaluate("document.getElementById('safeAreas').click()");
  // One to one, and back to the fit with its key.
  m_browser.Evaluate("document.getElementById('actual').click()");
  EXPECT_EQ(Rect("#frame")[2], 1920);
  m_browser.Evaluate("document.getElementById('zoomIn').click()");
  EXPECT_EQ(Rect("#frame")[2], 2880);
  m_browser.Evaluate("document.getElementById('zoomOut').click()");
  EXPECT_EQ(Rect("#frame")[2], 1920);
  Key("f", "KeyF", 70);
  EXPECT_EQ(Rect("#frame")[2], frame[2]);

  // Dragged on the frame: the title's start rectangle moves by the drag in frame pixels.
  Scrub(9);  // the fade in full
  const nlohmann::json state = m_browser.Evaluate("fetch('/state').then((r) => r.json())");
  const std::array<int, 4> start = state["title"]["start"];
  const double fx = frame[0].get<double>(), fy = frame[1].get<double>();
  const double cx = fx + (start[0] + start[2]) / 2.0 * scale, cy = fy + (start[1] + start[3]) / 2.0 * scale;
  Drag(cx, cy, cx - 200, cy - 100);
  const int dx = static_cast<int>(std::lround(-200 / scale)), dy = static_cast<int>(std::lround(-100 / scale));
  const nlohmann::json moved = {start[0] + dx, start[1] + dy, start[2] + dx, start[3] + dy};
  WaitForFile(
      title, [&](nlohmann::json file) { return file["start"] == moved; }, "dragged");
  // The server places it there too.
  const nlohmann::json placed = m_browser.Evaluate("fetch('/state').then((r) => r.json())");
  EXPECT_EQ(placed["title"]["start"], moved);

  // The effect, colour and font from the controls; each lands in the file and on the timeline.
  const nlohmann::json second = Rect("#lanes .span[data-index=\"1\"]");
  Mouse("mousePressed", second[0].get<double>() + 20, second[1].get<double>() + 8);
  Mouse("mouseReleased", second[0].get<double>() + 20, second[1].get<double>() + 8);
  ASSERT_EQ(m_browser.Evaluate("view.selected"), 1);
  SetControl("effect", "wipe-in", "change");
  WaitForFile(
      title, [](nlohmann::json file) { return file["effect"][1]["name"] == "wipe-in"; }, "effect");
  EXPECT_EQ(m_browser.Evaluate("[...document.querySelectorAll('#lanes .span')].map((s) => s.textContent)"),
            nlohmann::json::parse(R"(["fade", "wipe-in"])"));
  SetControl("color", "#ff8000", "input");
  WaitForFile(
      title, [](nlohmann::json file) { return file["text"]["color"] == "#FF8000"; }, "colour");
  const std::vector<std::string> fonts =
      m_browser.Evaluate("[...document.getElementById('font').options].map((o) => o.value)");
  ASSERT_GE(fonts.size(), 2u);
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "DejaVu Sans"), fonts.end());
  const std::string other = fonts.front() != "DejaVu Sans" ? fonts.front() : fonts.back();
  SetControl("font", other, "change");
  WaitForFile(
      title, [&](nlohmann::json file) { return file["text"]["font"] == other; }, "font");
  // Bold off, italic on, left aligned, no plate: buttons and lists.
  for (const char* button : {"bold", "italic", "alignLeft"})
    m_browser.Evaluate(std::string("document.getElementById('") + button + "').click()");
  SetControl("plate", "", "change");
  WaitForFile(
      title,
      [](nlohmann::json file) {
        return file["text"]["bold"] == false && file["text"]["italic"] == true && file["text"]["align"] == "left" &&
               !file.contains("plate");
      },
      "bold, italic, align, plate");
  // Every other control once, each a change of one field (absent: null).
  const struct {
    const char* action;  // in the page
    const char* pointer;
    const char* expected;  // JSON
  } kControls[] = {
      {"c('lines').value = 'One\\nTwo'; c('lines').dispatchEvent(new Event('input'))", "/text/lines",
       R"(["One", "Two"])"},
      {"c('size').value = '72'; c('size').dispatchEvent(new Event('change'))", "/text/size", "72"},
      {"c('duration').value = '1.5'; c('duration').dispatchEvent(new Event('change'))", "/effect/1/duration", "1.5"},
      {"c('alignRight').click()", "/text/align", R"("right")"},
      {"c('outlineColor').value = '#202020'; c('outlineColor').dispatchEvent(new Event('input'))", "/text/outline",
       R"({"color": "#202020"})"},
      {"c('outline').checked = false; c('outline').dispatchEvent(new Event('change'))", "/text/outline", "null"},
      {"c('shadow').checked = true; c('shadow').dispatchEvent(new Event('change'))", "/text/shadow",
       R"({"color": "#000000"})"},
      {"c('shadowColor').value = '#336699'; c('shadowColor').dispatchEvent(new Event('input'))", "/text/shadow",
       R"({"color": "#336699"})"},
      {"c('plate').value = 'wipe-in'; c('plate').dispatchEvent(new Event('change'))", "/plate",
       R"({"envelope": "wipe-in"})"},
      {"c('plateColor').value = '#112233'; c('plateColor').dispatchEvent(new Event('input'))", "/plate/color",
       R"("#112233")"},
      {"c('plateAlpha').value = '99'; c('plateAlpha').dispatchEvent(new Event('input'))", "/plate/alpha", "99"},
  };
  for (const auto& control : kControls) {
    m_browser.Evaluate(std::string("(() => { const c = (id) => document.getElementById(id); ") + control.action +
                       "; })()");
    const nlohmann::json::json_pointer pointer(control.pointer);
    const nlohmann::json expected = nlohmann::json::parse(control.expected);
    WaitForFile(
        title,
        [&](nlohmann::json file) {
          return expected.is_null() ? !file.contains(pointer) : file.contains(pointer) && file[pointer] == expected;
        },
        control.action);
  }

  // A font that is not installed: the warnings panel says what the command line says.
  nlohmann::json typed = FileJson(title);
  typed["text"]["font"] = "No Such Family";
  m_browser.Evaluate("(() => { const s = document.getElementById('source'); s.value = " +
                     nlohmann::json(typed.dump(2)).dump() + "; s.dispatchEvent(new Event('input')); })()");
  ASSERT_TRUE(m_browser.WaitUntil("!document.getElementById('warnings').hidden", kWaitSeconds));
  const std::vector<std::string> shown =
      m_browser.Evaluate("[...document.querySelectorAll('#warningList li')].map((li) => li.textContent)");
  ::testing::internal::CaptureStderr();
  RunRenderCommand({title.string(), "-o", (m_folder.Path() / "x.png").string(), "--at", "0.5", "-q"});
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("No Such Family"), std::string::npos) << printed;
  ASSERT_FALSE(shown.empty());
  for (const std::string& warning : shown)
    EXPECT_NE(printed.find("warning: " + warning + "\n"), std::string::npos)
        << "page: " << warning << "\ncommand line: " << printed;

  // Undo takes the typed font back, redo brings it again.
  m_browser.Evaluate("document.getElementById('undo').click()");
  WaitForFile(
      title, [&](nlohmann::json file) { return file["text"]["font"] == other; }, "undone");
  ASSERT_TRUE(m_browser.WaitUntil("document.getElementById('warnings').hidden", kWaitSeconds));
  Key("z", "KeyZ", 90, 2 | 8);  // Ctrl+Shift+Z
  WaitForFile(
      title, [](nlohmann::json file) { return file["text"]["font"] == "No Such Family"; }, "redone");

  // The second effect's span (of 1.5 s now) made longer by dragging its right edge: 10 frames more
  // is a second more.
  const nlohmann::json timeline = Rect("#timeline");
  const nlohmann::json handle = Rect("#lanes .span[data-index=\"1\"] .handle");
  const double perFrame = timeline[2].get<double>() / 25;
  const double hx = handle[0].get<double>() + handle[2].get<double>() / 2, hy = handle[1].get<double>() + 5;
  Drag(hx, hy, hx + 10 * perFrame, hy);
  WaitForFile(
      title, [](nlohmann::json file) { return file["effect"][1]["duration"] == 2.5; }, "span");
  EXPECT_EQ(m_browser.Evaluate("view.title.frameCount"), 35);

  // The frame buttons and the keys: a frame on, a frame back, ten on, the end; Space plays and
  // pauses; the place from its list last.
  Scrub(5);
  m_browser.Evaluate("document.getElementById('forward').click()");
  EXPECT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame === 6", kWaitSeconds));
  m_browser.Evaluate("document.getElementById('back').click()");
  EXPECT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame === 5", kWaitSeconds));
  Key("ArrowRight", "ArrowRight", 39);
  EXPECT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame === 6", kWaitSeconds));
  Key("ArrowLeft", "ArrowLeft", 37);
  Key("ArrowRight", "ArrowRight", 39, 8);
  EXPECT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame === 15", kWaitSeconds));
  Key("End", "End", 35);
  EXPECT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame === 34", kWaitSeconds));
  Key("l", "KeyL", 76);  // loop off: playing stops at the end
  EXPECT_EQ(m_browser.Evaluate("view.loop"), false);
  Key(" ", "Space", 32);
  EXPECT_TRUE(
      m_browser.WaitUntil("view.playing === false && vesparoPreview.shownFrame === 34 && "
                          "document.getElementById('play').textContent === 'Play'",
                          kWaitSeconds));
  SetControl("place", "top", "change");
  WaitForFile(
      title, [](nlohmann::json file) { return file["start"] == "top"; }, "place");
}

// A clip of two colours, a second of each at 10 frames a second, 320 x 180.
bool MakeTwoColourClip(const std::filesystem::path& clip) {
  const std::string command =
      "ffmpeg -loglevel error -y -f lavfi -i color=c=0xC02020:s=320x180:r=10:d=1 -f lavfi -i "
      "color=c=0x2020C0:s=320x180:r=10:d=1 -filter_complex concat=n=2:v=1:a=0 -c:v libx264 -pix_fmt yuv420p '" +
      clip.string() + "'";
  return std::system(command.c_str()) == 0;
}

// The dominant channel of a pixel: 0 red, 2 blue.
int Dominant(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return p[0] > p[2] + 60 ? 0 : (p[2] > p[0] + 60 ? 2 : 1);
}

TEST_F(PreviewDesigner, ScrubsATrackAndSubtitlesOverAClip) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  const std::filesystem::path clip = m_folder.Path() / "clip.mp4";
  ASSERT_TRUE(MakeTwoColourClip(clip));

  // A track of two titles on two layers over the clip: its frames at the clip's size and rate.
  const std::filesystem::path track = m_folder.Path() / "track.json";
  WriteText(track, R"({
  "titles": [
    {"at": 0.0, "text": {"lines": ["First"], "size": 40}, "effect": {"name": "fade", "duration": 0.8}},
    {"at": 1.0, "layer": 1, "text": {"lines": ["Second"], "size": 40}, "effect": {"name": "fade", "duration": 0.8},
     "start": "top"}
  ]
}
)");
  Open({track.string(), "--over", clip.string()});
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_EQ(m_browser.Evaluate("[view.title.kind, view.title.width, view.title.frameCount, view.title.clip]"),
            nlohmann::json::parse(R"(["track", 320, 20, "clip.mp4"])"));
  // Two lanes, the higher layer on top; the spans at their titles' times.
  EXPECT_EQ(m_browser.Evaluate("[...document.querySelectorAll('#lanes .lane')].map((l) => l.dataset.layer + ':' + "
                               "[...l.querySelectorAll('.span')].map((s) => s.style.left + '/' + s.style.width))"),
            nlohmann::json::parse(R"(["1:50%/40%", "0:0%/40%"])"));
  // Scrubbed: the clip's own frame under the title, red in the first second and blue in the next.
  for (const auto& [at, colour] : {std::pair{4, 0}, std::pair{14, 2}, std::pair{9, 0}, std::pair{19, 2}}) {
    Scrub(at);
    const RgbaImage shown = Shown(m_folder.Path());
    ASSERT_EQ(shown.width, 320);
    EXPECT_EQ(Dominant(shown, 4, 4), colour) << "frame " << at;
    EXPECT_EQ(Dominant(shown, 315, 175), colour) << "frame " << at;
  }
  // The second title picked on the timeline and dragged later by 3 frames: its "at" in the file.
  const nlohmann::json span = Rect("#lanes .span[data-index=\"1\"]");
  const double perFrame = Rect("#timeline")[2].get<double>() / 20;
  const double sx = span[0].get<double>() + 10, sy = span[1].get<double>() + 8;
  Drag(sx, sy, sx + 3 * perFrame, sy);
  WaitForFile(
      track, [](nlohmann::json file) { return file["titles"][1]["at"] == 1.3; }, "moved");
  // The picked title's colour from the controls goes to that title only.
  SetControl("color", "#00ff00", "input");
  WaitForFile(
      track,
      [](nlohmann::json file) {
        return file["titles"][1]["text"]["color"] == "#00FF00" && !file["titles"][0]["text"].contains("color");
      },
      "track colour");
  // The first title dragged on the frame where it is shown: picked for the controls, and placed
  // where it was dropped (the frame is shown one to one).
  Scrub(4);
  const nlohmann::json places = m_browser.Evaluate("view.places");
  ASSERT_EQ(places.size(), 1u) << places.dump();
  ASSERT_EQ(places[0]["title"], 0);
  const std::array<int, 4> rect = places[0]["rect"];
  const nlohmann::json shownAt = Rect("#frame");
  EXPECT_EQ(shownAt[2], 320);
  const double px = shownAt[0].get<double>() + (rect[0] + rect[2]) / 2.0,
               py = shownAt[1].get<double>() + (rect[1] + rect[3]) / 2.0;
  Drag(px, py, px + 20, py + 10);
  const nlohmann::json dropped = {rect[0] + 20, rect[1] + 10, rect[2] + 20, rect[3] + 10};
  WaitForFile(
      track, [&](nlohmann::json file) { return file["titles"][0]["start"] == dropped; }, "track title placed");
  EXPECT_EQ(m_browser.Evaluate("view.selected"), 0);
  ASSERT_EQ(m_server.StopWith(SIGINT), 0);
  m_browser.Evaluate("location.href = 'about:blank'");

  // Subtitles in their style over the same clip, the subtitles given as a FIFO (as <(...) gives
  // them): read once at the start, the cues on the timeline, each drawn at its time.
  const std::filesystem::path style = m_folder.Path() / "style.json";
  WriteText(style, R"({"text": {"size": 28, "color": "#FFFFFF"}, "effect": {"name": "fade", "duration": 1},
  "start": "bottom"}
)");
  const std::filesystem::path fifo = m_folder.Path() / "cues.srt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    WriteText(fifo, "1\n00:00:00,200 --> 00:00:00,800\nRed cue\n\n2\n00:00:01,200 --> 00:00:01,800\n<b>Blue</b> cue\n");
  });
  std::string error;
  PreviewServerProcess subtitles;
  const bool started =
      subtitles.Start({"--subtitles", fifo.string(), "--style", style.string(), "--over", clip.string()}, &error);
  writer.join();
  ASSERT_TRUE(started) << error;
  m_browser.Open(subtitles.Url(), 1366, 768);
  ASSERT_TRUE(
      m_browser.WaitUntil("window.vesparoPreview !== undefined && vesparoPreview.shownFrame === 0", kWaitSeconds));
  EXPECT_EQ(m_browser.Evaluate("[...document.querySelectorAll('#lanes .span')].map((s) => s.textContent)"),
            nlohmann::json::parse(R"(["Red cue", "Blue cue"])"));
  // Between the cues only the clip; on a cue, text over it (white pixels in the lower part).
  const auto whitePixels = [](const RgbaImage& image) {
    int white = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
      if (image.pixels[i] > 200 && image.pixels[i + 1] > 200 && image.pixels[i + 2] > 200) ++white;
    return white;
  };
  for (const auto& [at, cue] : {std::pair{5, true}, std::pair{10, false}, std::pair{15, true}, std::pair{0, false}}) {
    Scrub(at);
    const RgbaImage shown = Shown(m_folder.Path());
    EXPECT_EQ(Dominant(shown, 4, 4), at < 10 ? 0 : 2) << "frame " << at;
    EXPECT_EQ(whitePixels(shown) > 50, cue) << "frame " << at;
  }
  // The markup the cue cannot show is a warning on the page.
  EXPECT_NE(m_browser.Evaluate("document.getElementById('warningList').textContent").get<std::string>().find("<b>"),
            std::string::npos);
  EXPECT_EQ(subtitles.StopWith(SIGINT), 0);
}

}  // namespace
