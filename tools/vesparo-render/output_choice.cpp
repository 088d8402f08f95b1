#include "tools/vesparo-render/output_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/media/clip_frame_times.h"
#include "tools/media/clip_probe.h"
#include "tools/media/graphics_white.h"
#include "tools/outputs/anamorphic_overlay.h"
#include "tools/outputs/contact_sheet.h"
#include "tools/outputs/output.h"
#include "tools/outputs/png_frame.h"
#include "tools/outputs/png_sequence.h"
#include "tools/outputs/segment_join.h"
#include "tools/outputs/video_output.h"
#include "tools/outputs/webp_animation.h"
#include "tools/title/title_session.h"
#include "tools/vesparo-render/interruption.h"

namespace vesparo::render {

namespace {

// The output's name as the rows look at it.
struct OutputName {
  std::string extension;  // lower case, with its dot
  bool pattern = false;   // the file name holds a %, as a series' does
};

// Lets "TITLE.PNG" match ".png". The character goes through unsigned char because std::tolower is
// undefined for negative values.
std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// "COLSxROWS" with each from 1 to 32.
bool ParseSheet(const std::string& text, int* columns, int* rows) {
  int c = 0, r = 0;
  char x = 0, extra = 0;
  // The fourth conversion is there to catch trailing text: "4x3" fills three fields and passes,
  // "4x3a" fills four and "4x" only two, so both are refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &c, &x, &r, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (c < 1 || c > 32 || r < 1 || r > 32) return false;
  *columns = c;
  *rows = r;
  return true;
}

OutputFormat FormatOf(const OutputJob& job, int frameCount) {
  return {job.title->Width(), job.title->Height(), job.title->FrameRate(), frameCount, job.transparent};
}

Status Feed(Output& output, const OutputJob& job, const std::vector<int>& indices, const FrameSource& frames,
            const ProgressReport& progress) {
  return FeedOutput(output, FormatOf(job, static_cast<int>(indices.size())), indices, frames, progress);
}

WrittenOutput TheTarget(const OutputJob& job, int frames) { return {job.choice->target.string(), frames}; }

// ---- The rows' parts, a kind after another.

bool IsVideoName(const OutputName& name, const ToolArguments&) { return VideoContainer(name.extension).has_value(); }
Status TakeContainer(const OutputName& name, const ToolArguments&, OutputChoice* choice) {
  choice->container = *VideoContainer(name.extension);
  return std::nullopt;
}

// A PNG pattern such as frames/%04d.png.
bool IsPattern(const OutputName& name, const ToolArguments&) { return name.pattern; }
Status TakePattern(const OutputName& name, const ToolArguments& args, OutputChoice* choice) {
  choice->pattern = FileNamePattern::Parse(args.output);
  if (!choice->pattern) return Failure::BadInput("--output: a pattern takes one %d or %0Nd field: " + args.output);
  if (name.extension != ".png")
    return Failure::BadInput("--output: a pattern names PNG frames, such as frames/%04d.png: " + args.output);
  return std::nullopt;
}
Status WriteSeries(const OutputJob& job) {
  PngSequence output(*job.choice->pattern, static_cast<unsigned>(job.args->threads));
  return Feed(output, job, EveryFrame(job.title->FrameCount()), job.frames, job.progress);
}
WrittenOutput SeriesWritten(const OutputJob& job) {
  const int frames = job.title->FrameCount();
  return {job.choice->pattern->Name(0) + " to " + job.choice->pattern->Name(frames - 1), frames};
}

// A video with --over.
bool IsVideoOverClip(const OutputName& name, const ToolArguments& args) {
  return IsVideoName(name, args) && !args.over.empty();
}
Status WriteVideoOverClip(const OutputJob& job) {
  const ClipInfo& clip = *job.clip;
  OverClipJob over;
  over.video = {job.choice->target, job.choice->container, job.encoding, job.args->ffmpeg};
  over.clip = job.args->over;
  over.decoder = clip.decoder;
  // A clip of non-square pixels drawn at the width it is shown at keeps its stored width and the
  // shape of its pixels; scaled to another frame, its pixels are square.
  const int shownWidth = clip.streams.ShownWidth(clip.width);
  const bool anamorphic =
      shownWidth != clip.width && job.title->Width() == shownWidth && job.title->Height() == clip.height;
  over.width = anamorphic ? clip.width : job.title->Width();
  over.height = job.title->Height();
  over.scale = over.width != clip.width || over.height != clip.height;
  over.streams = clip.streams;
  if (!anamorphic) over.streams.aspectNumerator = over.streams.aspectDenominator = 1;
  over.rotation = clip.rotation;
  over.rate = job.clipRate;
  over.audioCodecs = clip.audioCodecs;
  over.firstTitleFrame = job.firstTitleFrame;
  over.titleFrames = job.title->FrameCount();
  over.expectedFrames = clip.ExpectedFramesAt(job.title->FrameRate());
  over.colours = clip.colours;
  // A PQ or HLG clip's title colours are converted on the planar path only.
  over.yuv420 = PassesYuv420(clip.pixelFormat, over.width, over.height, over.scale, job.encoding) &&
                TitleSignalFor(clip.colours).transfer == SignalTransfer::kSdr;
  if (!over.yuv420)
    over.planar = ChoosePlanarPath(clip.pixelFormat, clip.colours, over.width, over.height, over.scale, job.encoding);
  if (over.planar) {
    over.planar->whiteNits = job.args->graphicsWhite;
    if (Status failed = TakeHdrMetadata(&*over.planar, clip.colours, job.args->ffprobe, over.clip)) return failed;
  }
  over.convertsRate = job.clipRate != clip.RateText();
  // A clip whose rate varies keeps its frames' own times, when ffprobe lists them; otherwise it is
  // taken at its average rate, its frames repeated or dropped to keep it (and warned of).
  if (job.choice->segment) {
    const SegmentCut& cut = job.choice->cut;
    over.part = OverClipJob::Part{job.choice->segment->first, job.choice->segment->end, cut.part + 1 == cut.parts};
    over.expectedFrames = std::max(0, (over.part->last ? over.expectedFrames : over.part->end) - over.part->first);
    // A part's frames are counted at a constant rate from the clip's first frame.
    if (clip.streams.variableRate && !over.convertsRate && job.warn)
      job.warn(over.clip.string() + ": its frame rate varies, and its frames are taken at its average rate, as " +
               "a video cut into parts is counted at a constant rate");
  } else if (clip.streams.variableRate && !over.convertsRate) {
    std::string error;
    if (!ProbeFrameTimes(job.args->ffprobe, over.clip, &over.frameTimes, &error) && job.warn)
      job.warn(error + ": its frames are taken at its average rate");
  }
  over.warn = job.warn;
  over.strict = job.args->strict;
  over.framesWritten = job.framesWritten;
  const TitleOverlay overlay =
      anamorphic ? AnamorphicOverlay(job.overlay, clip.width, shownWidth, clip.height) : job.overlay;
  if (!over.part || job.choice->cut.parts > 1)
    return WriteOverClip(
        over, overlay, [] { return Interrupted(); }, job.progress);
  // The whole as one part, joined with the clip's other streams as parts are.
  const std::filesystem::path target = over.video.target;
  const std::filesystem::path part =
      target.parent_path() / (target.stem().string() + ".segment-0-of-1" + target.extension().string());
  over.video.target = part;
  Status failed = WriteOverClip(
      over, overlay, [] { return Interrupted(); }, job.progress);
  over.video.target = target;
  if (!failed) failed = JoinSegmentsOverClip({part}, over);
  std::error_code ignored;
  std::filesystem::remove(part, ignored);
  return failed;
}
// The frames actually written, once they are.
WrittenOutput OverClipWritten(const OutputJob& job) {
  return TheTarget(job, job.framesWritten ? *job.framesWritten : job.clip->ExpectedFramesAt(job.title->FrameRate()));
}

// .mp4, .mkv, .mov, .webm
// With --segment, the part's frames only.
std::vector<int> VideoFrames(const OutputJob& job) {
  if (!job.choice->segment) return EveryFrame(job.title->FrameCount());
  std::vector<int> frames;
  for (int index = job.choice->segment->first; index < job.choice->segment->end; ++index) frames.push_back(index);
  return frames;
}
Status WriteVideo(const OutputJob& job) {
  VideoOutput output({job.choice->target, job.choice->container, job.encoding, job.args->ffmpeg});
  return Feed(output, job, VideoFrames(job), job.lossyFrames, job.progress);
}
WrittenOutput VideoWritten(const OutputJob& job) { return TheTarget(job, static_cast<int>(VideoFrames(job).size())); }
WrittenOutput EveryFrameWritten(const OutputJob& job) { return TheTarget(job, job.title->FrameCount()); }

// .webp
bool IsWebp(const OutputName& name, const ToolArguments&) { return name.extension == ".webp"; }
Status WriteWebp(const OutputJob& job) {
  WebpAnimation output(job.choice->target);
  return Feed(output, job, EveryFrame(job.title->FrameCount()), job.lossyFrames, job.progress);
}

// .png with --sheet-by-effect N: a row of N frames for each effect of a title file.
bool IsSheetByEffect(const OutputName& name, const ToolArguments& args) {
  return name.extension == ".png" && args.sheetByEffect != 0;
}
Status WriteSheetByEffect(const OutputJob& job) {
  if (job.session == nullptr) return Failure::BadInput("--sheet-by-effect applies to a title file, not a track");
  const OutputChoice& choice = *job.choice;
  ContactSheet output(choice.target, choice.columns, job.session->EffectCount(), job.args->sheetCellWidth);
  return Feed(output, job, job.session->FramesByEffect(choice.columns), job.frames, job.progress);
}
WrittenOutput SheetByEffectWritten(const OutputJob& job) {
  return TheTarget(job, job.choice->columns * (job.session ? job.session->EffectCount() : 0));
}

// The frames of a sheet of cells: spread evenly over the title. For subtitles, cues away from their
// faded ends: with as many cues as cells or more, the middle of cues spread evenly over them;
// with fewer, each cue takes a share of the cells, at the middles of equal stretches of it.
std::vector<int> SheetFrames(const DrawnTitle& title, int cells) {
  const std::vector<FrameSpan> cues = title.CueSpans();
  if (cues.empty()) return EvenlySpacedFrames(title.FrameCount(), cells);
  const long long count = static_cast<long long>(cues.size()), wanted = cells;
  std::vector<int> frames;
  const auto at = [](const FrameSpan& span, long long part, long long parts) {
    return span.first + static_cast<int>((2 * part + 1) * span.count / (2 * parts));
  };
  if (count >= wanted) {
    for (long long k = 0; k < wanted; ++k)
      frames.push_back(at(cues[wanted == 1 ? count / 2 : k * (count - 1) / (wanted - 1)], 0, 1));
  } else {
    for (long long i = 0; i < count; ++i) {
      const long long parts = wanted / count + (i < wanted % count ? 1 : 0);
      for (long long part = 0; part < parts; ++part) frames.push_back(at(cues[i], part, parts));
    }
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

// .png with --sheet COLSxROWS: frames spread evenly over the title, or its cues at their middle.
bool IsSheet(const OutputName& name, const ToolArguments& args) {
  return name.extension == ".png" && !args.sheet.empty();
}
Status WriteSheet(const OutputJob& job) {
  const OutputChoice& choice = *job.choice;
  ContactSheet output(choice.target, choice.columns, choice.rows, job.args->sheetCellWidth);
  return Feed(output, job, SheetFrames(*job.title, choice.columns * choice.rows), job.frames, job.progress);
}
WrittenOutput SheetWritten(const OutputJob& job) { return TheTarget(job, job.choice->columns * job.choice->rows); }

// .png: the frame at --at, or the middle one. One frame shows no progress.
bool IsPng(const OutputName& name, const ToolArguments&) { return name.extension == ".png"; }
Status WriteFrame(const OutputJob& job) {
  const int index = job.args->at ? job.title->FrameAt(*job.args->at).value_or(0) : job.title->FrameCount() / 2;
  PngFrame output(job.choice->target);
  return Feed(output, job, {index}, job.frames, [](int, int) {});
}
WrittenOutput FrameWritten(const OutputJob& job) { return TheTarget(job, 1); }

// ---- The table.

struct OutputRow {
  OutputKind kind;
  // Whether the output's name and the options ask for this kind; the first row that says so is it.
  bool (*recognises)(const OutputName& name, const ToolArguments& args);
  // What the kind takes from the name, or why it refuses the name; null for nothing.
  Status (*take)(const OutputName& name, const ToolArguments& args, OutputChoice* choice);
  bool singlePng;  // takes --at and --sheet
  bool clip;       // takes --over
  bool encoded;    // takes --codec, --crf, --quality and --preset
  Status (*write)(const OutputJob& job);
  WrittenOutput (*written)(const OutputJob& job);
};

constexpr OutputRow kOutputs[] = {
    {OutputKind::kFrameSeries, IsPattern, TakePattern, false, false, false, WriteSeries, SeriesWritten},
    {OutputKind::kOverClip, IsVideoOverClip, TakeContainer, false, true, true, WriteVideoOverClip, OverClipWritten},
    {OutputKind::kVideo, IsVideoName, TakeContainer, false, false, true, WriteVideo, VideoWritten},
    {OutputKind::kAnimatedWebp, IsWebp, nullptr, false, false, false, WriteWebp, EveryFrameWritten},
    {OutputKind::kSheetByEffect, IsSheetByEffect, nullptr, true, false, false, WriteSheetByEffect,
     SheetByEffectWritten},
    {OutputKind::kContactSheet, IsSheet, nullptr, true, false, false, WriteSheet, SheetWritten},
    {OutputKind::kFrame, IsPng, nullptr, true, false, false, WriteFrame, FrameWritten},
};

const OutputRow& RowOf(OutputKind kind) {
  return *std::find_if(std::begin(kOutputs), std::end(kOutputs),
                       [&](const OutputRow& row) { return row.kind == kind; });
}

}  // namespace

Status ChooseOutput(const ToolArguments& args, OutputChoice* choice) {
  choice->target = args.output;
  const OutputName name{LowerExtension(choice->target),
                        FileNamePattern::LooksLikePattern(choice->target.filename().string())};
  const auto found = std::find_if(std::begin(kOutputs), std::end(kOutputs),
                                  [&](const OutputRow& row) { return row.recognises(name, args); });
  if (found == std::end(kOutputs))
    return Failure::BadInput(
        "--output: expected .png, .webp, .mp4, .mkv, .mov, .webm or a PNG pattern such as frames/%04d.png");
  const OutputRow& row = *found;
  choice->kind = row.kind;
  if (row.take != nullptr)
    if (Status refused = row.take(name, args, choice)) return refused;
  const bool sheet = !args.sheet.empty() || args.sheetByEffect != 0;
  if (!args.sheet.empty() && !ParseSheet(args.sheet, &choice->columns, &choice->rows))
    return Failure::BadInput("--sheet: expected COLSxROWS, each 1 to 32, got \"" + args.sheet + "\"");
  if (!args.sheet.empty() && args.sheetByEffect != 0)
    return Failure::BadInput("--sheet and --sheet-by-effect exclude each other");
  if (args.sheetByEffect != 0) choice->columns = args.sheetByEffect;
  if ((args.at || sheet) && !row.singlePng) return Failure::BadInput("--at and --sheet apply to a single .png output");
  if (args.at && sheet) return Failure::BadInput("--at and --sheet exclude each other");
  if (!args.over.empty() && !row.clip)
    return Failure::BadInput("--over needs a video output (.mp4, .mkv, .mov or .webm)");
  if (args.over.empty() && args.startGiven) return Failure::BadInput("--start applies to --over");
  if (!row.encoded && (!args.codec.empty() || args.crf || !args.quality.empty() || !args.preset.empty()))
    return Failure::BadInput("--codec, --crf, --quality and --preset apply to a video output");
  return std::nullopt;
}

std::filesystem::path FirstOutputFile(const OutputChoice& choice) {
  return choice.pattern ? std::filesystem::path(choice.pattern->Name(0)) : choice.target;
}

Status WriteChosenOutput(const OutputJob& job) { return RowOf(job.choice->kind).write(job); }

WrittenOutput DescribeWritten(const OutputJob& job) { return RowOf(job.choice->kind).written(job); }

}  // namespace vesparo::render
