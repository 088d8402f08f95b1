/*
 * Runs ffmpeg and ffprobe as child processes and turns what they write into values a test can
 * compare. Each function takes the same path: start the program, read its output, then call
 * Finish. A failed start shows in the return value: false, an empty frame list or the error text.
 */
#include "tests/support/ffmpeg_runs.h"

#include "tools/media/child_process.h"

namespace vesparo::test_support {

using vesparo::render::ChildStreams;

bool HaveFfmpeg() {
  for (const char* program : {"ffmpeg", "ffprobe"}) {
    vesparo::render::ChildProcess child;
    std::string error;
    if (!child.Start({program, "-version"}, ChildStreams::ReadingOutput(), &error)) return false;
    std::string text;
    // The output is read to its end although nobody looks at it: a child whose pipe is full would
    // wait and not exit.
    child.ReadAll(&text);
    if (child.Finish() != 0) return false;
  }
  return true;
}

std::vector<std::vector<std::uint8_t>> DecodeFrames(const std::filesystem::path& video, int width, int height,
                                                    const std::vector<std::string>& decoderOptions,
                                                    const std::vector<std::string>& outputOptions) {
  std::vector<std::string> arguments = {"ffmpeg", "-v", "error", "-nostdin"};
  arguments.insert(arguments.end(), decoderOptions.begin(), decoderOptions.end());
  // The "file:" prefix keeps ffmpeg from taking a path with a colon in it for a protocol. Options
  // before -i apply to the input, those after it to the output.
  arguments.insert(arguments.end(), {"-i", "file:" + video.string()});
  arguments.insert(arguments.end(), outputOptions.begin(), outputOptions.end());
  arguments.insert(arguments.end(), {"-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
  vesparo::render::ChildProcess decoder;
  std::string error;
  std::vector<std::vector<std::uint8_t>> frames;
  if (!decoder.Start(arguments, ChildStreams::ReadingOutput(), &error)) return frames;
  // Four bytes per RGBA pixel, so 320 × 180 takes 230400 bytes. width and height must be the size
  // ffmpeg puts out, since raw video carries no marks between frames.
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height * 4);
  bool ended = false;
  while (decoder.ReadExactly(frame.data(), frame.size(), &ended)) frames.push_back(frame);
  decoder.Finish();
  return frames;
}

std::string ProbePicture(const std::filesystem::path& video, const std::string& entries) {
  vesparo::render::ChildProcess probe;
  std::string error, text;
  if (!probe.Start({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of",
                    "default=noprint_wrappers=1", "file:" + video.string()},
                   ChildStreams::ReadingOutput(), &error))
    return error;
  probe.ReadAll(&text);
  probe.Finish();
  return text;
}

}  // namespace vesparo::test_support
