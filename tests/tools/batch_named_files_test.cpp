// What a batch job's digest covers beyond the files the job names: the files its title names
// itself (a background image, here also named through a field of the data row) and the component
// that draws it. Changing one renders again exactly the jobs it is part of.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_tool_run.h"
#include "tools/title/files/png_io.h"

namespace {

using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

void WriteBackground(const std::filesystem::path& path, std::uint8_t red) {
  std::vector<std::uint8_t> rgba(64 * 36 * 4, 255);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(vesparo::render::EncodePng(64, 36, rgba.data(), &bytes, &error)) << error;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A batch of three jobs over a copy of the component: job 1 on a title naming a.png, jobs 2 and 3
// on a title whose background is the row's field "bg" (b.png, then c.png).
class BatchNamedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& folder = Folder();
    std::filesystem::create_directory(folder / "out");
    std::filesystem::create_directory(folder / "component");
    for (const char* file : {"Vesparo.DLL", "NorvaneManager.DLL"})
      std::filesystem::copy_file(vesparo::test_support::BinDirectory() / file, folder / "component" / file);
    for (const auto& [name, red] : std::map<std::string, std::uint8_t>{{"a.png", 10}, {"b.png", 20}, {"c.png", 30}})
      WriteBackground(folder / name, red);
    const std::string frame = R"("frame": {"size": [64, 36], "rate": 10}, "effect": {"name": "fade", "duration": 0.5})";
    WriteTextFile(folder / "fixed.json",
                  R"({"text": {"lines": ["a"]}, "background": {"image": "a.png"}, )" + frame + "}");
    WriteTextFile(folder / "field.json",
                  R"({"text": {"lines": ["{name}"]}, "background": {"image": "{bg}"}, )" + frame + "}");
    WriteTextFile(folder / "rows.csv", "name,bg\nTwo,b.png\nThree,c.png\n");
    WriteTextFile(Jobs(), R"({"title": "fixed.json", "output": "out/1.png"}
{"title": "field.json", "data": "rows.csv", "row": 1, "output": "out/2.png"}
{"title": "field.json", "data": "rows.csv", "row": 2, "output": "out/3.png"}
)");
  }

  // Each job's status in the batch's report, in the jobs' order.
  std::vector<std::string> RunBatch() {
    const auto run =
        RunRenderTool({"--batch", Jobs().string(), "--component", (Folder() / "component/Vesparo.DLL").string(), "-q"});
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> statuses;
    std::ifstream report(Folder() / "jobs.report.jsonl");
    for (std::string line; std::getline(report, line);)
      statuses.push_back(nlohmann::json::parse(line)["status"].get<std::string>());
    return statuses;
  }

  const std::filesystem::path& Folder() const { return m_folder.Path(); }
  std::filesystem::path Jobs() const { return Folder() / "jobs.jsonl"; }

 private:
  vesparo::test_support::TempFolder m_folder;
};

using Statuses = std::vector<std::string>;

TEST_F(BatchNamedFiles, AChangedFileRendersAgainTheJobsItIsPartOf) {
  ASSERT_EQ(RunBatch(), (Statuses{"done", "done", "done"}));
  ASSERT_EQ(RunBatch(), (Statuses{"skipped", "skipped", "skipped"}));

  // The background image a title names itself.
  WriteBackground(Folder() / "a.png", 11);
  EXPECT_EQ(RunBatch(), (Statuses{"done", "skipped", "skipped"}));
  // The one a row's field names: only that row's job.
  WriteBackground(Folder() / "c.png", 31);
  EXPECT_EQ(RunBatch(), (Statuses{"skipped", "skipped", "done"}));
  // The component draws them all.
  std::ofstream(Folder() / "component/Vesparo.DLL", std::ios::binary | std::ios::app) << '\0';
  EXPECT_EQ(RunBatch(), (Statuses{"done", "done", "done"}));
  EXPECT_EQ(RunBatch(), (Statuses{"skipped", "skipped", "skipped"}));
}

}  // namespace
