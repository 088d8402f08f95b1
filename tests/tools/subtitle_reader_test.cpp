// The subtitle readers: SRT, WebVTT and SSA/ASS cues with their times, lines and whole-cue italic and bold;
// markup that cannot be shown left out with a warning; a malformed cue dropped or repaired as
// players do, with a warning naming it, and refused as bad input with its file, line and number
// when read strictly; a subtitle file read by its extension, a pipe by its text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "tests/support/module_folder.h"
#include "tools/common/utf8.h"
#include "tools/title/files/subtitles/cue_list.h"
#include "tools/title/files/subtitles/cue_markup.h"
#include "tools/title/files/subtitles/srt_reader.h"
#include "tools/title/files/subtitles/ssa_reader.h"
#include "tools/title/files/subtitles/subtitle_file.h"
#include "tools/title/files/subtitles/webvtt_reader.h"

namespace {

using vesparo::render::CueSyntax;
using vesparo::render::FailureKind;
using vesparo::render::Result;
using vesparo::render::Subtitles;

// Hands subtitle text to the readers and compares the cues, warnings and errors that come back.
// In-memory texts go through Parse, which picks the reader by syntax and passes a fixed path, so
// that expected messages can begin with subs/a.srt, subs/a.vtt or subs/a.ass; a syntax that is
// neither SRT nor WebVTT goes to the SSA reader. The file tests write into a temporary folder and
// go through ReadSubtitleFile, which chooses the reader and the charset itself. The tables of
// MarkupCase, BrokenCase and RecoveryCase each drive one parameterized body. The strict flag
// decides whether a broken cue is recovered from with a warning or refused.
Result<Subtitles> Parse(CueSyntax syntax, const std::string& text, bool strict = false) {
  return syntax == CueSyntax::kSrt      ? vesparo::render::ParseSrt(text, "subs/a.srt", strict)
         : syntax == CueSyntax::kWebVtt ? vesparo::render::ParseWebVtt(text, "subs/a.vtt", strict)
                                        : vesparo::render::ParseSsa(text, "subs/a.ass", strict);
}

// The literal is split before a letter such as the "e" of "Grüße" because a hex escape takes in
// every hex digit that follows: \x9Fe would be one escape with too large a value, not the last
// byte of "ß" and an "e".
TEST(SubtitleReader, ReadsSrtCuesWithTheirTimesAndLines) {
  // A byte-order mark, CRLF line ends, extra blank lines, a comma or a full stop before the milliseconds.
  const Result<Subtitles> read = Parse(CueSyntax::kSrt,
                                       "\xEF\xBB\xBF"
                                       "1\r\n00:00:00,000 --> 00:00:01,500\r\nFirst line\r\nGr\xC3\xBC\xC3\x9F"
                                       "e\r\n"
                                       "\r\n\r\n7\n01:02:03.250 --> 01:02:04,000\n<i>Whole cue</i>\n");
  // A fatal check, since the dereference below needs a read that succeeded.
  ASSERT_TRUE(read) << read.Error().message;
  const Subtitles& subtitles = *read;
  // The size is a fatal check too: the indexing of cues 0 and 1 below would otherwise run past the
  // end.
  ASSERT_EQ(subtitles.cues.size(), 2u);
  const auto& first = subtitles.cues[0];
  EXPECT_EQ(first.label, "cue 1");
  // A cue's line is that of its number, counted from 1; the byte-order mark before it does not
  // shift the count.
  EXPECT_EQ(first.line, 1);
  EXPECT_EQ(first.start, 0.0);
  // Times are in seconds. 1.5 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(first.end, 1.5);
  EXPECT_EQ(first.lines, (std::vector<std::u16string>{u"First line", u"Grüße"}));
  const auto& second = subtitles.cues[1];
  EXPECT_EQ(second.label, "cue 7");
  // The 7 in the label is the number written in the file, the 7 here is counted: four lines of the
  // first cue and two blank ones come before it. A CRLF has to count as one line end for this to
  // hold.
  EXPECT_EQ(second.line, 7);
  // 01:02:03.250 is 1 * 3600 + 2 * 60 + 3.25 = 3723.25 seconds.
  EXPECT_EQ(second.start, 3723.25);
  EXPECT_EQ(second.lines, std::vector<std::u16string>{u"Whole cue"});
  // The tags enclose all of the cue's text, so they become the cue's italic flag and vanish from
  // its lines without a warning.
  EXPECT_TRUE(second.italic);
  EXPECT_FALSE(second.bold);
  EXPECT_TRUE(subtitles.warnings.empty());
}

// One text covers the header's extra lines, a NOTE of two lines, a cue with an identifier and
// settings, and a cue with neither whose times carry hours.
TEST(SubtitleReader, ReadsWebVttCuesAndSkipsNotes) {
  const Result<Subtitles> read =
      Parse(CueSyntax::kWebVtt,
            "WEBVTT - a header\nKind: captions\n\nNOTE a comment\nover two lines\n\n"
            "intro\n00:01.000 --> 00:02.000 align:start region:fred line:10%\n<v Ann>Fish &amp; chips</v>\n\n"
            "01:00:00.000 --> 01:00:01.000\n<b>Loud</b>\n");
  ASSERT_TRUE(read) << read.Error().message;
  const Subtitles& subtitles = *read;
  ASSERT_EQ(subtitles.cues.size(), 2u);
  // The number is the cue's place among the cues, as WebVTT has none of its own, and the NOTE
  // block does not count. The identifier is added in quotes where there is one.
  EXPECT_EQ(subtitles.cues[0].label, "cue 1 (\"intro\")");
  EXPECT_EQ(subtitles.cues[0].line, 7);
  EXPECT_EQ(subtitles.cues[0].start, 1.0);
  // The voice tag is gone from the text and the reference &amp; has become a plain ampersand.
  EXPECT_EQ(subtitles.cues[0].lines, std::vector<std::u16string>{u"Fish & chips"});
  EXPECT_EQ(subtitles.cues[1].label, "cue 2");
  // The first cue's times leave out the hours and the second's have them; both forms are read, and
  // 01:00:00.000 gives 3600 seconds.
  EXPECT_EQ(subtitles.cues[1].start, 3600.0);
  EXPECT_TRUE(subtitles.cues[1].bold);
  EXPECT_EQ(subtitles.cues[0].position.align, vesparo::render::Alignment::kLeft);
  // A percentage becomes a fraction of the frame, so line:10% is 0.1.
  EXPECT_EQ(subtitles.cues[0].position.y, 0.1);
  // The region and the voice, each named once with the first cue that has it.
  ASSERT_EQ(subtitles.warnings.size(), 2u);
  // The texts are searched for a part here, while later tests compare whole warnings. The order
  // counts: the setting on the timing line is reported before the tag in the cue's text.
  EXPECT_NE(subtitles.warnings[0].find("subs/a.vtt: the cue setting \"region\" is not used"), std::string::npos);
  EXPECT_NE(subtitles.warnings[0].find("1 cue, the first cue 1 (\"intro\") at line 7"), std::string::npos);
  EXPECT_NE(subtitles.warnings[1].find("<v> cannot be shown and was left out"), std::string::npos);
}

// Where a cue asks to be, as far as the style's placement can follow it: SRT's {\an} as a keypad
// and {\pos} in the 384 x 288 of a script without its own size, WebVTT's line, position, align and
// size as the WebVTT rendering rules place the cue's box; what cannot be followed is a warning
// naming the cue.
TEST(SubtitleReader, ReadsWhereACueAsksToBe) {
  using vesparo::render::Alignment;
  // Positions and widths in the table lie between 0 and 1, and even {\pos(9999,-5)} is held to 1.0
  // and 0.0, so -1 cannot be mistaken for a real value.
  constexpr double kNone = -1.0;  // no point on that axis
  // Each row is one cue with what the reader must make of it. Points are fractions of the script's
  // size: {\pos(192,144)} in 384 x 288 gives 0.5 and 0.5, {\pos(480,270)} in 1920 x 1080 gives
  // 0.25 and 0.25.
  const struct {
    CueSyntax syntax;
    // Which of the two it is depends on the syntax: WebVTT rows hold settings and get the text "x"
    // from the loop, the other rows have to bring their own "x" after the markup.
    std::string cue;  // a timing line's settings or a cue's text
    // The vertical place by name. It is empty for the bottom, as {\an2} and line:-1 show, and also
    // where {\pos} stands without {\an}.
    const char* place;
    // An anchor says which point of the text box lies on x or y: 0 is its left or top, 0.5 its
    // middle, 1 its right or bottom. In WebVTT the horizontal anchor follows the alignment unless
    // the position names its own: align:right position:80% gives 1, while align:end
    // position:80%,center gives 0.5. Beside a kNone the anchor is a filler that the loop does not
    // compare.
    double x, anchorX, y, anchorY;
    // Empty where the cue asks for no alignment. {\an8}, in the middle column, leaves it empty,
    // while an explicit align:center sets kCenter.
    std::optional<Alignment> align;
    double width;  // kNone: none
    // The one warning the row's markup or setting causes, in full, or empty for none. The warning
    // about an SSA file's styles is not written here, as the loop adds it.
    std::string warning;
  } kCases[] = {
      {CueSyntax::kSrt, "{\\an8}x", "top", kNone, 0.5, kNone, 0.5, {}, kNone, ""},
      {CueSyntax::kSrt, "{\\an5}x", "center", kNone, 0.5, kNone, 0.5, {}, kNone, ""},
      {CueSyntax::kSrt, "{\\an2}x", "", kNone, 0.5, kNone, 0.5, {}, kNone, ""},
      // A side without {\pos}: that side of the safe area, the lines aligned to it.
      {CueSyntax::kSrt, "{\\an7}x", "top", 0.05, 0.0, kNone, 0.5, Alignment::kLeft, kNone, ""},
      {CueSyntax::kSrt, "{\\an3}x", "", 0.95, 1.0, kNone, 0.5, Alignment::kRight, kNone, ""},
      // {\pos} places the middle of the bottom edge without {\an}, {\an}'s point with it.
      {CueSyntax::kSrt, "{\\pos(192,144)}x", "", 0.5, 0.5, 0.5, 1.0, {}, kNone, ""},
      {CueSyntax::kSrt, "{\\an7\\pos(38.4,28.8)}x", "top", 0.1, 0.0, 0.1, 0.0, Alignment::kLeft, kNone, ""},
      {CueSyntax::kSrt, "{\\pos(96, 72)}{\\an9}x", "top", 0.25, 1.0, 0.25, 0.0, Alignment::kRight, kNone, ""},
      {CueSyntax::kSrt, "{\\pos(9999,-5)}x", "", 1.0, 0.5, 0.0, 1.0, {}, kNone, ""},
      {CueSyntax::kSrt, "{\\pos(1,2)\\b1}x", "", kNone, 0.5, kNone, 0.5, {}, kNone,
       "subs/a.srt: {\\...} cannot be shown and was left out (1 cue, the first cue 1 at line 1)"},
      // SSA/ASS: {\pos} in the file's PlayResX x PlayResY, here 1920 x 1080.
      {CueSyntax::kSsa, "{\\pos(480,270)}x", "", 0.25, 0.5, 0.25, 1.0, {}, kNone, ""},
      {CueSyntax::kSsa, "{\\an9}x", "top", 0.95, 1.0, kNone, 0.5, Alignment::kRight, kNone, ""},
      {CueSyntax::kWebVtt, "line:0", "top", kNone, 0.5, kNone, 0.5, {}, kNone, ""},
      {CueSyntax::kWebVtt, "line:3", "top", kNone, 0.5, kNone, 0.5, {}, kNone, ""},
      {CueSyntax::kWebVtt, "line:-1", "", kNone, 0.5, kNone, 0.5, {}, kNone, ""},
      // A percentage places the box's top by default, its middle or bottom as the alignment says.
      {CueSyntax::kWebVtt, "line:10%,start", "top", kNone, 0.5, 0.1, 0.0, {}, kNone, ""},
      {CueSyntax::kWebVtt, "line:50%", "center", kNone, 0.5, 0.5, 0.0, {}, kNone, ""},
      {CueSyntax::kWebVtt, "line:50%,center", "center", kNone, 0.5, 0.5, 0.5, {}, kNone, ""},
      {CueSyntax::kWebVtt, "line:90%,end", "", kNone, 0.5, 0.9, 1.0, {}, kNone, ""},
      {CueSyntax::kWebVtt, "position:10%,line-left", "", 0.1, 0.0, kNone, 0.5, {}, kNone, ""},
      {CueSyntax::kWebVtt, "position:90%", "", 0.9, 0.5, kNone, 0.5, {}, kNone, ""},
      {CueSyntax::kWebVtt, "align:start", "", 0.05, 0.0, kNone, 0.5, Alignment::kLeft, kNone, ""},
      {CueSyntax::kWebVtt, "align:right position:80%", "", 0.8, 1.0, kNone, 0.5, Alignment::kRight, kNone, ""},
      {CueSyntax::kWebVtt, "align:end position:80%,center", "", 0.8, 0.5, kNone, 0.5, Alignment::kRight, kNone, ""},
      {CueSyntax::kWebVtt, "align:center size:50%", "", kNone, 0.5, kNone, 0.5, Alignment::kCenter, 0.5, ""},
      {CueSyntax::kWebVtt, "line:0 region:r1", "top", kNone, 0.5, kNone, 0.5, {}, kNone,
       "subs/a.vtt: the cue setting \"region\" is not used (1 cue, the first cue 1 at line 3)"},
      {CueSyntax::kWebVtt, "vertical:rl", "", kNone, 0.5, kNone, 0.5, {}, kNone,
       "subs/a.vtt: the cue setting \"vertical\" is not used (1 cue, the first cue 1 at line 3)"},
      {CueSyntax::kWebVtt, "line:x", "", kNone, 0.5, kNone, 0.5, {}, kNone,
       "subs/a.vtt: the cue setting \"line:x\" cannot be read and was not used (1 cue, the first cue 1 at line 3)"},
      {CueSyntax::kWebVtt, "position:120%", "", kNone, 0.5, kNone, 0.5, {}, kNone,
       "subs/a.vtt: the cue setting \"position:120%\" cannot be read and was not used (1 cue, the first cue 1 at "
       "line 3)"},
  };
  // Turns an absent value into kNone, so that one comparison checks both whether the value is
  // there and what it is.
  const auto axis = [](std::optional<double> value) { return value ? *value : kNone; };
  for (const auto& c : kCases) {
    // Failures below all come from the same lines of the loop; the trace adds the cue that was
    // being read.
    SCOPED_TRACE(c.cue);
    const std::string text =
        c.syntax == CueSyntax::kSrt    ? "1\n00:00:01,000 --> 00:00:02,000\n" + c.cue + "\n"
        : c.syntax == CueSyntax::kSsa ? "[Script Info]\nPlayResX: 1920\nPlayResY: 1080\n\n[Events]\n"
                                        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,," + c.cue + "\n"
                                      : "WEBVTT\n\n00:01.000 --> 00:02.000 " + c.cue + "\nx\n";
    const Result<Subtitles> read = Parse(c.syntax, text);
    ASSERT_TRUE(read) << read.Error().message;
    // Fatal, as the next line takes the first cue by index.
    ASSERT_EQ(read->cues.size(), 1u);
    const auto& cue = read->cues[0];
    // Whatever the row's markup or settings ask for, none of it may remain in the text that is
    // shown.
    EXPECT_EQ(cue.lines, std::vector<std::u16string>{u"x"});
    EXPECT_EQ(cue.place, c.place);
    // Compared with a tolerance because the fractions come from divisions such as 38.4 / 384,
    // which need not give exactly the double nearest to 0.1.
    EXPECT_DOUBLE_EQ(axis(cue.position.x), c.x);
    EXPECT_DOUBLE_EQ(axis(cue.position.y), c.y);
    // Without a point on this axis the anchor has no meaning, so it is left unchecked instead of
    // tying the test to a default.
    if (cue.position.x) {
      EXPECT_EQ(cue.position.anchorX, c.anchorX);
    }
    if (cue.position.y) {
      EXPECT_EQ(cue.position.anchorY, c.anchorY);
    }
    EXPECT_EQ(cue.position.align, c.align);
    EXPECT_DOUBLE_EQ(axis(cue.position.width), c.width);
    std::vector<std::string> warnings;
    if (!c.warning.empty()) warnings.push_back(c.warning);
    // The SSA reader gives this warning even for a script like this one, which has no styles
    // section, and it comes after the warnings of the cues.
    if (c.syntax == CueSyntax::kSsa)
      warnings.push_back("subs/a.ass: the file's styles (fonts, colours, margins) are replaced by --style");
    // The lists are compared whole, so an extra warning fails a row just as an absent one does.
    EXPECT_EQ(read->warnings, warnings);
  }
}

// One call of ReadCueMarkup: a cue's lines going in, and the lines, the flags and the names of the
// dropped markup coming out. The text is UTF-8 on both sides, unlike the UTF-16 lines of a
// finished cue.
struct MarkupCase {
  const char* name;
  CueSyntax syntax;
  std::vector<std::string> lines;
  std::vector<std::string> shown;
  // A flag is set when its tag covers all of the cue's visible text, over every line. In "a
  // <b>bold</b> word" the words stay and bold is false; spaces outside the tags, as in
  // "<b><i>Both</i></b>  ", do not count against it.
  bool italic, bold;
  // What was dropped, in the order found and in a general form: <c.yellow> is listed as <c>, a
  // time tag as <timestamp>, an override block as {\...}. A bold or italic tag over part of the
  // cue is listed with that reason.
  std::vector<std::string> leftOut;
};

// The fixture adds nothing of its own; it ties the parameter type to the test body below and to
// the table that fills it.
class CueMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(CueMarkup, MapsWholeCueStylesAndLeavesOutTheRest) {
  const MarkupCase& c = GetParam();
  // Called directly and not through a reader, so a failure here points to the markup and not to
  // the splitting of the file into cues.
  const vesparo::render::CueText cue = vesparo::render::ReadCueMarkup(c.lines, c.syntax);
  EXPECT_EQ(cue.lines, c.shown);
  EXPECT_EQ(cue.italic, c.italic);
  EXPECT_EQ(cue.bold, c.bold);
  EXPECT_EQ(cue.leftOut, c.leftOut);
}

// The last argument names each test after its case; googletest needs these names unique and made
// of letters, digits and underscores. Two rows show where the syntaxes differ: WebVTT turns &amp;
// into an ampersand and keeps the unknown &bogus; as written, while SRT has no references and
// leaves "&amp;" alone. In SRT a "<" before a space, a digit or the line's end is plain text.
INSTANTIATE_TEST_SUITE_P(
    Cues, CueMarkup,
    ::testing::Values(
        MarkupCase{"ItalicOverTwoLines", CueSyntax::kSrt, {"<i>One", "two</i>"}, {"One", "two"}, true, false, {}},
        MarkupCase{"ItalicAndBoldEachWhole", CueSyntax::kSrt, {"<b><i>Both</i></b>  "}, {"Both  "}, true, true, {}},
        MarkupCase{"UpperCaseTags", CueSyntax::kSrt, {"<I>Shout</I>"}, {"Shout"}, true, false, {}},
        MarkupCase{"BoldOverPart",
                   CueSyntax::kSrt,
                   {"a <b>bold</b> word"},
                   {"a bold word"},
                   false,
                   false,
                   {"<b> over part of the cue"}},
        MarkupCase{"ItalicOverOneOfTwoLines",
                   CueSyntax::kWebVtt,
                   {"<i>Aside</i>", "Said"},
                   {"Aside", "Said"},
                   false,
                   false,
                   {"<i> over part of the cue"}},
        MarkupCase{"FontAndUnderline",
                   CueSyntax::kSrt,
                   {"<font color=\"#ff0000\">Red</font> <u>under</u>"},
                   {"Red under"},
                   false,
                   false,
                   {"<font>", "<u>"}},
        MarkupCase{"AssOverride", CueSyntax::kSrt, {"{\\an8}Top {\\b1}x"}, {"Top x"}, false, false, {"{\\...}"}},
        MarkupCase{"PlainAngles",
                   CueSyntax::kSrt,
                   {"a < b > c", "<3 and 1<2", "x <"},
                   {"a < b > c", "<3 and 1<2", "x <"},
                   false,
                   false,
                   {}},
        MarkupCase{"VttClassesTimestampsReferences",
                   CueSyntax::kWebVtt,
                   {"<c.yellow>Hi</c> <00:00:01.500>&lt;there&gt; &amp;&nbsp;&bogus;"},
                   {"Hi <there> &\xC2\xA0&bogus;"},
                   false,
                   false,
                   {"<c>", "<timestamp>"}},
        MarkupCase{"SrtKeepsAmpersands", CueSyntax::kSrt, {"&amp;"}, {"&amp;"}, false, false, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A text with one fault and the start of the message that a strict read must give for it. Many of
// the same faults stand in the RecoveryCase table below with what a read that is not strict makes
// of them, so a change to one table may need the other changed too.
struct BrokenCase {
  const char* name;
  CueSyntax syntax;
  std::string text;
  const char* message;  // the whole start of the error: file, line, cue
};

class BrokenSubtitles : public ::testing::TestWithParam<BrokenCase> {};

// Checks the kind of failure as well as its message: these faults have to be reported as bad
// input.
TEST_P(BrokenSubtitles, AreRefusedWhenReadStrictlyWithTheCueAndLineNamed) {
  const BrokenCase& c = GetParam();
  const Result<Subtitles> read = Parse(c.syntax, c.text, true);
  // The streamed part is evaluated when the check has failed, which is when read holds cues, so
  // dereferencing it there is valid.
  ASSERT_FALSE(read) << "accepted " << read->cues.size() << " cues";
  EXPECT_EQ(read.Error().kind, FailureKind::kBadInput);
  // rfind with position 0 can match at the very start and nowhere else, which makes this a test
  // for a prefix. The rest of the message, such as the text that was found, is free to vary.
  EXPECT_EQ(read.Error().message.rfind(c.message, 0), 0u) << read.Error().message;
}

const std::string kGoodSrtCue = "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n";

// The line named is the one where reading went wrong: the timing line for bad times and for absent
// text, the text's own line for bad bytes or nothing but markup, and the number's line when no
// timing follows it. Limits are tried just past their edge: 256 characters where 255 are allowed,
// and an hour and one millisecond where an hour is.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSubtitles,
    ::testing::Values(
        BrokenCase{"SrtNumberMissing", CueSyntax::kSrt, kGoodSrtCue + "00:00:03,000 --> 00:00:04,000\nHi\n",
                   "subs/a.srt:5: the cue after cue 1: expected the cue's number, found \"00:00:03,000"},
        BrokenCase{"SrtFirstNumberMissing", CueSyntax::kSrt, "Hello\n",
                   "subs/a.srt:1: the first cue: expected the cue's number"},
        BrokenCase{"SrtTimingMalformed", CueSyntax::kSrt, kGoodSrtCue + "2\n00:00:03 --> 00:00:04,000\nHi\n",
                   "subs/a.srt:6: cue 2: expected a timing line \"00:00:01,000 --> 00:00:02,500\", found"},
        BrokenCase{"SrtMinutesPast59", CueSyntax::kSrt, "3\n00:60:00,000 --> 00:61:00,000\nHi\n",
                   "subs/a.srt:2: cue 3: expected a timing"},
        BrokenCase{"SrtNoTimingAfterNumber", CueSyntax::kSrt, "4\n\nHi\n",
                   "subs/a.srt:1: cue 4: expected a timing line"},
        BrokenCase{"SrtEndsBeforeItStarts", CueSyntax::kSrt, "5\n00:00:02,000 --> 00:00:01,000\nHi\n",
                   "subs/a.srt:2: cue 5: expected an end time after the start time"},
        BrokenCase{"SrtNoLength", CueSyntax::kSrt, "5\n00:00:02,000 --> 00:00:02,000\nHi\n",
                   "subs/a.srt:2: cue 5: expected an end time after the start time"},
        BrokenCase{"SrtNoText", CueSyntax::kSrt, kGoodSrtCue + "2\n00:00:03,000 --> 00:00:04,000\n\n3\n",
                   "subs/a.srt:6: cue 2: expected the cue's text"},
        BrokenCase{"SrtOnlyMarkup", CueSyntax::kSrt, "6\n00:00:03,000 --> 00:00:04,000\n<i></i>\n",
                   "subs/a.srt:3: cue 6: expected some text besides markup"},
        BrokenCase{"SrtNoBlankLineBetweenCues", CueSyntax::kSrt,
                   "1\n00:00:01,000 --> 00:00:02,000\nHi\n2\n00:00:03,000 --> 00:00:04,000\nThere\n",
                   "subs/a.srt:5: cue 1: expected a blank line before the next cue's timing"},
        BrokenCase{"SrtBadUtf8", CueSyntax::kSrt, "8\n00:00:01,000 --> 00:00:02,000\nbad \xC3(\n",
                   "subs/a.srt:3: cue 8: expected text in UTF-8"},
        BrokenCase{"SrtLineTooLong", CueSyntax::kSrt,
                   "9\n00:00:01,000 --> 00:00:02,000\n" + std::string(256, 'x') + "\n",
                   "subs/a.srt:3: cue 9: expected a line of at most 255"},
        BrokenCase{"SrtTooLong", CueSyntax::kSrt, "1\n00:00:00,000 --> 01:00:00,001\nHi\n",
                   "subs/a.srt:2: cue 1: expected a cue of at most an hour"},
        BrokenCase{"VttNoHeader", CueSyntax::kWebVtt, "00:01.000 --> 00:02.000\nHi\n",
                   "subs/a.vtt:1: expected \"WEBVTT\" at the start"},
        BrokenCase{"VttHeaderWord", CueSyntax::kWebVtt, "WEBVTTX\n", "subs/a.vtt:1: expected \"WEBVTT\""},
        BrokenCase{"VttNoBlankAfterHeader", CueSyntax::kWebVtt, "WEBVTT\n00:01.000 --> 00:02.000\nHi\n",
                   "subs/a.vtt:2: expected a blank line between the WEBVTT header"},
        BrokenCase{"VttIdentifierWithoutTiming", CueSyntax::kWebVtt, "WEBVTT\n\nfirst\nHello\n",
                   "subs/a.vtt:4: cue 1 (\"first\"): expected a timing line \"00:01.000 --> 00:02.500\""},
        BrokenCase{"VttCommaInTime", CueSyntax::kWebVtt, "WEBVTT\n\n00:01,000 --> 00:02.000\nHi\n",
                   "subs/a.vtt:3: cue 1: expected a timing line"},
        BrokenCase{"VttSecondCueNoText", CueSyntax::kWebVtt,
                   "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n\n00:03.000 --> 00:04.000\n",
                   "subs/a.vtt:6: cue 2: expected the cue's text"},
        BrokenCase{"VttArrowInNote", CueSyntax::kWebVtt, "WEBVTT\n\nNOTE\n00:01.000 --> 00:02.000\n",
                   "subs/a.vtt:4: expected a blank line after the NOTE block"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A cue as a reader keeps it.
struct KeptCue {
  // How messages name the cue. SRT uses the number in the file, or "unnumbered cue" without one.
  // WebVTT and SSA count, and dropped ones keep their number: after two bad WebVTT cues the next
  // is "cue 3". SSA counts Dialogue lines, not Comment lines.
  std::string label;
  // In seconds, and compared with plain equality. The table therefore keeps to values with an
  // exact binary form, such as 2.25 or 6.125; a time like 0.1 would depend on how the reader does
  // its sums.
  double start, end;
  std::vector<std::u16string> lines;
};

// One text that is read twice, first leniently for its cues and warnings and then strictly for
// whether it is refused.
struct RecoveryCase {
  const char* name;
  CueSyntax syntax;
  std::string text;
  std::vector<KeptCue> cues;          // what players show: the cues the WebVTT parser or SRT's readers keep
  std::vector<std::string> warnings;  // every one, in full
  // A warning alone does not set it: replaced SSA styles and unused WebVTT STYLE blocks are warned
  // of, yet the file is accepted strictly. A file without a single cue is refused.
  bool strictRefuses;                 // a cue dropped or repaired: refused when read strictly
};

class RecoveredSubtitles : public ::testing::TestWithParam<RecoveryCase> {};

// The second read uses the same text, so the row shows both answers to one fault side by side.
TEST_P(RecoveredSubtitles, KeepWhatPlayersShowAndNameWhatWasDropped) {
  const RecoveryCase& c = GetParam();
  const Result<Subtitles> read = Parse(c.syntax, c.text);
  ASSERT_TRUE(read) << read.Error().message;
  // Fatal, because the loop indexes both lists by the expected count.
  ASSERT_EQ(read->cues.size(), c.cues.size());
  for (std::size_t i = 0; i < c.cues.size(); ++i) {
    const auto& cue = read->cues[i];
    EXPECT_EQ(cue.label, c.cues[i].label) << i;
    EXPECT_EQ(cue.start, c.cues[i].start) << i;
    EXPECT_EQ(cue.end, c.cues[i].end) << i;
    EXPECT_EQ(cue.lines, c.cues[i].lines) << i;
  }
  EXPECT_EQ(read->warnings, c.warnings);
  const Result<Subtitles> strict = Parse(c.syntax, c.text, true);
  // The result is compared with the flag instead of asserted, since either outcome may be the
  // right one. Error() is asked for in the message only when the read failed.
  EXPECT_EQ(!strict, c.strictRefuses) << (strict ? "accepted" : strict.Error().message);
  if (!strict) {
    EXPECT_EQ(strict.Error().kind, FailureKind::kBadInput);
  }
}

// A sound cue to end a text with, so that a row shows the reader finding its way again after the
// broken block. It has no blank line before it: the text in front must bring one, unless running
// into the cue is the very thing tested.
const std::string kVttCue = "00:05.000 --> 00:06.000\nKept\n";

INSTANTIATE_TEST_SUITE_P(
    Files, RecoveredSubtitles,
    ::testing::Values(
        // SSA/ASS: the Dialogue events in the file's order, comments passed over; \N a new line, \n a
        // space, \h a no-break space; the text field keeps its commas.
        RecoveryCase{"SsaDialogueEvents",
                     CueSyntax::kSsa,
                     "[Script Info]\nPlayResX: 1920\n\n[V4+ Styles]\nFormat: Name, Fontname\nStyle: Default,Arial\n\n"
                     "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                     "Comment: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,not shown\n"
                     "Dialogue: 0,0:00:03.00,0:00:04.50,Default,,0,0,0,,Later, with a comma\n"
                     "Dialogue: 0,0:00:01.00,0:00:02.25,Default,,0,0,0,,One\\Ntwo\\nthree\\hfour\n",
                     {{"event 1", 3.0, 4.5, {u"Later, with a comma"}}, {"event 2", 1.0, 2.25, {u"One", u"two three\u00A0four"}}},
                     {"subs/a.ass: the file's styles (fonts, colours, margins) are replaced by --style"},
                     false},
        // SSA's own fields, and a Format line that orders them otherwise; a tenth and a thousandth.
        RecoveryCase{"SsaFieldsAsTheFormatLineNamesThem",
                     CueSyntax::kSsa,
                     "[Events]\nFormat: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                     "Dialogue: Marked=0,0:00:01.00,0:00:02.00,*Default,NTP,0000,0000,0000,,Hi\n"
                     "Format: Start, End, Text\nDialogue: 0:00:05.5,0:00:06.125,Short\n",
                     {{"event 1", 1.0, 2.0, {u"Hi"}}, {"event 2", 5.5, 6.125, {u"Short"}}},
                     {"subs/a.ass: the file's styles (fonts, colours, margins) are replaced by --style"},
                     false},
        RecoveryCase{"SsaBrokenEventsDropped",
                     CueSyntax::kSsa,
                     "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                     "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Kept\n"
                     "Dialogue: 0,0:0x:01.00,0:00:02.00,Default,,0,0,0,,Bad time\n"
                     "Dialogue: 0,0:00:05.00,0:00:04.00,Default,,0,0,0,,Backwards\n"
                     "Dialogue: 0,0:00:06.00,0:00:07.00\n"
                     "Dialogue: 0,0:00:08.00,0:00:09.00,Default,,0,0,0,Scroll up;10;20;0,Scrolls\n"
                     "Dialogue: 0,0:00:10.00,0:00:11.00,Default,,0,0,0,,{\\an8}\n",
                     {{"event 1", 1.0, 2.0, {u"Kept"}}, {"event 5", 8.0, 9.0, {u"Scrolls"}}},
                     {"subs/a.ass: cue dropped: its times cannot be read (1 cue, the first event 2 at line 4)",
                      "subs/a.ass: cue dropped: its end is not after its start (1 cue, the first event 3 at line 5)",
                      "subs/a.ass: cue dropped: it has fewer fields than the Format line (1 cue, the first event 4 at "
                      "line 6)",
                      "subs/a.ass: event effects (Karaoke, Scroll up, Banner) are not used (1 cue, the first event 5 "
                      "at line 7)",
                      "subs/a.ass: cue dropped: it has no text besides markup (1 cue, the first event 6 at line 8)",
                      "subs/a.ass: the file's styles (fonts, colours, margins) are replaced by --style"},
                     true},
        RecoveryCase{"SrtNumbersOutOfOrderAndExtraBlankLines",
                     CueSyntax::kSrt,
                     "\n\n5\n00:00:01,000 --> 00:00:02,000\nA\n\n\n\n3\n00:00:03.500 --> 00:00:04,250\nB\n\n\n",
                     {{"cue 5", 1.0, 2.0, {u"A"}}, {"cue 3", 3.5, 4.25, {u"B"}}},
                     {},
                     false},
        RecoveryCase{"SrtNumbersMissing",
                     CueSyntax::kSrt,
                     "00:00:01,000 --> 00:00:02,000\nA\n\n00:00:03,000 --> 00:00:04,000\nB\n",
                     {{"unnumbered cue", 1.0, 2.0, {u"A"}}, {"unnumbered cue", 3.0, 4.0, {u"B"}}},
                     {"subs/a.srt: a cue without a number was read (2 cues, the first unnumbered cue at line 1)"},
                     true},
        RecoveryCase{"SrtNoBlankLineBeforeTheNextCue",
                     CueSyntax::kSrt,
                     "1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB\n"
                     "00:00:05,000 --> 00:00:06,000\nC\n",
                     {{"cue 1", 1.0, 2.0, {u"A"}}, {"cue 2", 3.0, 4.0, {u"B"}}, {"unnumbered cue", 5.0, 6.0, {u"C"}}},
                     {"subs/a.srt: no blank line before the next cue (2 cues, the first cue 1 at line 5)",
                      "subs/a.srt: a cue without a number was read (1 cue, the first unnumbered cue at line 7)"},
                     true},
        RecoveryCase{"SrtArrowInDialogue",
                     CueSyntax::kSrt,
                     "1\n00:00:01,000 --> 00:00:02,000\nLeft --> right\n00 --> 01\n",
                     {{"cue 1", 1.0, 2.0, {u"Left --> right", u"00 --> 01"}}},
                     {"subs/a.srt: a line with \"-->\" that is no timing line was kept as text (2 cues, the first "
                      "cue 1 at line 3)"},
                     true},
        RecoveryCase{"SrtEmptyZeroLengthAndBackwardsCuesDropped",
                     CueSyntax::kSrt,
                     "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:03,000\nZero\n\n"
                     "3\n00:00:05,000 --> 00:00:04,000\nBack\n\n4\n00:00:06,000 --> 00:00:07,000\n<i></i>\n\n"
                     "5\n00:00:08,000 --> 00:00:09,000\nKept\n",
                     {{"cue 5", 8.0, 9.0, {u"Kept"}}},
                     {"subs/a.srt: cue dropped: it has no text (1 cue, the first cue 1 at line 2)",
                      "subs/a.srt: cue dropped: its end is not after its start (2 cues, the first cue 2 at line 5)",
                      "subs/a.srt: cue dropped: it has no text besides markup (1 cue, the first cue 4 at line 14)"},
                     true},
        RecoveryCase{"SrtBadTimestampDropsOnlyItsCue",
                     CueSyntax::kSrt,
                     "1\n00:00:01 --> 00:00:02,000\nLost\nlines\n\n2\n00:60:00,000 --> 00:61:00,000\nLost\n\n"
                     "3\n00:00:03,000 --> 00:00:04,000\nKept\n",
                     {{"cue 3", 3.0, 4.0, {u"Kept"}}},
                     {"subs/a.srt: cue dropped: its timing line cannot be read (2 cues, the first cue 1 at line 2)"},
                     true},
        RecoveryCase{"SrtStrayLinesSkipped",
                     CueSyntax::kSrt,
                     "Subtitles by someone\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n\n3\n",
                     {{"cue 1", 1.0, 2.0, {u"A"}}},
                     {"subs/a.srt: lines outside any cue were skipped (line 1)",
                      "subs/a.srt: a number without a timing line was skipped (2 times, the first at line 7)"},
                     true},
        RecoveryCase{"SrtLineEndsCrOnlyAndMixed",
                     CueSyntax::kSrt,
                     "1\r00:00:01,000 --> 00:00:02,000\rA\r\r2\r\n00:00:03,000 --> 00:00:04,000\n\rB\r\n",
                     {{"cue 1", 1.0, 2.0, {u"A"}}},
                     {"subs/a.srt: cue dropped: it has no text (1 cue, the first cue 2 at line 6)",
                      "subs/a.srt: lines outside any cue were skipped (line 8)"},
                     true},
        RecoveryCase{"SrtBadBytesAndNulRepaired",
                     CueSyntax::kSrt,
                     std::string("1\n00:00:01,000 --> 00:00:02,000\nbad \xC3(\n\n2\n00:00:03,000 --> 00:00:04,000\na") +
                         '\0' + "b\n",
                     {{"cue 1", 1.0, 2.0, {u"bad \uFFFD("}}, {"cue 2", 3.0, 4.0, {u"a\uFFFDb"}}},
                     {"subs/a.srt: bytes not in UTF-8 were shown as U+FFFD (1 cue, the first cue 1 at line 3)",
                      "subs/a.srt: NUL characters were shown as U+FFFD (1 cue, the first cue 2 at line 7)"},
                     true},
        RecoveryCase{"SrtEmptyFile", CueSyntax::kSrt, "", {}, {"subs/a.srt: no cue"}, true},
        RecoveryCase{"SrtOnlyBlankLines", CueSyntax::kSrt, "\xEF\xBB\xBF\r\n \r\n", {}, {"subs/a.srt: no cue"}, true},
        RecoveryCase{"VttCueRightAfterTheHeader",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n00:01.000 --> 00:02.000\nA\n",
                     {{"cue 1", 1.0, 2.0, {u"A"}}},
                     {"subs/a.vtt: no blank line between the WEBVTT header and the first cue (line 2)"},
                     true},
        RecoveryCase{"VttBlockWithoutTimingSkipped",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n\nfirst\nHello\n\n" + kVttCue,
                     {{"cue 1", 5.0, 6.0, {u"Kept"}}},
                     {"subs/a.vtt: a block without a timing line was skipped (line 3)"},
                     true},
        RecoveryCase{"VttBadTimestampsDropOnlyTheirCues",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n\n00:01,000 --> 00:02.000\nLost\n\nid\n00:60.000 --> 01:00.000\nLost\n\n" + kVttCue,
                     {{"cue 3", 5.0, 6.0, {u"Kept"}}},
                     {"subs/a.vtt: cue dropped: its timing line cannot be read (2 cues, the first cue 1 at line 3)"},
                     true},
        // The parser's timestamps: hours of any length, no white space needed around the arrow; a first
        // field not of two digits is the hours, so "1:02.000" lacks its seconds.
        RecoveryCase{"VttTimestampsAsTheParserReadsThem",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n\n00:01.000-->00:02.500\nA\n\n100:00:00.000 --> 100:00:01.000\nB\n\n"
                     "1:02.000 --> 1:03.000\nC\n",
                     {{"cue 1", 1.0, 2.5, {u"A"}}},
                     {"subs/a.vtt: cue dropped: it starts after 24 hours (1 cue, the first cue 2 at line 6)",
                      "subs/a.vtt: cue dropped: its timing line cannot be read (1 cue, the first cue 3 at line 9)"},
                     true},
        // Without a blank line a timing line starts the next cue, and the identifier before it is the
        // last line of the cue before.
        RecoveryCase{"VttNoBlankLineBetweenCues",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n\n00:01.000 --> 00:02.000\nA\nsecond\n00:03.000 --> 00:04.000\nB\n",
                     {{"cue 1", 1.0, 2.0, {u"A", u"second"}}, {"cue 2", 3.0, 4.0, {u"B"}}},
                     {"subs/a.vtt: no blank line before the next cue (1 cue, the first cue 1 at line 6)"},
                     true},
        // Only an empty line ends a block: a line of spaces is text.
        RecoveryCase{"VttSpacesLineIsText",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n\n00:01.000 --> 00:02.000\nA\n  \nB\n",
                     {{"cue 1", 1.0, 2.0, {u"A", u"  ", u"B"}}},
                     {},
                     false},
        RecoveryCase{"VttEmptyAndBackwardsCuesDropped",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n\n00:01.000 --> 00:02.000\n\n00:03.000 --> 00:02.000\nBack\n\n" + kVttCue,
                     {{"cue 3", 5.0, 6.0, {u"Kept"}}},
                     {"subs/a.vtt: cue dropped: it has no text (1 cue, the first cue 1 at line 3)",
                      "subs/a.vtt: cue dropped: its end is not after its start (1 cue, the first cue 2 at line 5)"},
                     true},
        // A timing line as a NOTE's second line makes the block a cue with the identifier "NOTE".
        RecoveryCase{"VttNoteRunningIntoACue",
                     CueSyntax::kWebVtt,
                     "WEBVTT\n\nNOTE\n00:01.000 --> 00:02.000\nShown\n\nNOTE a\nb\n" + kVttCue,
                     {{"cue 1 (\"NOTE\")", 1.0, 2.0, {u"Shown"}}, {"cue 2", 5.0, 6.0, {u"Kept"}}},
                     {"subs/a.vtt: a NOTE block runs into a cue without a blank line (2 times, the first at line 4)"},
                     true},
        RecoveryCase{
            "VttStyleBlockAndCrLf",
            CueSyntax::kWebVtt,
            "\xEF\xBB\xBFWEBVTT\r\n\r\nSTYLE\r\n::cue { color: red }\r\n\r\n00:05.000 --> 00:06.000\r\nKept\r\n",
            {{"cue 1", 5.0, 6.0, {u"Kept"}}},
            {"subs/a.vtt: STYLE and REGION blocks are not used (the style file sets the look)"},
            false},
        RecoveryCase{"VttEmptyFile", CueSyntax::kWebVtt, "\n\n", {}, {"subs/a.vtt: no cue"}, true},
        RecoveryCase{"VttHeaderOnly",
                     CueSyntax::kWebVtt,
                     "WEBVTT\tcaptions\nKind: captions\n",
                     {},
                     {"subs/a.vtt: no cue"},
                     true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A file without the signature is no WebVTT file to a player either (an empty one holds no cue).
TEST(RecoveredSubtitles, WebVttWithoutItsSignatureIsRefused) {
  // Three ways to lack the signature: no header at all, a longer word that merely begins with it,
  // and a misspelt one after a byte-order mark.
  for (const char* text : {"00:01.000 --> 00:02.000\nHi\n", "WEBVTTX\n", "\xEF\xBB\xBFWEBVT\n"}) {
    // Strict is left at false on purpose: other faults are recovered from in this mode, but this
    // one is an error in both.
    const Result<Subtitles> read = Parse(CueSyntax::kWebVtt, text);
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(read.Error().message, "subs/a.vtt:1: expected \"WEBVTT\" at the start of the file");
  }
}

// The extension, in any case, chooses the reader: WebVTT's header read as SRT is no cue number
// (refused when read strictly).
TEST(SubtitleFile, ReadsByTheExtension) {
  const vesparo::test_support::TempFolder folder;
  // Valid WebVTT, written under all three names, so that the name is the one thing that differs
  // between the reads.
  const std::string webVtt = "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n";
  for (const char* name : {"a.vtt", "b.VTT", "c.srt"}) {
    // The stream is a temporary, destroyed at the end of the statement; that flushes and closes
    // the file before anything reads it. Binary mode keeps the bytes as given.
    std::ofstream(folder.Path() / name, std::ios::binary) << webVtt;
  }
  for (const char* name : {"a.vtt", "b.VTT"}) {
    const Result<Subtitles> read = vesparo::render::ReadSubtitleFile(folder.Path() / name);
    ASSERT_TRUE(read) << read.Error().message;
    EXPECT_EQ(read->cues.size(), 1u) << name;
  }
  // The event has an empty style field and no Format line before it, so the default order of
  // fields has to find its times and text.
  for (const char* name : {"d.ass", "e.SSA"}) {
    std::ofstream(folder.Path() / name, std::ios::binary) << "[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,,,0,0,0,,Hi\n";
    const Result<Subtitles> read = vesparo::render::ReadSubtitleFile(folder.Path() / name);
    ASSERT_TRUE(read) << read.Error().message;
    ASSERT_EQ(read->cues.size(), 1u) << name;
    // SRT and WebVTT cues are labelled "cue", so the word "event" shows that the SSA reader was
    // chosen.
    EXPECT_EQ(read->cues[0].label, "event 1") << name;
  }
  const std::filesystem::path srt = folder.Path() / "c.srt";
  // The first option is strict, the second the charset. Strict turns the text that is no SRT into
  // an error whose message tells which reader ran.
  const Result<Subtitles> asSrt = vesparo::render::ReadSubtitleFile(srt, {true, ""});
  ASSERT_FALSE(asSrt);
  // The message starts with the path as it was passed in, so the expected text is built from the
  // same path.
  EXPECT_EQ(asSrt.Error().message, srt.string() + ":1: the first cue: expected the cue's number, found \"WEBVTT\"");
}

// The same cues, whatever the file's charset: UTF-8 with and without its byte-order mark, UTF-16 LE
// and BE with theirs, a legacy 8-bit file detected, one named with --subtitle-charset.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
  // The mark comes first and in the file's own byte order. Neither form holds a zero byte, so
  // making the string from a literal keeps both bytes.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    // Splits a unit into its two bytes: for "ü", U+00FC, high is 00 and low is FC, which
    // little-endian order writes as FC 00.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // The braces make a string of these two characters; with parentheses the first would be taken
    // as a count. Zero bytes, the high half of every ASCII letter, survive because the string
    // carries its own length.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Windows-1252 for the Latin-1 letters and the few others the text uses.
std::string Windows1252Bytes(const std::u16string& text) {
  // Below U+0100 the letters used have the same value in both charsets, "ü" being FC in each, so a
  // cast is enough. The curly apostrophe becomes 92 and the euro sign 80. Any other unit above
  // U+00FF would lose its high byte, so new sample text has to stay within this set or add its own
  // mapping.
  std::string bytes;
  for (const char16_t unit : text)
    bytes += static_cast<char>(unit == u'\u2019' ? 0x92 : unit == u'\u20AC' ? 0x80 : unit);
  return bytes;
}

// ISO-8859-5 for ASCII and Cyrillic.
std::string Iso88595Bytes(const std::u16string& text) {
  std::string bytes;
  // Cyrillic letters lie at a fixed distance from their ISO-8859-5 bytes: U+041F - 0x360 = 0xBF.
  // ASCII is passed through unchanged.
  for (const char16_t unit : text) bytes += static_cast<char>(unit < 0x80 ? unit : unit - 0x360);
  return bytes;
}

std::u16string Utf16Of(const std::string& utf8) {
  std::u16string units;
  // EXPECT and not ASSERT, because a fatal check returns without a value and so cannot stand in a
  // function that returns one.
  EXPECT_TRUE(vesparo::render::Utf8ToUtf16(utf8, &units));
  return units;
}

// Returns void so that the fatal check on the size can be used. When that fails it leaves this
// helper alone, and the calling test goes on with its next copy.
void ExpectSameCues(const Subtitles& read, const Subtitles& expected, const std::string& name) {
  ASSERT_EQ(read.cues.size(), expected.cues.size()) << name;
  for (std::size_t i = 0; i < expected.cues.size(); ++i) {
    // Labels, times and lines are compared, but not warnings: a copy whose charset was detected
    // rightly has one more than the reference, so the caller checks them itself.
    EXPECT_EQ(read.cues[i].label, expected.cues[i].label) << name;
    EXPECT_EQ(read.cues[i].start, expected.cues[i].start) << name;
    EXPECT_EQ(read.cues[i].end, expected.cues[i].end) << name;
    EXPECT_EQ(read.cues[i].lines, expected.cues[i].lines) << name;
  }
}

// The UTF-8 text is read once as the reference; every other copy is made from the same text by the
// helpers above, and its cues must come out equal to the reference's.
TEST(SubtitleFile, ReadsEveryCharsetAsItsUtf8Copy) {
  const vesparo::test_support::TempFolder folder;
  // Besides umlauts the text holds the curly apostrophe and the euro sign, the two characters that
  // Windows1252Bytes maps specially, so the legacy copy tests more than the Latin-1 range.
  const std::string german =
      "1\r\n00:00:01,000 --> 00:00:03,000\r\nGr\xC3\xBC\xC3\x9F"
      "e aus M\xC3\xBC"
      "nchen, sagte die M\xC3\xA4"
      "dchen\r\n"
      "\xC3\xBC"
      "ber die Br\xC3\xBC"
      "cke \xE2\x80\x99"
      "s\xC3\xBC\xC3\x9F"
      "e Stra\xC3\x9F"
      "e\r\n\r\n"
      "2\r\n00:00:04,000 --> 00:00:06,000\r\nDas kostet f\xC3\xBC"
      "nf \xE2\x82\xAC, sch\xC3\xB6n und gr\xC3\xB6\xC3\x9F"
      "er\r\n"
      "\xC3\x84rger \xC3\xBC"
      "ber \xC3\x96l und B\xC3\xA4ume, wei\xC3\x9F"
      "e H\xC3\xA4user\r\n";
  // A single short greeting, for the case where the charset is named by the caller and need not be
  // worked out from the text.
  const std::string cyrillic =
      "1\n00:00:01,000 --> 00:00:02,000\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80\n";
  // Writes the bytes as they are and returns the path, so that it can stand inside the call that
  // reads the file. The stream is closed before the return.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
    return folder.Path() / name;
  };
  const Result<Subtitles> utf8 = vesparo::render::ReadSubtitleFile(write("utf8.srt", german));
  ASSERT_TRUE(utf8) << utf8.Error().message;
  ASSERT_EQ(utf8->cues.size(), 2u);
  // Plain UTF-8 without a mark is accepted as it is, with nothing to report.
  EXPECT_TRUE(utf8->warnings.empty());
  // Holds no byte-order mark, since the source text has none; Utf16Bytes puts one in front, and
  // the legacy copy must go without.
  const std::u16string units = Utf16Of(german);
  const struct {
    std::string name, bytes;
    // Whether the charset had to be worked out from the bytes. Marked copies state theirs, while
    // the legacy one has no mark and is not valid UTF-8, so the reader must say what it took the
    // file for.
    bool detected;
  } kCopies[] = {
      {"bom.srt", "\xEF\xBB\xBF" + german, false},
      {"le.srt", Utf16Bytes(units, false), false},
      {"be.srt", Utf16Bytes(units, true), false},
      {"legacy.srt", Windows1252Bytes(units), true},
  };
  for (const auto& copy : kCopies) {
    const Result<Subtitles> read = vesparo::render::ReadSubtitleFile(write(copy.name, copy.bytes));
    ASSERT_TRUE(read) << copy.name << ": " << read.Error().message;
    ExpectSameCues(*read, *utf8, copy.name);
    if (copy.detected) {
      ASSERT_EQ(read->warnings.size(), 1u) << copy.name;
      // The charset's name after "read as " is left out of the comparison; that the choice was a
      // fitting one is proved by the equal cues above.
      EXPECT_NE(read->warnings[0].find(copy.name + ": not UTF-8: read as "), std::string::npos) << read->warnings[0];
    } else {
      EXPECT_TRUE(read->warnings.empty()) << copy.name;
    }
  }
  const Result<Subtitles> cyrillicUtf8 = vesparo::render::ReadSubtitleFile(write("ru.srt", cyrillic));
  ASSERT_TRUE(cyrillicUtf8);
  // No mark and no valid UTF-8 here either, so without a named charset this file would also have
  // to be detected.
  const std::filesystem::path named = write("ru-iso.srt", Iso88595Bytes(Utf16Of(cyrillic)));
  const Result<Subtitles> read = vesparo::render::ReadSubtitleFile(named, {false, "ISO-8859-5"});
  ASSERT_TRUE(read) << read.Error().message;
  ExpectSameCues(*read, *cyrillicUtf8, "ru-iso.srt");
  // The counterpart of the detected copy: a charset named by the caller is not a guess, and so
  // nothing is warned of.
  EXPECT_TRUE(read->warnings.empty());
  // A name that iconv does not know is an error even without strict, and the message names the
  // option and not the file, as that is where the mistake lies.
  const Result<Subtitles> unknown = vesparo::render::ReadSubtitleFile(named, {false, "NO-SUCH-CHARSET"});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.Error().message, "--subtitle-charset: iconv knows no charset \"NO-SUCH-CHARSET\"");
}

// --list-cues: every cue kept and every cue dropped, one JSON object a line in the file's order.
TEST(SubtitleFile, ListsTheCuesKeptAndDropped) {
  // Cues 2 and 3 are broken in different ways and stand between two sound ones, so the list has to
  // put kept and dropped cues back into one order. Cue 1 has italics on one of its two lines,
  // which leaves its italic flag false, and an {\an8} that shows up as the place "top".
  const Result<Subtitles> read = Parse(CueSyntax::kSrt,
                                       "1\n00:00:01,000 --> 00:00:02,500\n{\\an8}<i>Caf\xC3\xA9</i>\nsign\n\n"
                                       "2\n00:00:03,000 --> 00:00:02,000\nBack\n\n"
                                       "3\n00:00:0x,000 --> 00:00:05,000\nBad\n\n"
                                       "4\n00:00:06,000 --> 00:00:07,000\n\"Quoted\"\n");
  ASSERT_TRUE(read) << read.Error().message;
  // Compared as exact text, which fixes the order of the keys, 1.0 for a whole second, "é" left as
  // UTF-8 and quotes escaped. A kept cue gives the line of its number, 1 and 14, a dropped one
  // that of its timing, 7 and 11. A cue that asks for no place is listed with "style".
  EXPECT_EQ(
      vesparo::render::CueListLines(*read),
      (std::vector<std::string>{
          R"({"cue":"cue 1","line":1,"start":1.0,"end":2.5,"lines":["Café","sign"],"place":"top","italic":false,"bold":false})",
          R"({"cue":"cue 2","line":7,"dropped":"its end is not after its start"})",
          R"({"cue":"cue 3","line":11,"dropped":"its timing line cannot be read"})",
          R"({"cue":"cue 4","line":14,"start":6.0,"end":7.0,"lines":["\"Quoted\""],"place":"style","italic":false,"bold":false})",
      }));
}

// A pipe, such as <(...) gives (/dev/fd/63, without an extension), is read to its end once its
// writer comes, its kind told by its text: WebVTT by its signature, SRT otherwise.
TEST(SubtitleFile, ReadsAPipeWhateverItsName) {
  const vesparo::test_support::TempFolder folder;
  // The names cover a pipe without an extension holding SRT, one with a fitting extension, and one
  // with a bare number holding WebVTT, which can be told by its text alone.
  for (const auto& [name, text] : {std::pair{"cues", "1\n00:00:01,000 --> 00:00:02,000\nFrom a pipe\n"},
                                   std::pair{"cues.srt", "1\n00:00:01,000 --> 00:00:02,000\nFrom a pipe\n"},
                                   std::pair{"63", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nFrom a pipe\n"}}) {
    const std::filesystem::path fifo = folder.Path() / name;
    // The pipe has to exist before the writer opens it; otherwise the output stream would create
    // an ordinary file of that name and the test would prove nothing about pipes.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << name;
    // The writer opens after the reader has started waiting, and before: both work.
    std::thread writer([&] { std::ofstream(fifo) << text; });
    // Opening a pipe for writing waits until a reader has it open, and the other way round, so the
    // writer needs a thread of its own: on this one it would wait for a read that never starts.
    const Result<Subtitles> read = vesparo::render::ReadSubtitleFile(fifo);
    // Joined before the checks, because a failed ASSERT returns from the test and destroying a
    // thread that is still joinable ends the whole process.
    writer.join();
    ASSERT_TRUE(read) << name << ": " << read.Error().message;
    ASSERT_EQ(read->cues.size(), 1u) << name;
    // The start time is the same in all three texts, though SRT writes it with a comma and WebVTT
    // with a full stop, so one check serves both readers.
    EXPECT_EQ(read->cues[0].start, 1.0) << name;
  }
}

// Each case fails before any cue is read, and the message has to say why the path itself will not
// do.
TEST(SubtitleFile, RefusesOtherFilesAsBadInput) {
  const vesparo::test_support::TempFolder folder;
  // The content is sound SRT, so the refusal can come from the file's name alone.
  std::ofstream(folder.Path() / "cues.txt") << "1\n00:00:01,000 --> 00:00:02,000\nHi\n";
  // The messages lack the path, which the loop puts in front. "cues" is never created, and still
  // the expected complaint is about its ending: for a path that is no pipe, the name is judged
  // before the file is looked for. The remaining paths end in .srt to get past that check.
  const struct {
    std::filesystem::path path;
    std::string message;
  } kCases[] = {
      {folder.Path() / "cues.txt", ": expected a subtitle file ending in .srt, .vtt, .ass or .ssa"},
      {folder.Path() / "cues", ": expected a subtitle file ending in .srt, .vtt, .ass or .ssa"},
      {folder.Path() / "missing.srt", ": cannot be read: No such file or directory"},
      {folder.Path() / "folder.srt", ": cannot be read: it is a folder, not a file"},
      // A device would be read without end (/dev/zero) or give nothing (/dev/null).
      {folder.Path() / "null.srt", ": cannot be read: it is a device, not a file"},
  };
  // Made after the table, which holds nothing but paths; what matters is that the folder and the
  // link exist before the loop reads them.
  std::filesystem::create_directory(folder.Path() / "folder.srt");
  // A link lets a device carry an accepted extension. The reader has to judge what the link leads
  // to, not the link, to give the expected message.
  std::filesystem::create_symlink("/dev/null", folder.Path() / "null.srt");
  for (const auto& c : kCases) {
    const Result<Subtitles> read = vesparo::render::ReadSubtitleFile(c.path);
    ASSERT_FALSE(read) << c.path;
    EXPECT_EQ(read.Error().kind, FailureKind::kBadInput);
    // The whole message is compared, including the system's own wording for a path that does not
    // exist.
    EXPECT_EQ(read.Error().message, c.path.string() + c.message);
  }
}

}  // namespace
