// The preview page in a real browser (headless chromium): the frame it shows at three scrubber
// times is pixel for pixel the --at frame of the same time, an edit of the file on disk or in the
// page's text box is drawn, and a broken file shows the command line's message over the last good
// frame. VESPARO_PREVIEW_SCREENSHOT=file.png keeps a screenshot of the whole page (docs/).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/headless_chromium.h"
#include "tests/support/preview_fixture.h"
#include "tools/title/files/png_io.h"

namespace {

using vesparo::render::RgbaImage;
using vesparo::test_support::FrameAt;
using vesparo::test_support::HeadlessChromium;
using vesparo::test_support::PreviewTitle;
using vesparo::test_support::ReadText;
using vesparo::test_support::RunRenderCommand;
using vesparo::test_support::TempFolder;
using vesparo::test_support::WriteText;

// How long the page may take to show what is asked: only a bound for a page that never does, as
// the server under the sanitizers on a loaded machine of two cores can take many seconds a frame.
constexpr double kWaitSeconds = 120.0;

RgbaImage DecodePng(const std::string& bytes, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "decode.png";
  WriteText(file, bytes);
  RgbaImage image;
  std::string error;
  EXPECT_TRUE(vesparo::render::ReadPng(file, &image, &error)) << error;
  std::filesystem::remove(file);
  return image;
}

std::string Pixel(const RgbaImage& image, std::size_t index) {
  const std::uint8_t* p = &image.pixels[index * 4];
  return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

class PreviewPage : public vesparo::test_support::PreviewFixture {
 protected:
  void SetUp() override {
    PreviewFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    if (!m_browser.Start(&error)) return vesparo::test_support::SkipOrFailForMissingTool("chromium", "chromium", error);
    m_browser.Open(m_server.Url(), 1400, 900);
    ASSERT_TRUE(
        m_browser.WaitUntil("window.vesparoPreview !== undefined && vesparoPreview.shownFrame === 0", kWaitSeconds));
  }

  // Moves the scrubber to a frame as a user's drag does and waits until the page shows it, drawn
  // from the file's current version.
  void Scrub(int frame) {
    m_browser.Evaluate("(() => { const s = document.getElementById('scrubber'); s.value = '" + std::to_string(frame) +
                       "'; s.dispatchEvent(new Event('input')); })()");
    ASSERT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame === " + std::to_string(frame) +
                                        " && vesparoPreview.shownVersion === vesparoPreview.version",
                                    kWaitSeconds))
        << "frame " << frame;
  }

  // The page's frame area as the screen shows it, at one pixel per CSS pixel.
  RgbaImage ShownFrame() {
    const nlohmann::json box = m_browser.Evaluate(
        "(() => { const r = document.getElementById('frame').getBoundingClientRect();"
        " return [r.x, r.y, r.width, r.height]; })()");
    EXPECT_EQ(box[2], 480);
    EXPECT_EQ(box[3], 270);
    const std::vector<std::uint8_t> png = Shot(box);
    return DecodePng(std::string(png.begin(), png.end()), m_outputs.Path());
  }

  std::vector<std::uint8_t> Shot(const nlohmann::json& box) {
    return m_browser.Screenshot(box[0].get<int>(), box[1].get<int>(), box[2].get<int>(), box[3].get<int>());
  }

  RgbaImage At(double seconds) { return DecodePng(FrameAt(m_title, seconds, m_outputs.Path()), m_outputs.Path()); }

  // Whether the screen shows exactly the expected frame (its pixels are opaque, so the page behind
  // cannot show through).
  void ExpectShown(const RgbaImage& expected, double seconds) {
    const RgbaImage shown = ShownFrame();
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); i += 4) {
      ASSERT_EQ(expected.pixels[i + 3], 255);
      const bool same = shown.pixels[i] == expected.pixels[i] && shown.pixels[i + 1] == expected.pixels[i + 1] &&
                        shown.pixels[i + 2] == expected.pixels[i + 2];
      if (!same && differing++ == 0) first = i / 4;
    }
    EXPECT_EQ(differing, 0u) << "at " << seconds << " s; first at x " << first % 480 << ", y " << first / 480
                             << ": shown " << Pixel(shown, first) << ", expected " << Pixel(expected, first);
  }
  void ExpectShownIsAt(double seconds) { ExpectShown(At(seconds), seconds); }

  TempFolder m_outputs;
  HeadlessChromium m_browser;
};

TEST_F(PreviewPage, ShowsTheAtFramesAndFollowsEditsOnDiskAndInThePage) {
  // The printed address's token became a cookie that the page's own scripts cannot read, and the
  // address bar shows the address without it.
  EXPECT_EQ(m_browser.Evaluate("location.href"), m_server.Origin() + "/");
  EXPECT_EQ(m_browser.Evaluate("document.cookie"), "");
  // Three times, a quarter into frames 18, 1 and 12 (10 frames a second): fading out, fading in and
  // in full, in no particular order.
  for (const auto& [frame, seconds] : {std::pair{18, 1.825}, std::pair{1, 0.125}, std::pair{12, 1.225}}) {
    Scrub(frame);
    ExpectShownIsAt(seconds);
  }
  const nlohmann::json spans = m_browser.Evaluate(
      "[...document.querySelectorAll('#timeline .span')].map((s) => s.textContent + ' ' + s.style.width)");
  EXPECT_EQ(spans, nlohmann::json::parse(R"(["fade 50%", "slide-in-left 50%"])"));
  if (const char* keep = std::getenv("VESPARO_PREVIEW_SCREENSHOT")) {
    const nlohmann::json page = m_browser.Evaluate(
        "(() => { const r = document.querySelector('main').getBoundingClientRect();"
        " return [0, 0, Math.ceil(r.right + 16), Math.ceil(r.bottom + 16)]; })()");
    const std::vector<std::uint8_t> png = Shot(page);
    WriteText(keep, std::string(png.begin(), png.end()));
  }

  // A fast drag across every frame: never more than one frame request out, and the last position
  // is the one drawn in the end.
  m_browser.Evaluate(
      "(() => { window.framesOut = 0; window.mostFramesOut = 0; const plain = window.fetch;"
      " window.fetch = async (url, options) => { const frame = String(url).startsWith('/frame');"
      " if (frame) { framesOut += 1; mostFramesOut = Math.max(mostFramesOut, framesOut); }"
      " try { return await plain(url, options); } finally { if (frame) framesOut -= 1; } }; })()");
  m_browser.Evaluate(
      "(() => { const s = document.getElementById('scrubber'); for (let f = 0; f < 20; ++f)"
      " { s.value = String(f); s.dispatchEvent(new Event('input')); } })()");
  Scrub(12);
  EXPECT_EQ(m_browser.Evaluate("mostFramesOut"), 1);

  // An idle page polls without the state coming again.
  m_browser.Evaluate(
      "(() => { window.stateAnswers = []; const counted = window.fetch; window.fetch = async (url, options) => {"
      " const reply = await counted(url, options); if (String(url) === '/state') stateAnswers.push(reply.status);"
      " return reply; }; })()");
  ASSERT_TRUE(m_browser.WaitUntil("stateAnswers.length >= 5", kWaitSeconds));
  EXPECT_EQ(m_browser.Evaluate("stateAnswers.filter((s) => s !== 304).length"), 0)
      << m_browser.Evaluate("stateAnswers").dump();

  // Play advances the frames by the clock; Pause stops them.
  m_browser.Evaluate("document.getElementById('play').click()");
  EXPECT_TRUE(m_browser.WaitUntil("vesparoPreview.shownFrame !== 12", kWaitSeconds));
  m_browser.Evaluate("document.getElementById('play').click()");
  EXPECT_EQ(m_browser.Evaluate("document.getElementById('play').textContent"), "Play");
  EXPECT_EQ(m_browser.Evaluate("mostFramesOut"), 1);
  Scrub(12);

  // The file edited on disk, as another editor saves it.
  const std::string onDisk = PreviewTitle("Edited on disk", "#402020");
  WriteText(m_title, onDisk);
  ASSERT_TRUE(m_browser.WaitUntil("document.getElementById('source').value === " + nlohmann::json(onDisk).dump() +
                                      " && vesparoPreview.shownVersion === vesparoPreview.version",
                                  kWaitSeconds));
  ExpectShownIsAt(1.225);

  // The text box edited in the page: saved as the title file and drawn.
  Scrub(1);
  const std::string inPage = PreviewTitle("Edited in the page", "#202040");
  m_browser.Evaluate("(() => { const s = document.getElementById('source'); s.value = " +
                     nlohmann::json(inPage).dump() + "; s.dispatchEvent(new Event('input')); })()");
  // Saved and drawn: the server's version is the page's and the one of the frame on screen.
  ASSERT_TRUE(
      m_browser.WaitUntil("fetch('/state').then((r) => r.json()).then((s) => s.version === "
                          "vesparoPreview.version && s.version === vesparoPreview.shownVersion && "
                          "s.text === document.getElementById('source').value)",
                          kWaitSeconds));
  EXPECT_EQ(ReadText(m_title), inPage);
  const RgbaImage lastGood = At(0.125);
  ExpectShown(lastGood, 0.125);

  // A broken file: the command line's message on the page, the last good frame still shown.
  WriteText(m_title, R"({"text": {"lines": ["a"]}, "frame": {"rate": "fast"}})");
  // (The file is written in place, as some editors do: the page may show it empty on the way.)
  ASSERT_TRUE(
      m_browser.WaitUntil("!document.getElementById('fault').hidden && "
                          "document.getElementById('fault').textContent.includes('/frame/rate')",
                          kWaitSeconds));
  const std::string shownFault = m_browser.Evaluate("document.getElementById('fault').textContent");
  ::testing::internal::CaptureStderr();
  RunRenderCommand({m_title.string(), "-o", (m_outputs.Path() / "x.png").string(), "-q"});
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find(shownFault), std::string::npos) << printed;
  ExpectShown(lastGood, 0.125);
}

}  // namespace

namespace {

// Text typed in the page that is not JSON is not saved: it stays in the page, with the line where
// it breaks; once it parses it is saved.
TEST_F(PreviewPage, SavesOnlyTextThatParses) {
  const std::string before = ReadText(m_title);
  const std::string broken = "{\n  \"text\": {\"lines\": [\"a\"]},\n  \"effect\": [}\n}\n";  // breaks on line 3
  const auto type = [&](const std::string& text) {
    m_browser.Evaluate("(() => { const s = document.getElementById('source'); s.value = " +
                       nlohmann::json(text).dump() + "; s.dispatchEvent(new Event('input')); })()");
  };
  type(broken);
  ASSERT_TRUE(m_browser.WaitUntil("!document.getElementById('broken').hidden", kWaitSeconds));
  const std::string said = m_browser.Evaluate("document.getElementById('broken').textContent");
  EXPECT_NE(said.find("at line 3"), std::string::npos) << said;
  EXPECT_EQ(ReadText(m_title), before);
  EXPECT_EQ(m_browser.Evaluate("document.getElementById('source').value"), broken);
  // The file changed on disk meanwhile does not replace the broken text; the fixed text's save then
  // asks, and is kept.
  const int seen = m_browser.Evaluate("vesparoPreview.version");
  WriteText(m_title, PreviewTitle("On disk", "#402020"));
  ASSERT_TRUE(m_browser.WaitUntil("vesparoPreview.version > " + std::to_string(seen), kWaitSeconds));
  EXPECT_EQ(m_browser.Evaluate("document.getElementById('source').value"), broken);
  const std::string fixed = PreviewTitle("Fixed", "#202040");
  type(fixed);
  ASSERT_TRUE(m_browser.WaitUntil("!document.getElementById('notice').hidden", kWaitSeconds));
  m_browser.Evaluate("document.getElementById('keep').click()");
  ASSERT_TRUE(
      m_browser.WaitUntil("document.getElementById('broken').hidden && "
                          "fetch('/state').then((r) => r.json()).then((s) => s.text === " +
                              nlohmann::json(fixed).dump() + ")",
                          kWaitSeconds));
  EXPECT_EQ(ReadText(m_title), fixed);
}

// A server that stopped is said on the page, over the text typed since, which stays.
TEST_F(PreviewPage, SaysWhenTheServerIsGone) {
  EXPECT_TRUE(m_browser.Evaluate("document.getElementById('gone').hidden").get<bool>());
  ASSERT_EQ(m_server.StopWith(SIGINT), 0);
  const std::string typed = PreviewTitle("Typed while stopped", "#202040");
  m_browser.Evaluate("(() => { const s = document.getElementById('source'); s.value = " + nlohmann::json(typed).dump() +
                     "; s.dispatchEvent(new Event('input')); })()");
  EXPECT_TRUE(m_browser.WaitUntil("!document.getElementById('gone').hidden", kWaitSeconds));
  EXPECT_EQ(m_browser.Evaluate("document.getElementById('source').value"), typed);
}

// A save made elsewhere while the page has an edit of its own under way is never overwritten by
// the page's next save: the page's base stays the version of its own text, so the server refuses
// the save and the page asks. The page's retry of a save is held until the state of the other
// save has come to the page, the moment a base that followed the state would have let it through.
TEST_F(PreviewPage, AnEditUnderWayNeverOverwritesASaveMadeElsewhere) {
  for (int round = 0; round < 5; ++round) {
    m_browser.Evaluate(
        "(() => { window.heldSaves = []; if (!window.plainTimeout) window.plainTimeout = window.setTimeout;"
        " window.setTimeout = (f, ms) => f === saveEdit ? heldSaves.push(f) : plainTimeout(f, ms); })()");
    const std::string mine = PreviewTitle("Typed " + std::to_string(round), "#202040");
    // Two keystrokes: the first is saved at once, the second waits for it and is then held.
    m_browser.Evaluate(
        "(() => { const s = document.getElementById('source'); s.value = " + nlohmann::json(mine + " ").dump() +
        "; s.dispatchEvent(new Event('input')); s.value = " + nlohmann::json(mine).dump() +
        "; s.dispatchEvent(new Event('input')); })()");
    ASSERT_TRUE(m_browser.WaitUntil("heldSaves.length === 1", kWaitSeconds)) << round;
    const int seen = m_browser.Evaluate("vesparoPreview.version");
    const std::string elsewhere = PreviewTitle("Saved elsewhere " + std::to_string(round), "#402020");
    WriteText(m_title, elsewhere);
    ASSERT_TRUE(m_browser.WaitUntil("vesparoPreview.version > " + std::to_string(seen), kWaitSeconds)) << round;
    m_browser.Evaluate("(() => { window.setTimeout = plainTimeout; heldSaves.pop()(); })()");
    ASSERT_TRUE(
        m_browser.WaitUntil("view.conflict !== null || (!view.editInFlight && !view.editPending)", kWaitSeconds));
    ASSERT_FALSE(m_browser.Evaluate("document.getElementById('notice').hidden").get<bool>())
        << round << ": the page saved over the other save";
    EXPECT_EQ(ReadText(m_title), elsewhere) << round;
    // The notice shows where the texts part: the first line, which names them.
    const std::string difference = m_browser.Evaluate("document.getElementById('difference').textContent");
    EXPECT_NE(difference.find("line 2"), std::string::npos) << difference;
    EXPECT_NE(difference.find("Saved elsewhere " + std::to_string(round)), std::string::npos) << difference;
    // Taking the file's text ends the conflict; the next round starts from it.
    m_browser.Evaluate("document.getElementById('take').click()");
    ASSERT_TRUE(m_browser.WaitUntil("document.getElementById('source').value === " + nlohmann::json(elsewhere).dump(),
                                    kWaitSeconds));
  }
}

// A state that comes in while the page makes an edit does not replace the edit: whether the text
// box takes the file's text is asked once the state's body has been read, not when its headers came.
TEST_F(PreviewPage, AStateReadWhileAnEditIsMadeKeepsTheEdit) {
  // The body of the next full state is held until the test lets it go.
  m_browser.Evaluate(
      "(() => { window.stateHeld = false; let release; window.releaseState = new Promise((r) => { release = r; });"
      " window.letStateGo = release; const plain = window.fetch; window.fetch = async (url, options) => {"
      " const reply = await plain(url, options); if (String(url) === '/state' && reply.status === 200 && !stateHeld)"
      " { stateHeld = true; const json = reply.json.bind(reply); reply.json = async () => { await releaseState;"
      " return json(); }; } return reply; }; })()");
  const std::string elsewhere = PreviewTitle("Saved elsewhere", "#402020");
  WriteText(m_title, elsewhere);
  ASSERT_TRUE(m_browser.WaitUntil("stateHeld", kWaitSeconds));
  const std::string typed = PreviewTitle("Typed meanwhile", "#202040");
  m_browser.Evaluate("(() => { const s = document.getElementById('source'); s.value = " + nlohmann::json(typed).dump() +
                     "; s.dispatchEvent(new Event('input')); letStateGo(); })()");
  // The save was made from the old version: refused, and the page asks; the typed text stays.
  ASSERT_TRUE(
      m_browser.WaitUntil("!document.getElementById('notice').hidden || "
                          "document.getElementById('source').value !== " +
                              nlohmann::json(typed).dump(),
                          kWaitSeconds));
  EXPECT_EQ(m_browser.Evaluate("document.getElementById('source').value"), typed);
  EXPECT_EQ(ReadText(m_title), elsewhere);
}

// A file that is not UTF-8 is shown read-only, with a line that says why; once it is UTF-8 again
// the page edits it.
TEST_F(PreviewPage, SaysWhyAFileThatIsNotUtf8IsReadOnly) {
  EXPECT_TRUE(m_browser.Evaluate("document.getElementById('readonly').hidden").get<bool>());
  WriteText(m_title, PreviewTitle("Gr\xFC\xDF"
                                  "e",
                                  "#402020"));  // Latin-1
  ASSERT_TRUE(m_browser.WaitUntil("!document.getElementById('readonly').hidden", kWaitSeconds));
  EXPECT_TRUE(m_browser.Evaluate("document.getElementById('source').readOnly").get<bool>());
  EXPECT_TRUE(m_browser.Evaluate("document.getElementById('size').disabled").get<bool>());
  WriteText(m_title, PreviewTitle("Gr\u00FC\u00DFe", "#402020"));
  ASSERT_TRUE(m_browser.WaitUntil("document.getElementById('readonly').hidden", kWaitSeconds));
  EXPECT_FALSE(m_browser.Evaluate("document.getElementById('source').readOnly").get<bool>());
}

}  // namespace
