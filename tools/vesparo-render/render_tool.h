// The vesparo-render command: a title file in, frames out. Exit status 0 on success, 1 when the
// component or an output fails, 2 for bad input (arguments or the title file), 130 when interrupted.
#pragma once

namespace vesparo::render {

constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitInterrupted = 130;  // stopped by SIGINT, SIGTERM or SIGHUP, no output left behind

int RunRenderTool(int argc, const char* const* argv);

}  // namespace vesparo::render
