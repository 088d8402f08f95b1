// The render tool's own parts: the title file's checks, outputs that are written whole or not at
// all, file name patterns, and the exit statuses of the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "host/effect_codes.h"
#include "host/title_text_codes.h"
#include "tests/support/module_folder.h"
#include "tests/support/render_tool_run.h"
#include "tools/outputs/contact_sheet.h"
#include "tools/outputs/output.h"
#include "tools/outputs/output_file.h"
#include "tools/outputs/png_frame.h"
#include "tools/outputs/png_sequence.h"
#include "tools/outputs/video_output.h"
#include "tools/outputs/webp_animation.h"
#include "tools/title/files/png_io.h"
#include "tools/title/files/title_file.h"
#include "tools/title/files/track_file.h"
#include "tools/title/title_records.h"
#include "tools/title/title_session.h"
#include "tools/vesparo-render/output_choice.h"
#include "tools/vesparo-render/render_tool.h"

namespace {

using vesparo::test_support::RunRenderTool;

using vesparo::render::ParseTitleFile;
using vesparo::render::TitleDocument;
using vesparo::render::TitleTrack;

// The one title of a title file that must read.
TitleTrack ReadGood(const std::string& json) {
  // A Result is true when it holds a value, so the failure branch is the one entered when it tests
  // false. ParseTitleFile takes the JSON text itself; "t.json" is just the name it puts in front
  // of its messages.
  vesparo::render::Result<TitleTrack> title = ParseTitleFile(json, "t.json");
  if (!title) {
    // ADD_FAILURE marks the test as failed but does not leave the function, which has to return a
    // value. The track built below therefore holds one default title, so a caller that goes
    // straight to titles.front() still finds an element, and the test ends with a readable message
    // instead of a crash.
    ADD_FAILURE() << title.Error().message;
    return TitleTrack{{}, {}, {vesparo::render::TrackTitle{}}, {}};
  }
  return std::move(title).Value();
}

// One title file that must be refused. The text is a std::string, not a char pointer like its
// neighbours, because the case with the overlong line is put together at run time.
struct BadField {
  const char* name;
  std::string json;
  const char* message;  // expected in the error
};

class TitleFileChecks : public ::testing::TestWithParam<BadField> {};

// The expected text may stand anywhere in the message, so a row can give just the field's path and
// the start of the reason. The file name is held to more: rfind with position 0 can match at the
// very start alone, which makes it a test for a prefix.
TEST_P(TitleFileChecks, NameTheFileTheFieldAndWhatWasExpected) {
  const BadField& c = GetParam();
  const vesparo::render::Result<TitleTrack> title = ParseTitleFile(c.json, "titles/x.json");
  ASSERT_FALSE(title) << "accepted";
  const vesparo::render::Failure& failure = title.Error();
  EXPECT_EQ(failure.kind, vesparo::render::FailureKind::kBadInput);
  EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
  EXPECT_EQ(failure.message.rfind("titles/x.json: ", 0), 0u) << failure.message;
}

// Paths are JSON Pointers: a key or an array index after each slash, so the first line is
// /text/lines/0. Within a key, "/" is written ~1 and "~" is written ~0, which turns "a/b~c" into
// /a~1b~0c. Several rows sit at a limit or just past it: 256 letters against 255 allowed, and a
// size of 5000000000, which does not fit in 32 bits and must still be reported as out of range,
// not wrapped. BadUtf8 has a lead byte with no continuation byte after it, so it already fails as
// JSON.
INSTANTIATE_TEST_SUITE_P(
    Fields, TitleFileChecks,
    ::testing::Values(
        BadField{"NotJson", "{\"text\": ", "not valid JSON"},
        // nlohmann-json reports a number beyond the range of a double as out_of_range, not as a parse error.
        BadField{"NumberTooLargeForADouble", R"({"text": {"lines": ["a"]}, "frame": {"rate": 1e999}})",
                 "not valid JSON"},
        BadField{"NoText", "{}", "/: expected a field \"text\""},
        BadField{"UnknownTopField", R"({"text": {"lines": ["a"]}, "colour": 1})", "/colour: expected no such field"},
        BadField{"LinesNotStrings", R"({"text": {"lines": [1]}})", "/text/lines/0: expected a string"},
        BadField{"NoLines", R"({"text": {"lines": []}})", "/text/lines: expected an array of 1 to 1000 strings"},
        BadField{"LineTooLong", "{\"text\": {\"lines\": [\"" + std::string(256, 'a') + "\"]}}",
                 "/text/lines/0: expected a line of at most 255"},
        BadField{"BadUtf8", "{\"text\": {\"lines\": [\"\xC3\"]}}", "not valid JSON"},
        BadField{"BadColour", R"({"text": {"lines": ["a"], "color": "#12345G"}})",
                 "/text/color: expected a colour as \"#RRGGBB\""},
        BadField{"SizeTooLarge", R"({"text": {"lines": ["a"], "size": 5000000000}})",
                 "/text/size: expected a whole number from 1 to 2000"},
        BadField{"SizeFractional", R"({"text": {"lines": ["a"], "size": 12.5}})", "/text/size: expected a whole"},
        BadField{"BadAlignment", R"({"text": {"lines": ["a"], "align": "middle"}})",
                 "/text/align: expected one of \"left\", \"center\", \"right\""},
        BadField{"BadTitleSize", R"({"text": {"lines": ["a"], "title_size": "big"}})", "/text/title_size: expected"},
        BadField{"UnknownEffect", R"({"text": {"lines": ["a"]}, "effect": {"name": "fadde"}})",
                 "/effect/name: expected an effect name: fade, wipe-in"},
        BadField{"NameAndType", R"({"text": {"lines": ["a"]}, "effect": {"name": "fade", "type": 2}})",
                 "/effect/type: expected either"},
        BadField{"NegativeDuration", R"({"text": {"lines": ["a"]}, "effect": {"duration": -1}})",
                 "/effect/duration: expected a number from"},
        BadField{"DurationNotANumber", R"({"text": {"lines": ["a"]}, "effect": {"duration": "3s"}})",
                 "/effect/duration: expected a number"},
        BadField{"FrameTooSmall", R"({"text": {"lines": ["a"]}, "frame": {"size": [8, 8]}})", "/frame/size/0:"},
        BadField{"FrameSizeShape", R"({"text": {"lines": ["a"]}, "frame": {"size": [640]}})", "/frame/size: expected"},
        BadField{"BadPosition", R"({"text": {"lines": ["a"]}, "start": "middle"})", "/start: expected one of"},
        BadField{"BadPlateEnvelope", R"({"text": {"lines": ["a"]}, "plate": {"envelope": "slow"}})",
                 "/plate/envelope: expected one of"},
        BadField{"PlateAlpha", R"({"text": {"lines": ["a"]}, "plate": {"alpha": 300}})", "/plate/alpha: expected"},
        BadField{"MissingImage", R"({"text": {"lines": ["a"]}, "background": {"image": "none.png"}})",
                 "/background/image: expected a readable PNG image"},
        BadField{"Checkerboard", R"({"text": {"lines": ["a"]}, "background": {"checkerboard": ["#000000"]}})",
                 "/background/checkerboard: expected two colours"},
        BadField{"PointerEscapes", R"({"text": {"lines": ["a"]}, "a/b~c": 1})", "/a~1b~0c: expected no such field"},
        BadField{"BadBlend", R"({"text": {"lines": ["a"]}, "blend": "gamma"})", "/blend: expected one of"},
        BadField{"EmptyEffectList", R"({"text": {"lines": ["a"]}, "effect": []})",
                 "/effect: expected an effect or an array of 1 to 64 effects"},
        BadField{"BadEffectInList", R"({"text": {"lines": ["a"]}, "effect": [{"name": "fade"}, {"name": "fad"}]})",
                 "/effect/1/name: expected an effect name"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A field's name of any length is quoted by its first 48 bytes and its length, whole when it has
// 64 bytes at most; a long name of spaces or of characters of several bytes is cut alike, never
// within a character.
TEST(TitleFile, AFaultCutsALongFieldNameToItsStart) {
  // Exactly at the limit, so this name must come back unshortened and without a byte count.
  const std::string sixtyFour(64, 'k');
  // The loops add whole units until the length is reached. "word " has 5 bytes and lands on 100000
  // exactly; the accented letter has 2 and overshoots 100001 to 100002. The expected counts are
  // therefore taken from size() and not written out.
  std::string spaced, accented;
  while (spaced.size() < 100000) spaced += "word ";
  while (accented.size() < 100001) accented += "\u00e9";  // é, two bytes
  // Each pair is the name put in the file and the form the message must show. For the accented
  // name the first 48 bytes are 24 whole letters, so a plain substr gives the right expectation
  // without splitting one.
  for (const auto& [name, shown] :
       {std::pair{std::string(100000, 'x'), std::string(48, 'x') + "...(100000 bytes)"},
        std::pair{sixtyFour, sixtyFour},
        std::pair{spaced, spaced.substr(0, 48) + "...(" + std::to_string(spaced.size()) + " bytes)"},
        std::pair{accented, accented.substr(0, 48) + "...(" + std::to_string(accented.size()) + " bytes)"}}) {
    // The name is pasted into the JSON unescaped, which works because none of the four holds a
    // quote, a backslash or a control character.
    const vesparo::render::Result<TitleTrack> title =
        ParseTitleFile(R"({"text": {"lines": ["a"], ")" + name + R"(": 1}})", "titles/x.json");
    ASSERT_FALSE(title);
    // The message goes on with " (known" and further text, which is cut off here so that a new
    // field in the format does not break this test. Were that part absent, find would give npos
    // and substr would keep the whole message. The text printed on a mismatch is held to 300
    // bytes, as a name may have 100000.
    EXPECT_EQ(title.Error().message.substr(0, title.Error().message.find(" (known")),
              "titles/x.json: /text/" + shown + ": expected no such field")
        << title.Error().message.substr(0, 300);
  }
}

TEST(TitleFile, ReadsEveryField) {
  const TitleTrack file = ReadGood(R"({
    "text": {"lines": ["Grüße", "Line two"], "font": "DejaVu Serif", "size": 36, "bold": true, "italic": true,
             "color": "#FF8000", "outline": {"color": "#000010"}, "shadow": true, "align": "right",
             "margin": [10, 4], "title_size": [600, 120]},
    "effect": {"name": "wipe-out", "duration": 2.5},
    "frame": {"size": [1920, 1080], "rate": 25},
    "start": "lower-third", "target": [10, 20, 90, 80],
    "plate": {"envelope": "wipe-in", "gradient": "fade-up", "shadow": "white", "color": "#102030", "alpha": 200},
    "background": {"checkerboard": ["#000000", "#FFFFFF"], "cell": 8}, "blend": "linear"})");
  // An assertion that ends the test, because the next line takes the first title by reference.
  ASSERT_EQ(file.titles.size(), 1u);
  const TitleDocument& document = file.titles.front().document;
  EXPECT_EQ(document.text.lines[0], u"Grüße");
  EXPECT_EQ(document.text.fontFace, u"DejaVu Serif");
  EXPECT_TRUE(document.text.outline && document.text.shadow);
  ASSERT_EQ(document.effects.size(), 1u);
  // One effect name sets two values: "wipe-out" is the fade type together with a wipe mode. The
  // mode travels separately, and turns up again below as the fifth property of the effect's
  // parameters.
  EXPECT_EQ(document.effects[0].type, effect_type::kFadeInFadeOut);
  EXPECT_EQ(document.effects[0].wipeMode, wipe_mode::kWipeOut);
  EXPECT_EQ(file.frame.width, 1920);
  EXPECT_EQ(file.frame.height, 1080);
  EXPECT_EQ(file.frame.rate, 25.0);
  EXPECT_TRUE(file.frame.sizeGiven && file.frame.rateGiven);
  EXPECT_EQ(file.frame.background.kind, vesparo::refhost::Background::Kind::kCheckerboard);
  EXPECT_EQ(file.frame.blend, vesparo::refhost::BlendSpace::kLinear);

  // The record is a named variable and not a temporary, so it is still alive while the pointer it
  // hands out is read below.
  const vesparo::render::TitleTextRecord record(document.text, 600, 120);
  const TitleTextSpec* spec = record.Spec();
  // The text is laid out at twice the size given in the file: 36 becomes 72 here, and the margin
  // of 10 becomes 20 on the next line.
  EXPECT_EQ(spec->font.lfHeight, 72);  // double-resolution pixels
  EXPECT_EQ(spec->marginX, 20);
  // Colours change their byte order on the way in. The file has red first, while a Windows
  // COLORREF keeps red in the lowest byte: #FF8000 becomes 0x000080FF, #000010 becomes 0x00100000,
  // and the plate's #102030 further down becomes 0x00302010.
  EXPECT_EQ(spec->textColor, 0x000080FFu);
  EXPECT_EQ(spec->outlineColor, 0x00100000u);
  EXPECT_EQ(spec->alignment, text_alignment::kRightAligned);
  EXPECT_EQ(spec->lineCount, 2u);
  // The length counts UTF-16 units, not the bytes of the file: "Grüße" is 5 units but 7 bytes of
  // UTF-8.
  EXPECT_EQ(TitleLineLength(TitleLine(spec, 0)), 5);

  // A lower third is centred across the frame: (1920 - 600) / 2 = 660. The rectangle keeps the
  // title's own width, with right as the edge just past it.
  const RECT start = vesparo::render::StartRect(document, file.frame, 600, 120);
  EXPECT_EQ(start.left, 660);
  EXPECT_EQ(start.right - start.left, 600);
  const EffectParams params = vesparo::render::BuildEffectParams(document, document.effects[0], start);
  // Three separate words of the file are packed into one style value. The file's names differ from
  // the constants: the envelope "wipe-in" also fades out at the end, and the gradient "fade-up" is
  // the one that is opaque at the bottom.
  EXPECT_EQ(params.plateStyle,
            PlateStyle(plate_envelope::kWipeInFadeOut, plate_gradient::kOpaqueBottom, plate_shadow::kWhite));
  EXPECT_EQ(params.plateColor, 0x00302010u);
  // The target keys in the order the component looks them up, then the wipe mode.
  const INT32 keys[5] = {params.properties[0].key, params.properties[1].key, params.properties[2].key,
                         params.properties[3].key, params.properties[4].key};
  // The extra parentheses are needed: the preprocessor splits macro arguments at commas inside
  // braces, but not at those inside parentheses. Comparing whole vectors checks the order of the
  // keys as well as their presence.
  EXPECT_EQ((std::vector<INT32>(keys, keys + 5)),
            (std::vector<INT32>{property_key::kTargetLeft, property_key::kTargetTop, property_key::kTargetRight,
                                property_key::kTargetBottom, property_key::kWipeMode}));
  EXPECT_EQ(params.properties[4].value, wipe_mode::kWipeOut);
}

// Effects in turn: each is a stretch of frames of its own, and a sheet by effect takes the middle
// of equal parts of each stretch.
TEST(TitleFile, PlaysAListOfEffectsInTurn) {
  const TitleTrack file = ReadGood(
      R"({"text": {"lines": ["a"]}, "frame": {"rate": 10},
          "effect": [{"name": "fade", "duration": 0.5}, {"name": "spin-in", "duration": 1.0}]})");
  const TitleDocument& document = file.titles.front().document;
  ASSERT_EQ(document.effects.size(), 2u);
  EXPECT_EQ(document.effects[1].type, effect_type::kSpinIn);
  const vesparo::render::TitleSession session(document, file.frame, nullptr);
  // At 10 frames a second the effects last 0.5 s and 1 s, so 5 + 10 = 15 frames: 0 to 4 belong to
  // the fade and 5 to 14 to the spin.
  EXPECT_EQ(session.FrameCount(), 15);
  EXPECT_EQ(session.EffectCount(), 2);
  // Two picks from each stretch. The fade's 5 frames split into halves of 2.5 with middles at 1.25
  // and 3.75, giving frames 1 and 3. The spin's 10 split into halves of 5 with middles at 5 + 2.5
  // and 5 + 7.5, giving 7 and 12. Fractions are dropped.
  EXPECT_EQ(session.FramesByEffect(2), (std::vector<int>{1, 3, 7, 12}));
}

TEST(TitleFile, EveryExampleReads) {
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VESPARO_EXAMPLES_DIR)) {
    // Tracks and subtitle styles have checks of their own.
    if (entry.path().extension() != ".json" || entry.path().filename() == "subtitle-style.json") continue;
    // The reader that accepts both kinds comes first, because it tells whether the file is a
    // track. A track is then passed over, and what remains must also read through ReadTitleFile,
    // which gives a single title.
    const vesparo::render::Result<vesparo::render::TitlesFile> file =
        vesparo::render::ReadTitleOrTrackFile(entry.path());
    // This has to end the test on failure, since the next line looks inside the result.
    ASSERT_TRUE(file) << file.Error().message;
    if (file->trackFile) continue;
    ++examples;
    const vesparo::render::Result<TitleTrack> title = vesparo::render::ReadTitleFile(entry.path());
    // The message may call Error() although the result normally holds a value: gtest evaluates
    // what is streamed into an expectation only when the expectation fails.
    EXPECT_TRUE(title) << entry.path() << ": " << title.Error().message;
  }
  // Without this the test would also pass on a folder with no title examples in it, having checked
  // nothing.
  EXPECT_GT(examples, 0);
}

TEST(FileNamePattern, AcceptsOneNumberField) {
  // The field's width pads with zeros, so 7 under %04d is 0007, and in the next pattern %% stands
  // for one percent sign and does not count as a field.
  EXPECT_EQ(vesparo::render::FileNamePattern::Parse("f/%04d.png")->Name(7), "f/0007.png");
  EXPECT_EQ(vesparo::render::FileNamePattern::Parse("%d-100%%.png")->Name(12), "12-100%.png");
  // What is refused: conversions other than d, two fields, no field at all (100%% holds just an
  // escaped percent sign), a width of zero, and a width without the leading zero.
  for (const char* bad : {"a%s.png", "%d%d.png", "%n.png", "%00d.png", "100%%.png", "%4d.png", "%x.png"})
    EXPECT_FALSE(vesparo::render::FileNamePattern::Parse(bad)) << bad;
}

// A temporary folder that can list itself, so that tests can compare its whole contents. A
// forgotten temporary file or staging folder then shows up as an extra name, which a check for the
// expected file alone would miss.
struct OutputFolder : vesparo::test_support::TempFolder {
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path()))
      names.push_back(entry.path().filename().string());
    // The order in which a directory is iterated is unspecified, so the names are sorted before
    // they are compared. The order is by byte, with capitals ahead of small letters.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(OutputFile, RenamesOntoTheTargetOnlyWhenComplete) {
  OutputFolder folder;
  const auto target = folder.Path() / "out.bin";
  {
    // The inner block exists for its end: the file goes out of scope there after a successful
    // write but without having been completed, and its destructor must remove the temporary file.
    vesparo::render::OutputFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("abc", 3));
    EXPECT_FALSE(std::filesystem::exists(target));
    // The temporary file has to be in the target's own folder. A rename is a single step within
    // one file system and fails across two, and the system's temporary folder may well be on
    // another.
    EXPECT_EQ(file.TemporaryPath().parent_path(), folder.Path());
  }  // abandoned
  EXPECT_TRUE(folder.Names().empty());
  std::string error;
  // The whole path in one call: open, write, and rename onto the target. The listing that follows
  // shows that the temporary name is gone too.
  ASSERT_TRUE(vesparo::render::WriteWholeFile(target, "abc", 3, &error)) << error;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(std::filesystem::file_size(target), 3u);
}

TEST(OutputFile, ReportsTheSystemErrorForAFolderThatIsMissing) {
  OutputFolder folder;
  std::string error;
  EXPECT_FALSE(vesparo::render::WriteWholeFile(folder.Path() / "missing" / "out.png", "x", 1, &error));
  // The text is the system's own for a missing path, so the reason for a failed open has to
  // survive up to the caller.
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// Frames from a source that fails at one index.
vesparo::render::FrameSource FailingSource(int failAt, std::vector<std::uint8_t>* pixels) {
  // The same buffer is refilled and returned for every frame, so a frame's pixels last only until
  // the next call, and the buffer must outlive the source. An index never equals -1, so passing
  // that gives a source that does not fail.
  return [failAt, pixels](int index) -> vesparo::render::DrawnFrame {
    if (index == failAt) return vesparo::render::Failure::Failed("frame failed");
    // All four channels of every pixel get ten times the index, so a pixel tells which frame it
    // came from: frame 10 is 100. The cast wraps from index 26 on; the tests here stay at 10 or
    // below.
    std::fill(pixels->begin(), pixels->end(), static_cast<std::uint8_t>(index * 10));
    return pixels;
  };
}

// frameCount frames of width × height at 10 fps, all of them fed to output.
vesparo::render::Status FeedEveryFrame(vesparo::render::Output& output, int frameCount, int width, int height,
                                       const vesparo::render::FrameSource& frames) {
  // The returned Status works the other way round from a Result: it is true when it holds a
  // failure, and the failure is then read through it. Progress reports are dropped here; tests
  // that need them, or another choice of frames, call FeedOutput directly.
  return vesparo::render::FeedOutput(output, {width, height, 10.0, frameCount, false},
                                     vesparo::render::EveryFrame(frameCount), frames, [](int, int) {});
}

TEST(FrameOutputs, LeaveNoFileWhenAFrameFails) {
  OutputFolder folder;
  std::vector<std::uint8_t> pixels(16 * 8 * 4);
  vesparo::render::WebpAnimation webp(folder.Path() / "a.webp");
  // Frames 0 to 2 succeed before the source fails, so the animation is already under way when it
  // has to be given up.
  EXPECT_TRUE(FeedEveryFrame(webp, 5, 16, 8, FailingSource(3, &pixels)));
  vesparo::render::ContactSheet sheet(folder.Path() / "s.png", 2, 2, 320);
  // Four cells are filled from five source frames. The failure at index 4, the last one, is
  // reached because the evenly spaced choice includes the final frame.
  const vesparo::render::Status failed =
      vesparo::render::FeedOutput(sheet, {16, 8, 10.0, 4, false}, vesparo::render::EvenlySpacedFrames(5, 4),
                                  FailingSource(4, &pixels), [](int, int) {});
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message, "frame failed");
  // A series too leaves nothing: its frames wait in a staging folder until the last is written.
  vesparo::render::PngSequence series(*vesparo::render::FileNamePattern::Parse((folder.Path() / "f%02d.png").string()));
  EXPECT_TRUE(FeedEveryFrame(series, 5, 16, 8, FailingSource(2, &pixels)));
  // One check covers all three outputs, as they share the folder and none of them was meant to
  // finish.
  EXPECT_TRUE(folder.Names().empty());
}

TEST(FrameOutputs, WriteWhatTheSourceRenders) {
  OutputFolder folder;
  std::vector<std::uint8_t> pixels(40 * 20 * 4);
  std::string error;
  // Three columns, two rows, and cells at most 20 pixels wide. Frames of 40 × 20 are therefore
  // scaled by half, which the size of the sheet confirms below: 76 × 32.
  vesparo::render::ContactSheet contactSheet(folder.Path() / "s.png", 3, 2, 20);
  // The frame count in the description is the number fed to the output, 6, and not the 11 that the
  // source could draw.
  const vesparo::render::Status sheetFailed =
      vesparo::render::FeedOutput(contactSheet, {40, 20, 10.0, 6, false}, vesparo::render::EvenlySpacedFrames(11, 6),
                                  FailingSource(-1, &pixels), [](int, int) {});
  ASSERT_FALSE(sheetFailed) << sheetFailed->message;
  vesparo::render::RgbaImage sheet;
  ASSERT_TRUE(vesparo::render::ReadPng(folder.Path() / "s.png", &sheet, &error)) << error;
  EXPECT_EQ(sheet.width, 3 * 20 + 4 * 4);  // cells halved to 20 × 10 with 4-pixel gaps
  EXPECT_EQ(sheet.height, 2 * 10 + 3 * 4);
  // The last cell shows the last frame (index 10).
  const std::uint8_t* last = sheet.pixels.data() + ((4 + 10 + 4 + 5) * sheet.width + (4 + 2 * 24 + 5)) * 4;
  // The pixel read is x = 57, y = 23, five pixels inside a cell that starts at (52, 18), well away
  // from its edges. Since each frame is one flat colour, scaling leaves the value alone, and 100
  // can come only from frame 10.
  EXPECT_EQ(last[0], 100);
  vesparo::render::WebpAnimation webp(folder.Path() / "a.webp");
  const vesparo::render::Status webpFailed = FeedEveryFrame(webp, 4, 40, 20, FailingSource(-1, &pixels));
  ASSERT_FALSE(webpFailed) << webpFailed->message;
  // The animation is checked for having been written, not for its contents.
  EXPECT_GT(std::filesystem::file_size(folder.Path() / "a.webp"), 0u);
}

TEST(VideoOutput, HandsFfmpegAnArgumentListWithTheFileProtocol) {
  // The first group describes the output, the second its frames, and the last argument is the
  // temporary name that ffmpeg really writes to. Spaces and the semicolon in the name have to come
  // through as part of one argument.
  const auto arguments = vesparo::render::FfmpegArguments({"/out/a b;rm x.mkv", "matroska", {}, "ffmpeg"},
                                                          {320, 180, 29.97, 90, false}, "/out/a b;rm x.mkv.tmp");
  EXPECT_EQ(arguments.front(), "ffmpeg");
  // ffmpeg reads what precedes a colon in a name as a protocol. The explicit file: prefix keeps a
  // path that has a colon of its own from being read that way.
  EXPECT_EQ(arguments.back(), "file:/out/a b;rm x.mkv.tmp");
  // The container is named right before the output because ffmpeg would otherwise go by the
  // extension, and .tmp tells it nothing. The place matters too: ffmpeg's options apply to the
  // file that follows them.
  EXPECT_EQ(arguments[arguments.size() - 2], "matroska");
  EXPECT_NE(std::find(arguments.begin(), arguments.end(), "320x180"), arguments.end());
  EXPECT_NE(std::find(arguments.begin(), arguments.end(), "29.97"), arguments.end());
}

struct VideoCase {
  const char* name;
  const char* script;  // the fake ffmpeg's body; empty: no such program
  bool succeeds;
  const char* message;
};

// The fixture shares its name with the class it tests, so the test body has to write
// vesparo::render::VideoOutput in full to get the real one.
class VideoOutput : public ::testing::TestWithParam<VideoCase> {};

// A fake ffmpeg that writes its input into the last argument's file, fails, or is missing.
TEST_P(VideoOutput, WritesTheTargetOnlyWhenFfmpegSucceeds) {
  const VideoCase& c = GetParam();
  OutputFolder folder;
  std::string program = (folder.Path() / "no-such-ffmpeg").string();
  if (*c.script != 0) {
    program = (folder.Path() / "fake-ffmpeg").string();
    // The stream is a temporary, closed at the end of the statement. The script is thus complete,
    // and no longer open for writing, by the time it is run.
    std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
    // The program is started directly, so the script needs its execute permission.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  std::vector<std::uint8_t> pixels(16 * 8 * 4);
  vesparo::render::VideoOutput video({folder.Path() / "out.mp4", "mp4", {}, program});
  const vesparo::render::Status failed = FeedEveryFrame(video, 6, 16, 8, FailingSource(-1, &pixels));
  const std::string error = failed ? failed->message : "";
  EXPECT_EQ(!failed, c.succeeds) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  // The fake program lives in the same folder as the output and has to go before the listing is
  // compared. Where it was never made, remove just returns false.
  std::filesystem::remove(program);
  if (c.succeeds) {
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.mp4"});
    // The successful script copies its input unchanged, so the file's size shows that each frame
    // arrived whole: 16 × 8 × 4 = 512 bytes, six times, is 3072.
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "out.mp4"), pixels.size() * 6);
  } else {
    EXPECT_TRUE(folder.Names().empty());
  }
}

// The first script's loop leaves the last argument in out, and ${out#file:} strips the protocol to
// get a plain path. FailsAfterReading takes all its input, so the exit status is the one sign of
// trouble. StopsReading closes its input while frames may still be coming; whether the failed
// write or the exit is noticed first depends on timing, so just the word ffmpeg is expected.
INSTANTIATE_TEST_SUITE_P(
    Encoders, VideoOutput,
    ::testing::Values(VideoCase{"Succeeds", "for a; do out=$a; done; cat > \"${out#file:}\"", true, ""},
                      VideoCase{"Missing", "", false, "video output needs ffmpeg, which was not found"},
                      VideoCase{"FailsAfterReading", "cat > /dev/null; exit 3", false, "ffmpeg failed (exit status 3)"},
                      VideoCase{"StopsReading", "exec 0<&-; sleep 0.2; exit 1", false, "ffmpeg"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

using vesparo::render::OutputKind;

// The output chosen for a title file and options, the first of them the output's name.
vesparo::render::Status Choose(const std::vector<std::string>& options, vesparo::render::OutputChoice* choice) {
  // The list ends in "-o", so the first of the options becomes its value. The program's name comes
  // first because a command line is parsed from its second entry.
  std::vector<std::string> args = {"vesparo-render", "title.json", "-o"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<const char*> argv;
  // These pointers refer to the strings in args, which must not be changed or added to from here
  // on.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  vesparo::render::ToolArguments arguments;
  // A true result means that parsing did not succeed. It is turned into a failure with a text of
  // its own, so a test row with a mistyped option cannot pass for one of the refusals under test.
  if (vesparo::render::ParseToolArguments(static_cast<int>(argv.size()), argv.data(), &arguments))
    return vesparo::render::Failure::Failed("the command line does not parse");
  return vesparo::render::ChooseOutput(arguments, choice);
}

struct ChoiceCase {
  const char* name;
  std::vector<std::string> options;
  OutputKind kind;
  const char* container;  // ffmpeg's, for a video
};

class OutputChoiceKinds : public ::testing::TestWithParam<ChoiceCase> {};

// The first row that recognises the name and the options is the kind: a pattern before its .png, a
// clip before a plain video, a sheet before a single frame.
TEST_P(OutputChoiceKinds, RecognisesTheKindFromTheNameAndTheOptions) {
  const ChoiceCase& c = GetParam();
  vesparo::render::OutputChoice choice;
  const vesparo::render::Status refused = Choose(c.options, &choice);
  ASSERT_FALSE(refused) << refused->message;
  EXPECT_EQ(choice.kind, c.kind);
  EXPECT_EQ(choice.container, c.container);
}

// Extensions are recognised in either case, as a.PNG and a.MKV show. The container is ffmpeg's
// name for the format and not always the extension: .mkv gives matroska. With --over, the same
// .mov or .webm name becomes another kind but keeps its container.
INSTANTIATE_TEST_SUITE_P(
    Rows, OutputChoiceKinds,
    ::testing::Values(
        ChoiceCase{"Frame", {"a.png"}, OutputKind::kFrame, ""},
        ChoiceCase{"FrameAt", {"a.PNG", "--at", "1"}, OutputKind::kFrame, ""},
        ChoiceCase{"Sheet", {"a.png", "--sheet", "3x2"}, OutputKind::kContactSheet, ""},
        ChoiceCase{"SheetByEffect", {"a.png", "--sheet-by-effect", "4"}, OutputKind::kSheetByEffect, ""},
        ChoiceCase{"Series", {"f/%04d.png"}, OutputKind::kFrameSeries, ""},
        ChoiceCase{"Webp", {"a.webp"}, OutputKind::kAnimatedWebp, ""},
        ChoiceCase{"Mp4", {"a.mp4"}, OutputKind::kVideo, "mp4"},
        ChoiceCase{"Mkv", {"a.MKV", "--crf", "20"}, OutputKind::kVideo, "matroska"},
        ChoiceCase{"MovOverClip", {"a.mov", "--over", "clip.mp4"}, OutputKind::kOverClip, "mov"},
        ChoiceCase{"WebmOverClip", {"a.webm", "--over", "clip.mp4", "--start", "1"}, OutputKind::kOverClip, "webm"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct RefusalCase {
  const char* name;
  std::vector<std::string> options;
  const char* message;
};

class OutputChoiceRefusals : public ::testing::TestWithParam<RefusalCase> {};

// The message is compared whole here, unlike in the title file's checks, so a change of wording in
// the tool has to be made in these rows as well.
TEST_P(OutputChoiceRefusals, RefuseWhatTheKindDoesNotTake) {
  const RefusalCase& c = GetParam();
  vesparo::render::OutputChoice choice;
  const vesparo::render::Status refused = Choose(c.options, &choice);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, vesparo::render::FailureKind::kBadInput);
  EXPECT_EQ(refused->message, c.message);
}

// The rows go from names that fit no kind, through patterns that are malformed or used for video,
// to options that do not suit the kind chosen. The same option can be right or wrong by its
// company: --start is accepted with --over but refused on a plain .mp4.
INSTANTIATE_TEST_SUITE_P(
    Rows, OutputChoiceRefusals,
    ::testing::Values(
        RefusalCase{"UnknownName",
                    {"a.gif"},
                    "--output: expected .png, .webp, .mp4, .mkv, .mov, .webm or a PNG pattern such as frames/%04d.png"},
        RefusalCase{"PatternOfTwoFields", {"f%d%d.png"}, "--output: a pattern takes one %d or %0Nd field: f%d%d.png"},
        RefusalCase{"PatternOfVideo",
                    {"f%04d.mp4"},
                    "--output: a pattern names PNG frames, such as frames/%04d.png: f%04d.mp4"},
        RefusalCase{"AtOnVideo", {"a.mp4", "--at", "1"}, "--at and --sheet apply to a single .png output"},
        RefusalCase{"SheetOnSeries", {"f%02d.png", "--sheet", "2x2"}, "--at and --sheet apply to a single .png output"},
        RefusalCase{
            "OverOnPng", {"a.png", "--over", "clip.mp4"}, "--over needs a video output (.mp4, .mkv, .mov or .webm)"},
        RefusalCase{
            "OverOnWebp", {"a.webp", "--over", "clip.mp4"}, "--over needs a video output (.mp4, .mkv, .mov or .webm)"},
        RefusalCase{"StartWithoutClip", {"a.mp4", "--start", "1"}, "--start applies to --over"},
        RefusalCase{
            "CrfOnWebp", {"a.webp", "--crf", "20"}, "--codec, --crf, --quality and --preset apply to a video output"},
        RefusalCase{"PresetOnSheet",
                    {"a.png", "--sheet", "2x2", "--preset", "fast"},
                    "--codec, --crf, --quality and --preset apply to a video output"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// An output refuses (bad input, so exit status 2) a number of frames it is not made for.
TEST(FrameOutputs, RefuseAnotherNumberOfFrames) {
  OutputFolder folder;
  std::vector<std::uint8_t> pixels(16 * 8 * 4);
  vesparo::render::ContactSheet sheet(folder.Path() / "s.png", 2, 2, 320);
  // The source cannot fail, so the refusal has to come from the output: 2 × 2 cells need four
  // frames and get three. The single frame below is tried the other way, with one too many.
  const vesparo::render::Status failed = FeedEveryFrame(sheet, 3, 16, 8, FailingSource(-1, &pixels));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->kind, vesparo::render::FailureKind::kBadInput);
  EXPECT_EQ(failed->message, "a contact sheet of 4 cells got 3 frames");
  vesparo::render::PngFrame frame(folder.Path() / "f.png");
  const vesparo::render::Status twoFrames = FeedEveryFrame(frame, 2, 16, 8, FailingSource(-1, &pixels));
  ASSERT_TRUE(twoFrames);
  EXPECT_EQ(twoFrames->kind, vesparo::render::FailureKind::kBadInput);
  EXPECT_TRUE(folder.Names().empty());
}

// A series writes in the background: its progress ends with every frame, once they are in place.
TEST(FrameOutputs, SeriesProgressEndsWithEveryFrameInPlace) {
  OutputFolder folder;
  std::vector<std::uint8_t> pixels(16 * 8 * 4);
  vesparo::render::PngSequence series(*vesparo::render::FileNamePattern::Parse((folder.Path() / "f%d.png").string()));
  std::vector<std::pair<int, int>> reports;
  std::vector<std::size_t> inPlace;
  const vesparo::render::Status failed =
      vesparo::render::FeedOutput(series, {16, 8, 10.0, 5, false}, vesparo::render::EveryFrame(5),
                                  FailingSource(-1, &pixels), [&](int done, int total) {
                                    reports.emplace_back(done, total);
                                    inPlace.push_back(folder.Names().size());
                                  });
  ASSERT_FALSE(failed) << failed->message;
  // Taking back() of an empty vector is undefined, so the test has to stop here if nothing was
  // reported.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), std::make_pair(5, 5));
  // Five names means that all five frames carry their final names when the last report arrives,
  // with nothing else left beside them. The counts in earlier reports are not checked, as they
  // depend on how far the background writing has got.
  EXPECT_EQ(inPlace.back(), 5u);
  for (const auto& [done, total] : reports) EXPECT_LE(done, total);
}

TEST(RenderTool, ExitStatuses) {
  OutputFolder folder;
  const auto good = folder.Path() / "good.json";
  // As a temporary, the stream is flushed and closed by the end of the statement, so the command
  // finds a complete file.
  std::ofstream(good) << R"({"text": {"lines": ["Hi"], "title_size": [200, 60]}, "frame": {"size": [160, 90]}})";
  const auto broken = folder.Path() / "broken.json";
  std::ofstream(broken) << R"({"text": {"lines": ["Hi"]}, "effect": {"duration": "long"}})";
  const auto out = (folder.Path() / "out.png").string();
  // Two statuses are told apart. Bad input is what the user can correct in the title file or on
  // the command line, a title file that does not exist included; failure is for a run whose
  // request was sound but could not be carried out.
  EXPECT_EQ(RunRenderTool({broken.string(), "-o", out, "-q"}).status, vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({(folder.Path() / "none.json").string(), "-o", out, "-q"}).status,
            vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({good.string(), "-o", (folder.Path() / "out.gif").string(), "-q"}).status,
            vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({good.string(), "-o", (folder.Path() / "f%04d.mp4").string(), "-q"}).status,
            vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({good.string(), "-o", (folder.Path() / "f%s.png").string(), "-q"}).status,
            vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({good.string(), "-o", out, "--sheet", "0x3", "-q"}).status, vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({good.string(), "-o", out, "--no-such-option"}).status, vesparo::render::kExitBadInput);
  // The folder holds no such component. The title and the options are in order, so this counts as
  // a failure and not as bad input.
  EXPECT_EQ(
      RunRenderTool({good.string(), "-o", out, "-q", "--component", (folder.Path() / "Vesparo.DLL").string()}).status,
      vesparo::render::kExitFailure);
  // An output that cannot be written fails before anything is rendered.
  EXPECT_EQ(RunRenderTool({good.string(), "-o", (folder.Path() / "missing" / "out.png").string(), "-q"}).status,
            vesparo::render::kExitFailure);
  EXPECT_EQ(RunRenderTool({good.string(), "-o", (folder.Path() / "missing" / "f%03d.png").string(), "-q"}).status,
            vesparo::render::kExitFailure);
  // After all these runs just the two title files remain: no output, no temporary file, and no
  // "missing" folder made on the user's behalf.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"broken.json", "good.json"}));
}

}  // namespace

namespace {

// The command with a component that draws: the stand-in shows the left half of its title white,
// fading in over the effect.
TEST(RenderTool, DrawsTheComponentsFramesIntoEachOutput) {
  OutputFolder folder;
  const auto component = folder.Path() / "Vesparo.DLL";
  // copy_file throws when its source is absent, which gtest reports as a failure of this test.
  std::filesystem::copy_file(vesparo::test_support::BinDirectory() / "StandInComponent.DLL", component);
  const auto title = folder.Path() / "title.json";
  // The stand-in inks its whole title, so the size is given: what "auto" gives without ink beyond the text.
  std::ofstream(title)
      << R"({"text": {"lines": ["Hi"], "title_size": [201, 51]}, "effect": {"name": "fade", "duration": 1},
                              "frame": {"size": [160, 90], "rate": 10}, "start": "center",
                              "background": "#000000"})";
  // Runs the command with the title and component that all the runs share, followed by the options
  // of one run. Only the status comes back; what the command printed is dropped.
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {title.string(), "-q", "--component", component.string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunRenderTool(args).status;
  };
  const auto png = folder.Path() / "last.png";
  // One second at 10 frames a second gives frames 0 to 9, so 0.9 s is the start of the last one,
  // where the fade has reached full strength.
  ASSERT_EQ(run({"-o", png.string(), "--at", "0.9"}), 0);
  vesparo::render::RgbaImage image;
  std::string error;
  ASSERT_TRUE(vesparo::render::ReadPng(png, &image, &error)) << error;
  // The lambda below uses 160 as the length of a row, so another width would make it read the
  // wrong pixels.
  ASSERT_EQ(image.width, 160);
  // The 200 × 50 title centred at (-20, 20): its white half covers x from -20 to 80.
  auto red = [&](int x, int y) { return image.pixels[(static_cast<std::size_t>(y) * 160 + x) * 4]; };
  // Three points around the title: (40, 45) is in its white half, (120, 45) in its other half
  // where the black background shows, and (40, 5) above its top edge at 20.
  EXPECT_EQ(red(40, 45), 255);
  EXPECT_EQ(red(120, 45), 0);
  EXPECT_EQ(red(40, 5), 0);
  ASSERT_EQ(run({"-o", (folder.Path() / "first.png").string(), "--at", "0"}), 0);
  // The image is read into the same variable, which the lambda holds by reference, so red() now
  // looks at the first frame.
  ASSERT_TRUE(vesparo::render::ReadPng(folder.Path() / "first.png", &image, &error)) << error;
  EXPECT_EQ(red(40, 45), 0);  // alpha 0 on the first frame

  // Five by two cells take exactly the ten frames of the effect.
  EXPECT_EQ(run({"-o", (folder.Path() / "sheet.png").string(), "--sheet", "5x2"}), 0);
  EXPECT_EQ(run({"-o", (folder.Path() / "anim.webp").string()}), 0);
  // The folder has to exist beforehand, because the command does not create it.
  std::filesystem::create_directory(folder.Path() / "frames");
  EXPECT_EQ(run({"-o", (folder.Path() / "frames" / "%03d.png").string()}), 0);
  // Numbering starts at 0, so ten frames end at 009, and a file 010 would mean one frame too many.
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "frames" / "009.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "frames" / "010.png"));
  EXPECT_EQ(run({"-o", (folder.Path() / "none" / "x.webp").string()}), vesparo::render::kExitFailure);
  // The complete listing shows that the finished runs left no temporary files and the failed one
  // no "none" folder.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Vesparo.DLL", "anim.webp", "first.png", "frames", "last.png",
                                                      "sheet.png", "title.json"}));
}

}  // namespace
