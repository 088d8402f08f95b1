// Data-driven titles: the CSV and JSON-lines readers, the filling of "{field}" strings, and the
// command with --data and --row.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/support/render_tool_run.h"
#include "tools/title/files/csv_data.h"
#include "tools/title/files/data_rows.h"
#include "tools/title/files/jsonl_data.h"
#include "tools/title/files/title_fields.h"

namespace {

using vesparo::render::DataRow;
using vesparo::render::DataRows;
using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

using Fields = std::vector<std::pair<std::string, std::string>>;

// One case for either reader: ExpectRows takes the error path or the rows path by looking at the
// error field, so the CSV and JSON-lines suites share this type.
struct DataCase {
  const char* name;
  const char* text;
  // Fields are compared as an ordered list of pairs, so each row lists them in the order they
  // stand in the data text.
  std::vector<Fields> rows;  // empty with error
  // Counted from 1 in the text itself, header and blank lines included. It needs one entry per
  // row, since ExpectRows indexes it alongside rows without checking its length.
  std::vector<int> lines;    // where each row starts
  // Matched as a part of the message, so a case may leave out the file name or the end. It must
  // not be null: its first character is read to choose the path.
  const char* error;         // empty when it reads
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const DataCase& c, std::ostream* out) { *out << c.name; }

// The assertions that stop do so by returning from this helper, not from the calling test, so a
// caller that went on to use the result would have to check for a fatal failure first. Both
// callers end with this call.
void ExpectRows(const DataCase& c, const vesparo::render::Result<DataRows>& read) {
  if (*c.error != 0) {
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().message.find(c.error), std::string::npos) << read.Error().message;
    return;
  }
  ASSERT_TRUE(read) << read.Error().message;
  // The counts have to agree before the loop, which indexes both lists by the same i.
  ASSERT_EQ(read->rows.size(), c.rows.size());
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(read->rows[i].fields, c.rows[i]) << "row " << i + 1;
    EXPECT_EQ(read->rows[i].line, c.lines[i]) << "row " << i + 1;
  }
}

class CsvData : public ::testing::TestWithParam<DataCase> {};

TEST_P(CsvData, ReadsAsTheStandardSays) {
  ExpectRows(GetParam(), vesparo::render::ParseCsvData(GetParam().text, "d.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvData,
    ::testing::Values(
        DataCase{"Plain",
                 "name,role\nMara,Director\nJon,Editor\n",
                 {{{"name", "Mara"}, {"role", "Director"}}, {{"name", "Jon"}, {"role", "Editor"}}},
                 {2, 3},
                 ""},
        DataCase{"CrlfAndNoLastNewline",
                 "name,role\r\nMara,Director\r\nJon,",
                 {{{"name", "Mara"}, {"role", "Director"}}, {{"name", "Jon"}, {"role", ""}}},
                 {2, 3},
                 ""},
        DataCase{"QuotedCommaQuoteAndNewline",
                 "name,role\n\"Lindqvist, Mara\",\"the \"\"boss\"\"\nof all\"\nJon,x\n",
                 {{{"name", "Lindqvist, Mara"}, {"role", "the \"boss\"\nof all"}}, {{"name", "Jon"}, {"role", "x"}}},
                 {2, 4},
                 ""},
        DataCase{"ByteOrderMarkAndBlankLines", "\xEF\xBB\xBFname\n\nMara\n\n", {{{"name", "Mara"}}}, {3}, ""},
        DataCase{"HeaderOnly", "name,role\n", {}, {}, ""},
        DataCase{"Empty", "", {}, {}, "d.csv: expected a header row of field names"},
        DataCase{
            "TooFewValues", "name,role\nMara\n", {}, {}, "d.csv: line 2: expected 2 values as the header has, got 1"},
        DataCase{"UnclosedQuote", "name\n\"Mara\n", {}, {}, "d.csv: line 2: a quoted value is not closed"},
        DataCase{"QuoteInsideValue", "name\nMa\"ra\n", {}, {}, "line 2: a quote inside an unquoted value"},
        DataCase{"TextAfterQuote", "name\n\"Ma\"ra\n", {}, {}, "line 2: a quoted value must end at a comma"},
        DataCase{"RepeatedName", "name,name\na,b\n", {}, {}, "line 1: the header names \"name\" twice"},
        DataCase{"EmptyName", "name,\na,b\n", {}, {}, "line 1: the header has an empty field name"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class JsonLinesData : public ::testing::TestWithParam<DataCase> {};

TEST_P(JsonLinesData, ReadsOneObjectALine) {
  ExpectRows(GetParam(), vesparo::render::ParseJsonLinesData(GetParam().text, "d.jsonl"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonLinesData,
    ::testing::Values(
        DataCase{"StringsNumbersBools",
                 "{\"name\": \"Mara\", \"n\": 3, \"x\": 1.5, \"on\": true}\n\n{\"name\": \"Jon\"}",
                 {{{"name", "Mara"}, {"n", "3"}, {"x", "1.5"}, {"on", "true"}}, {{"name", "Jon"}}},
                 {1, 3},
                 ""},
        DataCase{"NotJson", "{\"name\": \"Mara\"}\n{name}\n", {}, {}, "d.jsonl: line 2: not valid JSON"},
        DataCase{"NotAnObject", "[1, 2]\n", {}, {}, "d.jsonl: line 1: expected an object of fields"},
        DataCase{"NestedValue", "{\"a\": {\"b\": 1}}\n", {}, {}, "line 1: field \"a\": expected a string, a number"},
        DataCase{"NullValue", "{\"a\": null}\n", {}, {}, "line 1: field \"a\": expected a string"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DataFile, ChosenByExtension) {
  EXPECT_TRUE(vesparo::render::ParseDataText("a\n1\n", "d.csv"));
  EXPECT_TRUE(vesparo::render::ParseDataText("{\"a\": 1}\n", "d.ndjson"));
  // The same text was accepted above as d.csv, so the refusal here can only come from the file
  // name's ending.
  const auto unknown = vesparo::render::ParseDataText("a\n1\n", "d.txt");
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.Error().message.find("d.txt: expected a data file ending in .csv"), std::string::npos);
}

struct FillCase {
  const char* text;
  const char* filled;  // empty: an error
  // This field picks the branch in the loop below. When it is set, filled is not looked at.
  const char* error;
};

TEST(FillFields, FillsNamesAndDoubledBraces) {
  DataRow row;
  row.fields = {{"name", "Mara"}, {"role", "Director"}, {"brace", "{role}"}};
  // Doubled braces are taken in pairs from the left: in "{{{name}}}" the first two give "{", then
  // "{name}" gives Mara, and the last two give "}", which makes "{Mara}". An opening brace inside
  // a field, as in "{na{me}", counts as the first one never being closed.
  for (const FillCase& c :
       {FillCase{"{name}", "Mara", ""}, FillCase{"{name}, {role}!", "Mara, Director!", ""},
        FillCase{"{{name}} {{{name}}}", "{name} {Mara}", ""},
        FillCase{"{brace}", "{role}", ""},  // a value is not filled again
        FillCase{"no fields", "no fields", ""}, FillCase{"{age}", "", "t.json: /x: row 2 has no field \"age\""},
        FillCase{"a } b", "", "t.json: /x: a lone \"}\""}, FillCase{"{name", "", "a \"{\" without its \"}\""},
        FillCase{"{na{me}", "", "a \"{\" without its \"}\""}, FillCase{"{}", "", "an empty field name"}}) {
    std::set<std::string> used;
    // The 2 and "t.json: /x" only serve the messages: one row is passed, and the number is how an
    // error refers to it, as in "row 2 has no field".
    const auto filled = vesparo::render::FillFields(c.text, row, 2, "t.json: /x", &used);
    if (*c.error == 0) {
      ASSERT_TRUE(filled) << c.text << ": " << filled.Error().message;
      EXPECT_EQ(*filled, c.filled) << c.text;
    } else {
      ASSERT_FALSE(filled) << c.text;
      EXPECT_NE(filled.Error().message.find(c.error), std::string::npos) << filled.Error().message;
    }
  }
}

TEST(FillFields, FillsEveryStringOfADocumentButNoKey) {
  DataRow row;
  // The title below uses name and colour but not the third field, which must therefore come back
  // as a warning.
  row.fields = {{"name", "Mara"}, {"colour", "#FF0000"}, {"unused", "x"}};
  // The last entry has the same "{name}" as key and as value, so that filling the key as well
  // would show. The number 40 must stay a number.
  nlohmann::json document = nlohmann::json::parse(
      R"({"text": {"lines": ["{name}", "fixed"], "color": "{colour}", "size": 40}, "{name}": "{name}"})");
  std::set<std::string> used;
  // The result holds an error when there is one, so false means success here, the reverse of
  // FillFields, whose result is true on success. The document is changed in place.
  ASSERT_FALSE(vesparo::render::FillDocumentFields(&document, row, 1, "t.json", &used));
  EXPECT_EQ(document,
            nlohmann::json::parse(
                R"({"text": {"lines": ["Mara", "fixed"], "color": "#FF0000", "size": 40}, "{name}": "Mara"})"));
  EXPECT_EQ(used, (std::set<std::string>{"name", "colour"}));
  // The set collected while filling is what tells used fields from unused ones, so this has to
  // come after the fill.
  const std::vector<std::string> unused = vesparo::render::UnusedFieldWarnings(row, 1, "d.csv", used);
  EXPECT_EQ(unused, std::vector<std::string>{"row 1 of d.csv: field \"unused\" is not used by the title"});

  // The failing string is the second in its list, so the path in the message ends in index 1:
  // /text/lines/1.
  nlohmann::json missing = nlohmann::json::parse(R"({"text": {"lines": ["ok", "{role}"]}})");
  const auto failed = vesparo::render::FillDocumentFields(&missing, row, 7, "t.json", &used);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message, "t.json: /text/lines/1: row 7 has no field \"role\"");
}

// Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
// string, and two missing files would compare equal, so the callers check the tool's exit status
// first.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Both command tests use this title. The role has to stay in the second line, since the
// MissingField case expects the path /text/lines/1, and the doubled braces must be drawn as
// "{live}".
constexpr const char* kFieldTitle =
    R"({"text": {"lines": ["{name}", "{role} {{live}}"], "size": 20}, "frame": {"size": [320, 90], "rate": 10}})";

// A title filled from a row draws what the same title with the row's text written in draws.
TEST(DataDrivenTitle, DrawsAsTheTitleWrittenOut) {
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "t.json", kFieldTitle);
  // Row 2 of the data files below, filled in by hand. If a value changes in one of the three, it
  // must change in all of them.
  const auto written = WriteTextFile(folder.Path() / "w.json",
                                     R"({"text": {"lines": ["Jon Ek", "Editor, sound {live}"], "size": 20},
                                         "frame": {"size": [320, 90], "rate": 10}})");
  // The comma in "Editor, sound" is why that value is quoted; without the quotes the row would
  // have three values under two names.
  const auto csv = WriteTextFile(folder.Path() / "p.csv", "name,role\nMara,Director\n\"Jon Ek\",\"Editor, sound\"\n");
  const auto jsonl = WriteTextFile(folder.Path() / "p.jsonl",
                                   "{\"name\": \"Mara\", \"role\": \"Director\"}\n"
                                   "{\"name\": \"Jon Ek\", \"role\": \"Editor, sound\"}\n");
  const auto expected = folder.Path() / "expected.png";
  ASSERT_EQ(RunRenderTool({written.string(), "-o", expected.string(), "-q"}).status, 0);
  for (const auto& data : {csv, jsonl}) {
    // The extension without its dot goes into the name, giving out-csv.png and out-jsonl.png, so
    // neither run can be compared with the other's picture.
    const auto out = folder.Path() / ("out-" + data.extension().string().substr(1) + ".png");
    // Rows count from 1 and leave out the header, so 2 is Jon Ek.
    const auto run = RunRenderTool({title.string(), "--data", data.string(), "--row", "2", "-o", out.string(), "-q"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Both fields are used by the title, so not even an unused-field warning may appear.
    EXPECT_EQ(run.errors, "");
    // Whole files are compared, so the PNG must not depend on the title's file name or on the time
    // of writing.
    EXPECT_EQ(FileBytes(out), FileBytes(expected)) << data;
  }
  // Row 1 is another title: the fill is not the same whichever row.
  const auto first = folder.Path() / "first.png";
  ASSERT_EQ(RunRenderTool({title.string(), "--data", csv.string(), "--row", "1", "-o", first.string(), "-q"}).status,
            0);
  EXPECT_NE(FileBytes(first), FileBytes(expected));
}

struct DataRunCase {
  const char* name;
  std::vector<std::string> args;  // after the title; "DATA" is the data file
  int status;
  // Must occur somewhere in standard error, also for runs that succeed. An "OUT/" in it is
  // replaced as in the arguments.
  const char* message;
};

void PrintTo(const DataRunCase& c, std::ostream* out) { *out << c.name; }

class DataDrivenTitleRuns : public ::testing::TestWithParam<DataRunCase> {};

TEST_P(DataDrivenTitleRuns, SayWhatIsWrong) {
  const DataRunCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "t.json", kFieldTitle);
  // Two rows, so that row 3 is past the end, and an age column that the title does not use, which
  // causes the warning.
  const auto data = WriteTextFile(folder.Path() / "p.csv", "name,role,age\nMara,Director,40\nJon,,\n");
  const auto noRole = WriteTextFile(folder.Path() / "n.csv", "name\nMara\n");
  std::vector<std::string> args = {title.string()};
  // An output is added only when the case names none of its own.
  if (std::find(c.args.begin(), c.args.end(), "-o") == c.args.end())
    args.insert(args.end(), {"-o", (folder.Path() / "out.png").string()});
  for (const std::string& a : c.args) args.push_back(a == "DATA" ? data.string() : a == "NOROLE" ? noRole.string() : a);
  // Three characters are replaced, not four, so the slash stays: "OUT/{name}-{age}.png" becomes
  // the folder followed by "/{name}-{age}.png".
  for (std::string& a : args)
    if (a.starts_with("OUT/")) a.replace(0, 3, folder.Path().string());
  const auto run = RunRenderTool(args);
  EXPECT_EQ(run.status, c.status) << run.errors;
  std::string message = c.message;
  if (message.find("OUT/") != std::string::npos) message.replace(message.find("OUT/"), 3, folder.Path().string());
  EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
  // A failed run must leave no picture at the default output, also under --strict, where a mere
  // warning is what stops it.
  if (c.status != 0) {
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.png"));
  }
}

// The first two cases differ only in --strict, which turns the same unused age field from a
// warning with status 0 into a failure. In OutputTakesFields the output name is filled from the
// row as well: Mara and 40 give Mara-40.png.
INSTANTIATE_TEST_SUITE_P(
    Runs, DataDrivenTitleRuns,
    ::testing::Values(
        DataRunCase{"UnusedFieldIsAWarning",
                    {"--data", "DATA", "--row", "1"},
                    0,
                    "p.csv: field \"age\" is not used by the title"},
        DataRunCase{"UnusedFieldUnderStrict",
                    {"--data", "DATA", "--row", "1", "--strict"},
                    vesparo::render::kExitBadInput,
                    "--strict: 1 warning, nothing written"},
        DataRunCase{"OutputTakesFields",
                    {"--data", "DATA", "--row", "1", "-o", "OUT/{name}-{age}.png"},
                    0,
                    "wrote OUT/Mara-40.png: 1 frame"},
        DataRunCase{"OutputFieldMissing",
                    {"--data", "DATA", "--row", "1", "-o", "OUT/{id}.png"},
                    vesparo::render::kExitBadInput,
                    "--output: row 1 has no field \"id\""},
        DataRunCase{"MissingField",
                    {"--data", "NOROLE", "--row", "1"},
                    vesparo::render::kExitBadInput,
                    "t.json: /text/lines/1: row 1 has no field \"role\""},
        DataRunCase{"RowPastTheEnd",
                    {"--data", "DATA", "--row", "3"},
                    vesparo::render::kExitBadInput,
                    "--row: expected a row of "},
        DataRunCase{"DataWithoutRow", {"--data", "DATA"}, vesparo::render::kExitBadInput, "--data needs --row N"},
        DataRunCase{"RowWithoutData", {"--row", "1"}, vesparo::render::kExitBadInput, "--row applies to --data"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
