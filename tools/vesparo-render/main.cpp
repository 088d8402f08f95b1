#include "tools/vesparo-render/render_tool.h"

int main(int argc, char** argv) { return vesparo_render::RunRenderTool(argc, argv); }
