// The times of a clip's video frames, for a clip whose rate varies: read from ffprobe's list of the
// video's packets (no decoding), in microseconds from the video's first frame, in the order they
// are shown.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesparo::render {

// The argument list for ffprobe listing the first video stream's packet times.
std::vector<std::string> FrameTimesArguments(const std::string& ffprobe, const std::filesystem::path& clip);

// Reads ffprobe's list (a time in seconds a line, "N/A" for a packet without one) into times,
// sorted, counted from the first; false with what is wrong in *error when a packet has no time or
// a time is not a number of seconds within 10^7.
bool ParseFrameTimes(const std::string& list, std::vector<long long>* micros, std::string* error);

// Runs ffprobe on clip; false with why not in *error.
bool ProbeFrameTimes(const std::string& ffprobe, const std::filesystem::path& clip, std::vector<long long>* micros,
                     std::string* error);

}  // namespace vesparo::render
