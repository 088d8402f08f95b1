/*
 * Ties an ffmpeg process to the temporary file it writes. The calls run Reserve, Start, Write for
 * each piece of data, then Finish; Abandon ends a run that will not be finished.
 */
#include "tools/outputs/encoder_pipe.h"

#include "tools/media/media_tool.h"

namespace vesparo::render {

EncoderPipe::EncoderPipe(std::filesystem::path target, std::string neededBy, bool captureErrors)
    : m_file(std::move(target)), m_neededBy(std::move(neededBy)), m_captureErrors(captureErrors) {}

Failure EncoderPipe::Failed(const std::string& what, int status) const {
  return Failure::Failed(ExitFailureText(what, status, m_encoder));
}

Status EncoderPipe::Reserve() {
  if (!m_file.Reserve()) return Failure::Failed(m_file.Error());
  return std::nullopt;
}

Status EncoderPipe::Start(const std::vector<std::string>& arguments) {
  ChildStreams streams;
  streams.captureErrors = m_captureErrors;
  std::string error;
  if (!StartMediaTool(m_encoder, arguments, streams, m_neededBy, &error)) return Failure::Failed(error);
  return std::nullopt;
}

Status EncoderPipe::Write(const void* data, std::size_t size) {
  if (m_encoder.Write(data, size)) return std::nullopt;
  // The exit status is known only once the process has ended, so it is collected here for the
  // message.
  const int status = m_encoder.Finish();
  return Failed("ffmpeg stopped reading frames", status);
}

Status EncoderPipe::Finish() {
  const int status = m_encoder.Finish();
  // Checked before Commit, so that a failed encode never replaces the target.
  if (status != 0) return Failed("ffmpeg failed", status);
  if (!m_file.Commit()) return Failure::Failed(m_file.Error());
  return std::nullopt;
}

void EncoderPipe::Abandon() {
  // Stopped first, so that ffmpeg is no longer writing the file when it is discarded.
  m_encoder.Stop();
  m_file.Discard();
}

}  // namespace vesparo::render
