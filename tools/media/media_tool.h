// ffmpeg and ffprobe started for an output or a probe: one place that starts them and says, when
// the program is not installed, what needed it.
#pragma once

#include <string>
#include <vector>

#include "tools/media/child_process.h"

namespace vesparo::render {

// Starts arguments[0] (ffmpeg or ffprobe) in child. When the program is not found, *error reads
// "<neededBy> needs <program>, which was not found (<the system's reason>)", with ffprobe named as
// part of ffmpeg; any other failure keeps the system's reason.
bool StartMediaTool(ChildProcess& child, const std::vector<std::string>& arguments, const ChildStreams& streams,
                    const std::string& neededBy, std::string* error);

// A child that failed, in words: "ffmpeg failed (exit status 1): its message", the message being
// what the child wrote to its standard error when that was captured.
std::string ExitFailureText(const std::string& what, int status, const ChildProcess& child);

}  // namespace vesparo::render
