// The vesparo-render command: a title file in, frames out, with the exit statuses of
// tools/common/exit_status.h.
#pragma once

#include "tools/common/exit_status.h"

namespace vesparo::render {

int RunRenderTool(int argc, const char* const* argv);

}  // namespace vesparo::render
