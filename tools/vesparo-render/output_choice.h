// Which output the command line asks for, and the outputs themselves, as one table with a row a
// kind (output_choice.cpp): how the kind is recognised from the output's name and the options,
// how its output is made, and what the summary says it wrote. Adding an output is a file in
// tools/outputs/ and a row in the table.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tools/common/failure.h"
#include "tools/media/video_encoding.h"
#include "tools/media/video_segments.h"
#include "tools/outputs/file_name_pattern.h"
#include "tools/outputs/frame_source.h"
#include "tools/outputs/over_clip.h"
#include "tools/vesparo-render/tool_arguments.h"

namespace vesparo::render {

class DrawnTitle;
class TitleSession;
struct ClipInfo;

// The table's rows, named for the checks of the run that are about one kind.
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
  std::string container;                   // ffmpeg's container name, for kVideo and kOverClip
  int columns = 0, rows = 0;               // kContactSheet; columns is N for kSheetByEffect
  // kVideo and kOverClip with --segment: the part's frames (target is the part's file), the part's
  // number and the number of parts.
  std::optional<SegmentFrames> segment;
  SegmentCut cut;
};

// The output the arguments ask for; a bad input failure says what is wrong.
Status ChooseOutput(const ToolArguments& arguments, OutputChoice* choice);

// The file whose creation shows that the output can be written: the target, or a series' first frame.
std::filesystem::path FirstOutputFile(const OutputChoice& choice);

// What an output is made from, gathered by the render tool from its plan.
struct OutputJob {
  const OutputChoice* choice = nullptr;
  const ToolArguments* args = nullptr;    // --at, --sheet-cell-width, --ffmpeg, --over
  const DrawnTitle* title = nullptr;      // the frames' size, number, rate and times
  const TitleSession* session = nullptr;  // a title file's, for the sheet by effect; null for a track
  bool transparent = false;
  VideoEncoding encoding;          // a video's
  const ClipInfo* clip = nullptr;  // over a clip: the clip,
  int firstTitleFrame = 0;         // the clip frame where the title starts,
  std::string clipRate;            // and the rate its frames are taken at, as a fraction
  FrameSource frames;              // the frames over their background
  FrameSource lossyFrames;         // the same for WebP and video (see colour_bleed.h)
  TitleOverlay overlay;            // over a clip: the title drawn over its frames
  // Over a clip: where its damage and its re-encoded audio tracks are reported, and where the
  // count of the frames written goes (for the summary).
  std::function<void(const std::string&)> warn;
  int* framesWritten = nullptr;
  ProgressReport progress;
};

// Writes the chosen output (job.choice) from the job's frames.
Status WriteChosenOutput(const OutputJob& job);

// What the summary says was written: the file or files, and how many frames they hold.
struct WrittenOutput {
  std::string what;  // "out.mp4", "frames/0000.png to frames/0089.png"
  int frames = 0;
};
// job needs choice, args, title, session and clip only.
WrittenOutput DescribeWritten(const OutputJob& job);

}  // namespace vesparo::render
