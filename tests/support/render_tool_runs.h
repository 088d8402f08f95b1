// What the tests of the render tool share: the command run in-process, and ffmpeg to make test
// clips (Linux only, like the tool); tests/support/ffmpeg_runs.h decodes what the command wrote.
#pragma once

#include <string>
#include <vector>

#include "tools/media/child_process.h"
#include "tools/vesparo-render/render_tool.h"

namespace vesparo::test_support {

// Runs vesparo-render with these arguments (the program's name is added); its exit status.
inline int RunTool(std::vector<std::string> args) {
  args.insert(args.begin(), "vesparo-render");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return vesparo::render::RunRenderTool(static_cast<int>(argv.size()), argv.data());
}

// Runs ffmpeg with these arguments (after "ffmpeg -v error -nostdin -y"); empty on success, else
// why it failed.
inline std::string RunFfmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
  command.insert(command.end(), args.begin(), args.end());
  vesparo::render::ChildProcess child;
  vesparo::render::ChildStreams streams;
  streams.feedInput = false;
  streams.captureErrors = true;
  std::string error;
  if (!child.Start(command, streams, &error)) return error;
  return child.Finish() == 0 ? std::string() : "ffmpeg failed: " + child.ErrorText();
}

}  // namespace vesparo::test_support
