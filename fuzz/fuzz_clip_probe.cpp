// The reading of ffprobe's report on a clip, with arbitrary bytes as the report (a clip's tags and
// metadata are its author's): it either accepts the report, as a clip whose size, turn, rate, length,
// colour tags, pixel shape and video start are all inside what the tool handles, or refuses it with
// a message; the same bytes as ffprobe's list of frame times are read as sorted times or refused. Any exception
// escapes and ends the run with a finding.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "tools/media/clip_frame_times.h"
#include "tools/media/clip_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string report(reinterpret_cast<const char*>(data), size);
  vesparo::render::ClipInfo info;
  std::string error;
  if (!vesparo::render::ParseProbeReport(report, &info, &error)) {
    if (error.empty()) vesparo::fuzzing::Finding("a refused report with no message");
    return 0;
  }
  if (info.width < 16 || info.width > 8192 || info.height < 16 || info.height > 8192)
    vesparo::fuzzing::Finding("a size outside 16 to 8192 accepted");
  if (info.rotation != 0 && info.rotation != 90 && info.rotation != 180 && info.rotation != 270)
    vesparo::fuzzing::Finding("a turn other than a quarter accepted");
  if (info.rateNumerator < 1 || info.rateNumerator > 1000000 || info.rateDenominator < 1 ||
      info.rateDenominator > 1000000 || info.Rate() < 1.0 || info.Rate() > 240.0)
    vesparo::fuzzing::Finding("a frame rate outside 1 to 240 accepted");
  if (!std::isfinite(info.seconds) || info.seconds < 0.0 || info.ExpectedFrames() < 0)
    vesparo::fuzzing::Finding("a length that is not a finite number of seconds accepted");
  if (!vesparo::render::CheckColourTags(info.colours, &error))
    vesparo::fuzzing::Finding("colour tags the encoder cannot take accepted");
  // The decoder goes before the input: only the one this tool names, never a word of the report.
  if (!info.decoder.empty() && !(info.decoder == "libvpx-vp9" && info.pixelFormat == "yuva420p"))
    vesparo::fuzzing::Finding("a decoder other than libvpx-vp9 for VP9 alpha taken");
  const vesparo::render::ClipStreams& streams = info.streams;
  if (streams.aspectNumerator < 1 || streams.aspectDenominator < 1 ||
      streams.aspectNumerator > 8 * streams.aspectDenominator ||
      streams.aspectDenominator > 8 * streams.aspectNumerator)
    vesparo::fuzzing::Finding("a sample aspect ratio beyond 1:8 to 8:1 accepted");
  const int shown = streams.ShownWidth(info.width);
  if (shown < 16 || shown > 8192) vesparo::fuzzing::Finding("a shown width outside 16 to 8192 accepted");
  if (!std::isfinite(streams.videoOffset) || streams.videoOffset < 0.0 || streams.videoOffset >= 2e7)
    vesparo::fuzzing::Finding("a start of the video that is not a finite number of seconds accepted");
  // The same bytes as ffprobe's report on the first picture, and as its list of frame times.
  vesparo::render::ClipStreams fields;
  vesparo::render::ReadFieldOrder(report, &fields);
  std::vector<long long> times;
  if (vesparo::render::ParseFrameTimes(report, &times, &error)) {
    if (times.empty() || times.front() != 0 || !std::is_sorted(times.begin(), times.end()))
      vesparo::fuzzing::Finding("frame times not sorted from 0 accepted");
  } else if (error.empty()) {
    vesparo::fuzzing::Finding("refused frame times with no message");
  }
  return 0;
}
