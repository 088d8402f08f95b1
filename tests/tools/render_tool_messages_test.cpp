// What the command says: failures with their reason and what was found, a one-line summary on
// success, and a progress bar with the rate and the time left.
#include <gtest/gtest.h>

#include "tests/support/render_tool_run.h"
#include "tools/common/utf8.h"
#include "tools/vesparo-render/progress_bar.h"

namespace {

using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

struct MessageCase {
  const char* name;
  const char* titleFile;  // empty: no such file
  int status;
  const char* message;
};

class RenderToolMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(RenderToolMessages, SayWhatHappened) {
  const MessageCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto title = folder.Path() / "title.json";
  if (*c.titleFile != 0) WriteTextFile(title, c.titleFile);
  const auto run = RunRenderTool({title.string(), "-o", (folder.Path() / "out.png").string()});
  EXPECT_EQ(run.status, c.status) << run.errors;
  EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RenderToolMessages,
    ::testing::Values(MessageCase{"MissingFile", "", vesparo::render::kExitBadInput,
                                  "title.json: cannot be read: No such file or directory"},
                      MessageCase{"NumberAsAString", R"({"text": {"lines": ["a"], "size": "48"}})",
                                  vesparo::render::kExitBadInput,
                                  "/text/size: expected a whole number from 1 to 2000, got the string \"48\""},
                      MessageCase{"BoolForAColour", R"({"text": {"lines": ["a"], "color": true}})",
                                  vesparo::render::kExitBadInput,
                                  "/text/color: expected a colour as \"#RRGGBB\", got true"},
                      // Byte 40, where a long value is cut, falls inside the two bytes of U+017F.
                      MessageCase{"LongStringCutBetweenCharacters",
                                  R"({"text": {"lines": ["a"], "size": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u017f\u017f"}})",
                                  vesparo::render::kExitBadInput,
                                  "got the string \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\""},
                      MessageCase{"Success", R"({"text": {"lines": ["a"]}, "frame": {"size": [64, 36], "rate": 10}})",
                                  0, "out.png: 1 frame of 64 x 36 at 10 fps in "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Utf8Prefix, CutsOnlyBetweenCharacters) {
  struct Case {
    const char* text;
    std::size_t maxBytes;
    const char* prefix;
  };
  for (const Case& c : {Case{"abc", 5, "abc"}, Case{"abc", 2, "ab"},
                        Case{"a\xC5\xBF", 2, "a"},                 // inside a 2-byte character
                        Case{"a\xE2\x82\xAC", 3, "a"},             // inside a 3-byte character
                        Case{"a\xF0\x9F\x98\x80", 4, "a"},         // after 3 of a 4-byte character's bytes
                        Case{"a\xF0\x9F\x98\x80" "b", 5, "a\xF0\x9F\x98\x80"}, Case{"\xC5\xBF", 1, ""}})
    EXPECT_EQ(vesparo::render::Utf8Prefix(c.text, c.maxBytes), c.prefix) << c.text << " to " << c.maxBytes;
}

// Each length of UTF-8 sequence and a surrogate pair, which read back as they were, and lone
// surrogates shown as U+FFFD.
TEST(Utf16ToUtf8, EncodesEveryLengthAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string units;
    const char* utf8;
    bool readsBack;
  };
  for (const Case& c : {Case{u"a", "a", true}, Case{u"\u017F", "\xC5\xBF", true}, Case{u"\u20AC", "\xE2\x82\xAC", true},
                        Case{u"\uFFFF", "\xEF\xBF\xBF", true}, Case{u"\xD83D\xDE00", "\xF0\x9F\x98\x80", true},
                        Case{std::u16string(1, 0xD83D) + u"x", "\xEF\xBF\xBDx", false},
                        Case{std::u16string(1, 0xDE00), "\xEF\xBF\xBD", false}}) {
    EXPECT_EQ(vesparo::render::Utf16ToUtf8(c.units), c.utf8) << c.utf8;
    std::u16string back;
    if (!c.readsBack) continue;
    EXPECT_TRUE(vesparo::render::Utf8ToUtf16(c.utf8, &back));
    EXPECT_EQ(back, c.units);
  }
}

TEST(ProgressBar, ShowsTheRateAndTheTimeLeft) {
  EXPECT_EQ(vesparo::render::ProgressBar::Line(50, 100, 2.0),
            "[###############---------------]  50% 50/100  25.0 fps  2 s left");
  EXPECT_EQ(vesparo::render::ProgressBar::Line(0, 100, 0.0), "[------------------------------]   0% 0/100");
}

}  // namespace
