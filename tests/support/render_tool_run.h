// Running vesparo-render for the tool's tests, in-process with the component of the build and its
// standard error caught; other programs (the tool on its own, for signals; ffmpeg, to make and
// read test clips) run to their end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_runs.h"
#include "tests/support/module_folder.h"
#include "tools/media/child_process.h"
#include "tools/vesparo-render/render_tool.h"

namespace vesparo::test_support {

struct ToolRun {
  int status = -1;
  std::string errors;  // what it wrote on standard error
};

// Runs the command in-process (the program's name is added) with the build's Vesparo.DLL, unless
// --component is among args.
inline ToolRun RunRenderTool(std::vector<std::string> args) {
  args.insert(args.begin(), "vesparo-render");
  bool component = false;
  for (const std::string& a : args) component = component || a == "--component" || a.starts_with("--component=");
  if (!component) args.insert(args.end(), {"--component", (BinDirectory() / "Vesparo.DLL").string()});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  ToolRun run;
  ::testing::internal::CaptureStderr();
  run.status = vesparo::render::RunRenderTool(static_cast<int>(argv.size()), argv.data());
  run.errors = ::testing::internal::GetCapturedStderr();
  return run;
}

// Runs a program to its end: its exit status (-1 when it could not start or was killed), with its
// standard output in *output and its standard error, or why it could not start, in *errors when asked.
inline int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr,
                      std::string* errors = nullptr) {
  vesparo::render::ChildProcess child;
  std::string error;
  if (!child.Start(arguments, vesparo::render::ChildStreams::ReadingOutput(), &error)) {
    if (errors != nullptr) *errors = error;
    return -1;
  }
  std::string text;
  child.ReadAll(&text);
  const int status = child.Finish();
  if (output != nullptr) *output = text;
  if (errors != nullptr) *errors = child.ErrorText();
  return status;
}

// Runs ffmpeg with these arguments (after "ffmpeg -v error -nostdin -y"); empty on success, else
// why it failed.
inline std::string RunFfmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
  command.insert(command.end(), args.begin(), args.end());
  std::string errors;
  return RunProgram(command, nullptr, &errors) == 0 ? std::string() : "ffmpeg failed: " + errors;
}

// The frames of a video as RGB24, converted from YUV with the given matrix and range.
inline std::vector<std::vector<std::uint8_t>> DecodeRgb(const std::filesystem::path& video, int width, int height,
                                                        const std::string& matrix, const std::string& range) {
  std::string bytes;
  RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + video.string(), "-vf",
              "scale=in_color_matrix=" + matrix + ":in_range=" + range +
                  ":flags=bicubic+accurate_rnd+full_chroma_int,format=rgb24",
              "-f", "rawvideo", "pipe:1"},
             &bytes);
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size)
    frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return frames;
}

inline std::filesystem::path WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace vesparo::test_support
