// Which output the command line asks for, chosen once from the output's name and the options, so
// that the rest of the tool switches on a kind instead of re-reading the options.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/outputs/file_name_pattern.h"
#include "tools/vesparo-render/tool_arguments.h"

namespace vesparo::render {

enum class OutputKind {
  kFrame,          // one PNG frame (--at, or the middle)
  kContactSheet,   // --sheet COLSxROWS
  kSheetByEffect,  // --sheet-by-effect N
  kFrameSeries,    // a PNG pattern such as frames/%04d.png
  kAnimatedWebp,   // .webp
  kVideo,          // .mp4, .mkv, .mov, .webm
  kOverClip,       // a video output with --over
};

struct OutputChoice {
  OutputKind kind = OutputKind::kFrame;
  std::filesystem::path target;
  std::optional<FileNamePattern> pattern;  // kFrameSeries
  std::string container;                // ffmpeg's container name, for kVideo and kOverClip
  int columns = 0, rows = 0;            // kContactSheet; columns is N for kSheetByEffect
};

// The output the arguments ask for; false with what is wrong in *error (bad input).
bool ChooseOutput(const ToolArguments& arguments, OutputChoice* choice, std::string* error);

// The file whose creation shows that the output can be written: the target, or a series' first frame.
std::filesystem::path FirstOutputFile(const OutputChoice& choice);

}  // namespace vesparo::render
