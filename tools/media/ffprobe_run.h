// ffprobe run once for a report on the --over clip: its standard output read whole, or read into a
// value by the probe that asked, or the failure in the words each of the clip's probes gives.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/failure.h"

namespace vesparo::render {

// Whether a failed run's message ends with what ffprobe wrote to its standard error.
enum class ProbeErrorText { kShown, kLeftOut };

// Runs arguments (ffprobe's path first) with its standard error kept, never shown, and returns its
// standard output. The failure when it cannot start: "--over needs ffprobe (part of ffmpeg), which
// was not found (...)" (see StartMediaTool); when its output cannot be read or it exits other than
// 0: "ffprobe cannot <task> (exit status N)", then ": <its message>" where errorText is kShown and
// it wrote one.
Result<std::string> RunFfprobe(const std::vector<std::string>& arguments, const std::string& task,
                               ProbeErrorText errorText);

// Reads one report into its value: false with what is wrong in *why.
using ProbeReader = std::function<bool(const std::string& report, std::string* why)>;

// RunFfprobe, then read on its report. False with the run's failure in *error, or with what read
// found wrong after the clip's name: "<clip>: <why>".
bool ReadFfprobeReport(const std::vector<std::string>& arguments, const std::string& task, ProbeErrorText errorText,
                       const std::filesystem::path& clip, const ProbeReader& read, std::string* error);

}  // namespace vesparo::render
