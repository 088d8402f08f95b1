// ffmpeg encoding the frames written to its input into a temporary file beside the target, which is
// renamed onto the target only when ffmpeg has succeeded: the one way both video outputs, plain and
// over a clip, start, feed and finish their encoder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/media/child_process.h"
#include "tools/outputs/output_file.h"

namespace vesparo::render {

class EncoderPipe {
 public:
  // neededBy names the output in the message when ffmpeg is not installed; with captureErrors,
  // ffmpeg's own messages end the failures' (otherwise they go to our standard error as they come).
  EncoderPipe(std::filesystem::path target, std::string neededBy, bool captureErrors);

  // Creates the temporary file that ffmpeg is to write, under TemporaryPath().
  Status Reserve();
  const std::filesystem::path& TemporaryPath() const { return m_file.TemporaryPath(); }
  // Starts ffmpeg with the arguments, which name TemporaryPath() as the output.
  Status Start(const std::vector<std::string>& arguments);
  // Writes bytes to ffmpeg's input; when ffmpeg has stopped reading, waits for it and fails with its
  // exit status.
  Status Write(const void* data, std::size_t size);
  // Closes ffmpeg's input, waits for it and, when it succeeded, renames the file onto the target.
  Status Finish();
  // Stops ffmpeg at once and removes the temporary file.
  void Abandon();

 private:
  Failure Failed(const std::string& what, int status) const;

  OutputFile m_file;
  std::string m_neededBy;
  bool m_captureErrors;
  ChildProcess m_encoder;
};

}  // namespace vesparo::render
