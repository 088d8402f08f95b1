// What the tests of the render tool share: the command run in-process, and ffmpeg to make test
// clips and decode what the command wrote (Linux only, like the tool).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/vesparo-render/child_process.h"
#include "tools/vesparo-render/render_tool.h"

namespace testing_support {

// Runs vesparo-render with these arguments (the program's name is added); its exit status.
inline int RunTool(std::vector<std::string> args) {
  args.insert(args.begin(), "vesparo-render");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return vesparo_render::RunRenderTool(static_cast<int>(argv.size()), argv.data());
}

// Whether ffmpeg's and ffprobe's programs are installed.
inline bool HaveFfmpeg() {
  for (const char* program : {"ffmpeg", "ffprobe"}) {
    vesparo_render::ChildProcess child;
    vesparo_render::ChildStreams streams;
    streams.feedInput = false;
    streams.readOutput = true;
    streams.captureErrors = true;
    std::string error;
    if (!child.Start({program, "-version"}, streams, &error)) return false;
    std::string text;
    child.ReadAll(&text);
    if (child.Finish() != 0) return false;
  }
  return true;
}

// Runs ffmpeg with these arguments (after "ffmpeg -v error -nostdin -y"); empty on success, else
// why it failed.
inline std::string RunFfmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
  command.insert(command.end(), args.begin(), args.end());
  vesparo_render::ChildProcess child;
  vesparo_render::ChildStreams streams;
  streams.feedInput = false;
  streams.captureErrors = true;
  std::string error;
  if (!child.Start(command, streams, &error)) return error;
  return child.Finish() == 0 ? std::string() : "ffmpeg failed: " + child.ErrorText();
}

// The RGBA frames of a video, decoded by ffmpeg.
inline std::vector<std::vector<std::uint8_t>> DecodeFrames(const std::filesystem::path& video, int width, int height) {
  vesparo_render::ChildProcess decoder;
  vesparo_render::ChildStreams streams;
  streams.feedInput = false;
  streams.readOutput = true;
  streams.captureErrors = true;
  std::string error;
  std::vector<std::vector<std::uint8_t>> frames;
  if (!decoder.Start({"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + video.string(), "-f", "rawvideo", "-pix_fmt",
                      "rgba", "pipe:1"},
                     streams, &error))
    return frames;
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height * 4);
  bool ended = false;
  while (decoder.ReadExactly(frame.data(), frame.size(), &ended)) frames.push_back(frame);
  decoder.Finish();
  return frames;
}

}  // namespace testing_support
