// The exit statuses of the tools: 0 on success, 1 when the component, a program or an output fails,
// 2 for bad input (arguments or the files read), 130 when interrupted.
#pragma once

namespace vesparo::render {

constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitInterrupted = 130;  // stopped by SIGINT, SIGTERM or SIGHUP, no output left behind

}  // namespace vesparo::render
