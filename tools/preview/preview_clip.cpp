/*
 * Runs one ffmpeg process for each frame that is not already held, reads a single RGBA picture
 * from its output and keeps it as the only cached frame. The arguments are those of the clip
 * output's decoder with a start time and a one-frame limit added. Callers get a pointer to the
 * member buffer, so the next call that decodes overwrites what they see.
 */
#include "tools/preview/preview_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/media/child_process.h"
#include "tools/media/media_tool.h"
#include "tools/outputs/over_clip.h"

namespace vesparo::render {

PreviewClip::PreviewClip(std::filesystem::path clip, ClipInfo info, std::string ffmpeg)
    : m_clip(std::move(clip)), m_info(std::move(info)), m_ffmpeg(std::move(ffmpeg)) {}

Result<const std::vector<std::uint8_t>*> PreviewClip::Frame(int index, double rate, int width, int height) {
  if (index == m_index && rate == m_rate && width == m_width && height == m_height) return &m_frame;
  // Forgotten before the buffer is touched, so that a failed decode cannot be returned later as a
  // match.
  m_index = -1;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // The clip output's own decoder, started at the frame's time and stopped after one frame.
  OverClipJob job;
  job.video.ffmpeg = m_ffmpeg;
  job.clip = m_clip;
  job.width = width;
  job.height = height;
  job.scale = width != m_info.width || height != m_info.height;
  job.rotation = m_info.rotation;
  // A fraction in thousandths: 29.97 becomes "29970/1000".
  job.rate = std::to_string(std::lround(rate * 1000.0)) + "/1000";
  job.colours = m_info.colours;
  std::vector<std::string> arguments = ClipDecoderArguments(job);
  char seconds[32];
  // Frame 45 at 30 frames a second starts at "1.500000".
  std::snprintf(seconds, sizeof seconds, "%.6f", index / rate);
  arguments.insert(std::find(arguments.begin(), arguments.end(), "-noautorotate"), {"-ss", seconds});
  // Put before the last argument, since ffmpeg applies output options to the output named after
  // them.
  arguments.insert(arguments.end() - 1, {"-frames:v", "1"});
  ChildProcess decoder;
  std::string error;
  if (!StartMediaTool(decoder, arguments, ChildStreams::ReadingOutput(), "--over", &error))
    return Failure::Failed(error);
  m_frame.assign(bytes, 0);
  bool ended = false;
  const bool read = decoder.ReadExactly(m_frame.data(), bytes, &ended);
  const int status = decoder.Finish();
  if (!read && !ended) return Failure::Failed("cannot read the decoded frames of " + m_clip.string());
  // Checked before a short read is taken for the clip's end, so that a failing ffmpeg is reported
  // and not shown as black.
  if (status != 0) return Failure::Failed(ExitFailureText("ffmpeg", status, decoder));
  if (!read) {
    // Past the end: nothing under the title.
    m_frame.assign(bytes, 0);
    for (std::size_t i = 3; i < bytes; i += 4) m_frame[i] = 255;
  }
  m_index = index;
  m_rate = rate;
  m_width = width;
  m_height = height;
  return &m_frame;
}

}  // namespace vesparo::render
