// What the preview tests share: a small title file in a fresh folder, served by its own
// vesparo-render --serve, and the frames the command writes with --at to compare with.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/module_folder.h"
#include "tests/support/preview_server_process.h"
#include "tools/vesparo-render/render_tool.h"

namespace vesparo::test_support {

// Two effects of a second each at 10 frames a second (20 frames), on an opaque background, so that
// a frame's pixels show through the page unchanged.
inline std::string PreviewTitle(const std::string& firstLine, const std::string& background) {
  return R"({
  "text": {"lines": [")" +
         firstLine + R"(", "live preview"], "size": 36, "bold": true,
           "outline": {"color": "#101010"}, "margin": [8, 4]},
  "effect": [{"name": "fade", "duration": 1.0}, {"name": "slide-in-left", "duration": 1.0}],
  "frame": {"size": [480, 270], "rate": 10},
  "plate": {"envelope": "fade", "color": "#1C3A6B", "alpha": 200},
  "background": ")" +
         background + R"("
}
)";
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// vesparo-render in this process, as the command line runs it.
inline int RunRenderCommand(std::vector<std::string> args) {
  args.insert(args.begin(), "vesparo-render");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return vesparo::render::RunRenderTool(static_cast<int>(argv.size()), argv.data());
}

// The bytes of the PNG that --at seconds writes for the title file.
inline std::string FrameAt(const std::filesystem::path& title, double seconds, const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / "at.png";
  std::ostringstream time;
  time << seconds;
  EXPECT_EQ(RunRenderCommand({title.string(), "-o", out.string(), "--at", time.str(), "-q"}), 0);
  std::string bytes = ReadText(out);
  std::filesystem::remove(out);
  return bytes;
}

class PreviewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_title = m_folder.Path() / "title.json";
    WriteText(m_title, PreviewTitle("Vesparo", "#204020"));
    std::string error;
    ASSERT_TRUE(m_server.Start(m_title, &error)) << error;
  }
  // A clean stop after every test, which also fails when a sanitizer reported in the server.
  void TearDown() override {
    if (m_server.Running()) {
      EXPECT_EQ(m_server.StopWith(SIGINT), 0);
    }
  }

  TempFolder m_folder;
  std::filesystem::path m_title;
  PreviewServerProcess m_server;
};

}  // namespace vesparo::test_support
