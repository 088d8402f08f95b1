// Running vesparo-render for the tool's tests: in-process with its standard error caught, or as a
// program of its own (for signals), with the component of the build.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/module_folder.h"
#include "tools/vesparo-render/render_tool.h"

namespace testing_support {

struct ToolRun {
  int status = -1;
  std::string errors;  // what it wrote on standard error
};

// Runs the command in-process with the build's Vesparo.DLL (unless --component is among args).
inline ToolRun RunRenderTool(std::vector<std::string> args) {
  args.insert(args.begin(), "vesparo-render");
  bool component = false;
  for (const std::string& a : args) component = component || a == "--component";
  if (!component) args.insert(args.end(), {"--component", (BinDirectory() / "Vesparo.DLL").string()});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  ToolRun run;
  ::testing::internal::CaptureStderr();
  run.status = vesparo_render::RunRenderTool(static_cast<int>(argv.size()), argv.data());
  run.errors = ::testing::internal::GetCapturedStderr();
  return run;
}

inline std::filesystem::path WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace testing_support
