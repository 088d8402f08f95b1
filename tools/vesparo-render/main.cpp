/*
 * Passes the command line to RunRenderTool and returns its result as the exit status.
 */
#include "tools/vesparo-render/render_tool.h"

int main(int argc, char** argv) { return vesparo::render::RunRenderTool(argc, argv); }
