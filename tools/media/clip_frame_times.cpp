/*
 * Lists the packet times of a clip's first video stream through ffprobe and turns them into frame
 * times. ProbeFrameTimes passes the arguments and the parser to ReadFfprobeReport; ParseFrameTimes
 * itself works on text alone.
 */
#include "tools/media/clip_frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/media/ffprobe_run.h"

namespace vesparo::render {

std::vector<std::string> FrameTimesArguments(const std::string& ffprobe, const std::filesystem::path& clip) {
  return {ffprobe,
          "-v",
          "error",
          "-select_streams",
          "v:0",
          "-show_entries",
          "packet=pts_time",
          "-of",
          "csv=p=0",
          "file:" + std::filesystem::absolute(clip).string()};
}

// After false, micros may still hold the unsorted times read before the bad line.
bool ParseFrameTimes(const std::string& list, std::vector<long long>* micros, std::string* error) {
  std::istringstream lines(list);
  std::string line;
  micros->clear();
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ',' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    char* end = nullptr;
    const double seconds = std::strtod(line.c_str(), &end);
    // "N/A" stops strtod at its first letter, so *end is not 0; "nan" and "inf" parse whole and
    // need isfinite. The bound keeps the microseconds within 10^13, which long long holds.
    if (*end != 0 || !std::isfinite(seconds) || std::fabs(seconds) >= 1e7) {
      *error = "a video packet of the clip has no time (" + line.substr(0, 20) + ")";
      return false;
    }
    micros->push_back(std::llround(seconds * 1e6));
  }
  if (micros->empty()) {
    *error = "the clip's video has no packets";
    return false;
  }
  // Packets come in decoding order, which can differ from display order: 1.08, 1.00, 1.04 becomes
  // 0, 40000, 80000. Sorting comes first so that front() is the earliest time.
  std::sort(micros->begin(), micros->end());
  const long long first = micros->front();
  for (long long& time : *micros) time -= first;
  return true;
}

bool ProbeFrameTimes(const std::string& ffprobe, const std::filesystem::path& clip, std::vector<long long>* micros,
                     std::string* error) {
  return ReadFfprobeReport(
      FrameTimesArguments(ffprobe, clip), "list the frames of " + clip.string(), ProbeErrorText::kLeftOut, clip,
      [micros](const std::string& list, std::string* why) { return ParseFrameTimes(list, micros, why); }, error);
}

}  // namespace vesparo::render
