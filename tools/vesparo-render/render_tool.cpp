#include "tools/vesparo-render/render_tool.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>

#include "tools/common/failure.h"
#include "tools/media/clip_probe.h"
#include "tools/outputs/colour_bleed.h"
#include "tools/outputs/output_file.h"
#include "tools/outputs/over_clip.h"
#include "tools/outputs/segment_join.h"
#include "tools/outputs/video_output.h"
#include "tools/preview/preview_server.h"
#include "tools/title/component_host.h"
#include "tools/title/files/data_rows.h"
#include "tools/title/files/subtitles/cue_list.h"
#include "tools/title/files/subtitles/subtitle_file.h"
#include "tools/title/files/title_fields.h"
#include "tools/title/files/track_file.h"
#include "tools/title/font_check.h"
#include "tools/title/timeline.h"
#include "tools/title/title_session.h"
#include "tools/title/track_session.h"
#include "tools/title/warnings.h"
#include "tools/vesparo-render/batch_jobs.h"
#include "tools/vesparo-render/batch_run.h"
#include "tools/vesparo-render/interruption.h"
#include "tools/vesparo-render/output_choice.h"
#include "tools/vesparo-render/progress_bar.h"
#include "tools/vesparo-render/tool_arguments.h"

namespace vesparo::render {

namespace {

// Far enough for 4:2:0 chroma and the encoders' blocks around an edge.
constexpr int kBleedRadius = 2;

std::filesystem::path ComponentPath(const ToolArguments& args) {
  return args.component.empty() ? DefaultComponent() : std::filesystem::path(args.component);
}

// What a run renders, once the command line, the title file or track and the clip have been checked.
struct RenderPlan {
  ToolArguments args;
  OutputChoice choice;
  // The titles and the one frame they are drawn onto: a track file's, subtitles with their style,
  // or a title file's one title.
  TitleTrack titles;
  bool titleFile = false;   // titles holds a title file's title, drawn by itself and prepared first
  ClipInfo clip;            // with --over
  VideoEncoding encoding;   // video outputs
  int firstTitleFrame = 0;  // with --over: the clip frame where the title starts
  DataRows data;            // with --data: its rows
  FieldFill fill;           // with --data: the row, and the fields the output and titles use
  int replayFrom = 0;       // with --segment: the titles' frames [replayFrom, replayTo) drawn before the
  int replayTo = 0;         // part's own (see CutFrames)

  bool Transparent() const { return titles.frame.transparent; }
  bool FrameRateGiven() const { return titles.frame.rateGiven; }
  double FrameRate() const { return titles.frame.rate; }
};

std::string StrictRefusal(const Warnings& warnings) {
  return "--strict: " + std::to_string(warnings.Count()) + (warnings.Count() == 1 ? " warning" : " warnings") +
         ", nothing written";
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", seconds);
  return text;
}

// With --over: the title or track starts at the clip frame nearest to --start, which must be a
// frame of the clip; a title that runs past the clip's end is shown only in part (for a track, the
// titles cut short are named once the clip has been drawn).
Status CheckTitleSpan(RenderPlan* plan, Warnings* warnings) {
  const double rate = plan->FrameRate();
  plan->firstTitleFrame = static_cast<int>(NearestFrame(plan->args.start, rate));
  const int clipFrames = plan->clip.ExpectedFramesAt(rate);
  if (clipFrames <= 0) return {};  // a clip of unknown length
  if (plan->firstTitleFrame >= clipFrames)
    return Failure::BadInput("--start: expected a time within the clip, from 0 to " + Seconds((clipFrames - 1) / rate) +
                             " seconds, got " + Seconds(plan->args.start));
  if (!plan->titleFile) return {};
  const int titleFrames = Timeline::OfTrack(plan->titles).FrameCount();
  const int shown = clipFrames - plan->firstTitleFrame;
  if (titleFrames > shown)
    warnings->Add("the title runs past the end of the clip (" + Seconds(plan->clip.seconds) +
                  " seconds): " + std::to_string(titleFrames - shown) + " of its " + std::to_string(titleFrames) +
                  " frames are not shown");
  return {};
}

// A rate in frames per second as a fraction in thousandths, for ffmpeg.
std::string RateFraction(double rate) { return std::to_string(std::lround(rate * 1000.0)) + "/1000"; }

// A transparent background, asked for by the title or track file or --transparent, needs an output
// that holds alpha; over a clip the clip is the background.
Status CheckTransparency(RenderPlan* plan) {
  const ToolArguments& args = plan->args;
  if (args.transparent && !args.over.empty()) return Failure::BadInput("--transparent and --over exclude each other");
  if (args.transparent) MakeTransparent(&plan->titles.frame);
  if (!args.over.empty()) plan->titles.frame.transparent = false;
  const OutputChoice& choice = plan->choice;
  if (plan->Transparent() && choice.kind == OutputKind::kVideo && !ContainerHoldsAlpha(choice.container))
    return Failure::BadInput(
        "a transparent background needs an output with alpha: .png, a PNG pattern, .webp, "
        ".mov (ProRes 4444) or .webm (VP9); " +
        choice.target.string() + " cannot hold one");
  return {};
}

// The fonts of every title of a track, each warning given once however many titles share it.
void CheckTrackFonts(const TitleTrack& track, Warnings* warnings) {
  std::set<std::string> given;
  for (const TrackTitle& title : track.titles) {
    Warnings found;
    found.Silence();
    CheckFonts(title.document.text, &found);
    for (const std::string& text : found.Texts())
      if (given.insert(text).second) warnings->Add(text);
  }
}

// With --data, the row that fills the title's fields; fill keeps pointing into *rows.
Status ChooseDataRow(const ToolArguments& args, DataRows* rows, FieldFill* fill) {
  if (args.data.empty()) {
    if (args.row != 0) return Failure::BadInput("--row applies to --data");
    return {};
  }
  if (args.row == 0) return Failure::BadInput("--data needs --row N, the row to fill the title from (from 1)");
  Result<DataRows> read = ReadDataFile(args.data);
  if (!read) return read.Error();
  *rows = std::move(*read);
  if (static_cast<std::size_t>(args.row) > rows->rows.size())
    return Failure::BadInput("--row: expected a row of " + args.data + ", from 1 to " +
                             std::to_string(rows->rows.size()) + ", got " + std::to_string(args.row));
  fill->row = &rows->rows[static_cast<std::size_t>(args.row) - 1];
  fill->rowNumber = args.row;
  return {};
}

// One title file, or a track of titles from a track file or from subtitles with their style; with
// --data, their fields filled from its row first.
Status ReadTitles(const ToolArguments& args, RenderPlan* plan, Warnings* warnings) {
  FieldFill& fill = plan->fill;
  FieldFill* filling = fill.row != nullptr ? &fill : nullptr;
  if (!args.subtitles.empty()) {
    const Result<Subtitles> subtitles =
        ReadSubtitleFile(args.subtitles, SubtitleReading{args.strict, args.subtitleCharset});
    if (!subtitles) return subtitles.Error();
    const Result<TitleTrack> style = ReadSubtitleStyle(args.style, filling);
    if (!style) return style.Error();
    plan->titles = TrackFromSubtitles(*subtitles, *style);
  } else {
    Result<TitlesFile> file = ReadTitleOrTrackFile(args.titleFile, filling);
    if (!file) return file.Error();
    plan->titleFile = !file->trackFile;
    plan->titles = std::move(file->track);
  }
  if (filling != nullptr)
    for (const std::string& warning : UnusedFieldWarnings(*fill.row, fill.rowNumber, args.data, fill.used))
      warnings->Add(warning);
  if (!plan->titleFile) {
    for (const std::string& warning : plan->titles.warnings) warnings->Add(warning);
    if (plan->choice.kind == OutputKind::kSheetByEffect)
      return Failure::BadInput("--sheet-by-effect applies to a title file, not a track");
  }
  return {};
}

// The part's frames of a video of frameCount frames (the clip's over a clip), with a keyframe at
// every whole second.
Status CutFrames(RenderPlan* plan, int frameCount) {
  OutputChoice& choice = plan->choice;
  const Result<SegmentFrames> frames = FramesOfSegment(frameCount, plan->FrameRate(), choice.cut);
  if (!frames) return frames.Error();
  choice.segment = *frames;
  // An effect may keep what its earlier frames set (the credit roll keeps the line height of the
  // first line it shows): the titles on screen at the cut are drawn from their first frames, as in
  // the whole video, before the part's frames are. Over a clip the titles' frames count from --start.
  const int titleFirst = frames->first - plan->firstTitleFrame;
  plan->replayTo = std::max(titleFirst, 0);
  plan->replayFrom = plan->replayTo;
  for (const FrameSpan& span : TitleSpans(plan->titles))
    if (span.first <= titleFirst && titleFirst < span.End()) plan->replayFrom = std::min(plan->replayFrom, span.first);
  plan->encoding.keyframes = WholeSecondKeyframes(plan->FrameRate(), frames->first);
  return {};
}

// With --segment K/N: the part's frames, written to the part's file beside the output; over a
// clip, once the clip's length is known (CutClipSegment).
Status CutSegment(RenderPlan* plan) {
  if (plan->args.segment.empty()) return {};
  OutputChoice& choice = plan->choice;
  if (choice.kind != OutputKind::kVideo && choice.kind != OutputKind::kOverClip)
    return Failure::BadInput("--segment applies to a video output (.mp4, .mkv, .mov)");
  if (plan->encoding.codec == VideoCodec::kVp9)
    return Failure::BadInput(
        "--segment: vp9 (.webm) is not cut cleanly, its encoder carries state past a "
        "keyframe; use h264, h265 or prores");
  const Result<SegmentCut> cut = ParseSegment(plan->args.segment);
  if (!cut) return cut.Error();
  choice.cut = *cut;
  choice.target = SegmentPath(choice.target, *cut);
  if (choice.kind == OutputKind::kOverClip) return {};
  return CutFrames(plan, Timeline::OfTrack(plan->titles).FrameCount());
}

// Over a clip: the parts share the clip's frames at the title's rate.
Status CutClipSegment(RenderPlan* plan) {
  if (plan->args.segment.empty()) return {};
  const int clipFrames = plan->clip.ExpectedFramesAt(plan->FrameRate());
  if (clipFrames <= 0)
    return Failure::BadInput("--segment: " + plan->args.over + " gives no length, which the parts are cut from");
  return CutFrames(plan, clipFrames);
}

// --join-segments N: the parts of --output joined into it; with --over, with the clip's audio and
// other streams.
Status JoinOutputSegments(const ToolArguments& args) {
  if (!args.titleFile.empty() || !args.subtitles.empty() || !args.segment.empty())
    return Failure::BadInput(
        "--join-segments joins parts rendered already: it takes --output, and --over for parts "
        "over a clip");
  OutputChoice choice;
  if (Status refused = ChooseOutput(args, &choice)) return refused;
  if (choice.kind != OutputKind::kVideo && choice.kind != OutputKind::kOverClip)
    return Failure::BadInput("--join-segments: expected a video output (.mp4, .mkv, .mov)");
  if (choice.kind == OutputKind::kVideo) {
    if (Status failure = JoinSegments(choice.target, choice.container, args.joinSegments, args.ffmpeg)) return failure;
  } else {
    ClipInfo clip;
    std::string error;
    if (!ProbeClip(args.ffprobe, args.over, &clip, &error)) return Failure::Failed(error);
    OverClipJob job;
    job.video = {choice.target, choice.container, VideoEncoding{}, args.ffmpeg};
    job.clip = args.over;
    job.streams = clip.streams;
    job.audioCodecs = clip.audioCodecs;
    job.rate = clip.RateText();
    job.part = OverClipJob::Part{};
    std::vector<std::filesystem::path> parts;
    for (int part = 0; part < args.joinSegments; ++part)
      parts.push_back(SegmentPath(choice.target, {part, args.joinSegments}));
    if (Status failure = JoinSegmentsOverClip(parts, job)) return failure;
  }
  if (!args.quiet)
    std::cerr << "vesparo-render: joined " << args.joinSegments << (args.joinSegments == 1 ? " part" : " parts")
              << " into " << choice.target.string() << "\n";
  return {};
}

// Checks everything about the input before anything is loaded or written: the output asked for,
// the title file or track, that the output can be created, and the clip.
Status PlanRender(const ToolArguments& args, RenderPlan* plan, Warnings* warnings) {
  plan->args = args;
  if (args.titleFile.empty() == args.subtitles.empty())
    return Failure::BadInput("expected a title file, a track file or --subtitles FILE --style TITLE.json");
  if (args.subtitles.empty() != args.style.empty()) return Failure::BadInput("--subtitles and --style go together");
  if (Status failure = ChooseDataRow(args, &plan->data, &plan->fill)) return failure;
  if (plan->fill.row != nullptr) {
    // The output's name may take fields of the row too (out/{id}.mp4).
    Result<std::string> output = FillFields(args.output, *plan->fill.row, plan->fill.rowNumber, "--output",
                                            &plan->fill.used, FieldUse::kFileName);
    if (!output) return output.Error();
    plan->args.output = std::move(*output);
  }
  if (args.subtitles.empty() && !args.subtitleCharset.empty())
    return Failure::BadInput("--subtitle-charset goes with --subtitles");
  std::string error;
  if (Status refused = ChooseOutput(plan->args, &plan->choice)) return Failure::BadInput(std::move(refused->message));
  if (Status failure = ReadTitles(args, plan, warnings)) return failure;
  if (Status failure = CheckTransparency(plan)) return failure;
  if (!plan->choice.container.empty() &&
      !ChooseVideoEncoding(plan->choice.container, args.codec, args.crf, args.quality, args.preset, plan->Transparent(),
                           &plan->encoding, &error))
    return Failure::BadInput(error);
  plan->encoding.threads = args.threads;
  if (Status failure = CutSegment(plan)) return failure;
  CheckTrackFonts(plan->titles, warnings);
  {
    OutputFile probe(FirstOutputFile(plan->choice));
    if (!probe.Open()) return Failure::Failed(probe.Error());
  }
  if (plan->choice.kind == OutputKind::kOverClip) {
    // The clip's size and rate, unless the title or track file sets them.
    if (!ProbeClip(args.ffprobe, args.over, &plan->clip, &error)) return Failure::Failed(error);
    const ClipInfo& clip = plan->clip;
    TitleFrame& frame = plan->titles.frame;
    if (!frame.sizeGiven) {
      frame.width = clip.streams.ShownWidth(clip.width);  // the title looks right on display
      frame.height = clip.height;
    }
    if (!frame.rateGiven) frame.rate = clip.Rate();
    if (Status failure = CheckTitleSpan(plan, warnings)) return failure;
    if (Status failure = CutClipSegment(plan)) return failure;
  }
  if (args.at) {
    const Timeline timeline = Timeline::OfTrack(plan->titles);
    if (!timeline.FrameAt(*args.at))
      return Failure::BadInput("--at: expected " + timeline.TimeRange() + ", got " + Seconds(*args.at));
  }
  return {};
}

// What the chosen output is made from and what its summary says, from the plan. session is the
// title file's, null for a track (which has no sheet by effect).
OutputJob JobOf(const RenderPlan& plan, const DrawnTitle& source, const TitleSession* session) {
  OutputJob job;
  job.choice = &plan.choice;
  job.args = &plan.args;
  job.title = &source;
  job.session = session;
  job.transparent = plan.Transparent();
  job.encoding = plan.encoding;
  job.clip = &plan.clip;
  job.firstTitleFrame = plan.firstTitleFrame;
  job.clipRate = plan.FrameRateGiven() ? RateFraction(plan.FrameRate()) : plan.clip.RateText();
  return job;
}

// Renders the chosen output; lossyFrames are the frames for WebP and video, overlay draws the
// title over a clip's frames.
Status RenderOutput(const RenderPlan& plan, const DrawnTitle& source, const TitleSession* session,
                    const FrameSource& frames, const FrameSource& lossyFrames, const TitleOverlay& overlay,
                    const ProgressReport& progress, Warnings* warnings, int* framesWritten) {
  OutputJob job = JobOf(plan, source, session);
  job.warn = [warnings](const std::string& text) { warnings->Add(text); };
  job.framesWritten = framesWritten;
  job.frames = frames;
  job.lossyFrames = lossyFrames;
  job.overlay = overlay;
  job.progress = progress;
  return WriteChosenOutput(job);
}

// "wrote out.mp4: 90 frames of 1280 x 720 at 30 fps in 2.4 s, 1 warning".
std::string Summary(const RenderPlan& plan, const DrawnTitle& source, const TitleSession* session, double seconds,
                    int warnings, int* framesWritten) {
  OutputJob job = JobOf(plan, source, session);
  job.framesWritten = framesWritten;
  const WrittenOutput written = DescribeWritten(job);
  const int frames = written.frames;
  char text[96];
  std::snprintf(text, sizeof text, ": %d frame%s of %d x %d at %.6g fps in %.1f s", frames, frames == 1 ? "" : "s",
                source.Width(), source.Height(), source.FrameRate(), seconds);
  return "wrote " + written.what + text +
         (warnings > 0 ? ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") : "");
}

// The frames of a source, refused with --strict once a warning has been given: a track's titles
// are prepared on their first frames, so that their warnings can come while the output is drawn,
// which then is not kept.
class StrictFrames final : public DrawnTitle {
 public:
  StrictFrames(DrawnTitle& source, const Warnings& warnings, bool strict)
      : m_source(source), m_warnings(warnings), m_strict(strict) {}

  int FrameCount() const override { return m_source.FrameCount(); }
  double FrameRate() const override { return m_source.FrameRate(); }
  int Width() const override { return m_source.Width(); }
  int Height() const override { return m_source.Height(); }
  std::optional<int> FrameAt(double seconds) const override { return m_source.FrameAt(seconds); }
  std::string TimeRange() const override { return m_source.TimeRange(); }
  std::vector<FrameSpan> CueSpans() const override { return m_source.CueSpans(); }
  DrawnFrame RenderFrame(int index) override { return Checked(m_source.RenderFrame(index)); }
  DrawnFrame RenderFrameOver(int index, const std::vector<std::uint8_t>& under) override {
    return Checked(m_source.RenderFrameOver(index, under));
  }
  Status RenderFrameInto(int index, const FrameInto& into) override {
    if (Status failure = m_source.RenderFrameInto(index, into)) return failure;
    if (m_strict && m_warnings.Count() > 0) return Failure::BadInput(StrictRefusal(m_warnings));
    return {};
  }

 private:
  DrawnFrame Checked(DrawnFrame drawn) const {
    if (drawn && m_strict && m_warnings.Count() > 0) return Failure::BadInput(StrictRefusal(m_warnings));
    return drawn;
  }

  DrawnTitle& m_source;
  const Warnings& m_warnings;
  bool m_strict = false;
};

// --batch: the jobs of the file, each a run of this program, or the merge of the shards' reports.
Status RunBatchArguments(const ToolArguments& args) {
  if (!args.batchConflict.empty())
    return Failure::BadInput("--batch and " + args.batchConflict + " exclude each other (each job gives its own)");
  BatchOptions options;
  options.jobsFile = args.batch;
  options.report = args.report;
  options.parallel = args.jobs;
  options.threads = args.threads;
  options.quiet = args.quiet;
  if (!args.shard.empty())
    if (Status bad = ParseShard(args.shard, &options.shard, &options.shards)) return bad;
  if (!args.mergeReports.empty()) {
    if (args.report.empty()) return Failure::BadInput("--merge-reports needs --report, the merged report to write");
    const Result<std::vector<BatchJob>> jobs = ReadBatchJobs(args.batch);
    if (!jobs) return jobs.Error();
    return MergeReports({args.mergeReports.begin(), args.mergeReports.end()}, static_cast<int>(jobs->size()),
                        args.report);
  }
  options.program = ProgramDirectory() / "vesparo-render";
  options.component = ComponentPath(args);
  if (args.componentGiven)
    options.passedArguments.insert(options.passedArguments.end(), {"--component", args.component});
  if (args.ffmpegGiven) options.passedArguments.insert(options.passedArguments.end(), {"--ffmpeg", args.ffmpeg});
  if (args.ffprobeGiven) options.passedArguments.insert(options.passedArguments.end(), {"--ffprobe", args.ffprobe});
  return RunBatch(options);
}

// The run once the arguments are read: the plan, the component, the frames and the output.
// --list-cues: the subtitles as read, on standard output; their warnings as a run's.
Status ListCues(const ToolArguments& args) {
  if (args.subtitles.empty()) return Failure::BadInput("--list-cues goes with --subtitles");
  const Result<Subtitles> subtitles =
      ReadSubtitleFile(args.subtitles, SubtitleReading{args.strict, args.subtitleCharset});
  if (!subtitles) return subtitles.Error();
  Warnings warnings;
  for (const std::string& warning : subtitles->warnings) warnings.Add(warning);
  if (args.strict && warnings.Count() > 0) return Failure::BadInput(StrictRefusal(warnings));
  for (const std::string& line : CueListLines(*subtitles)) std::cout << line << "\n";
  return {};
}

// --serve: the preview of a title or track file, or of subtitles in their style, over a clip or not.
Status Serve(const ToolArguments& args) {
  if (!args.serveConflict.empty())
    return Failure::BadInput("--serve and " + args.serveConflict + " exclude each other");
  if (args.titleFile.empty() == args.subtitles.empty())
    return Failure::BadInput("--serve needs a title file, a track file or --subtitles FILE --style TITLE.json");
  if (args.subtitles.empty() != args.style.empty()) return Failure::BadInput("--subtitles and --style go together");
  if (args.subtitles.empty() && !args.subtitleCharset.empty())
    return Failure::BadInput("--subtitle-charset goes with --subtitles");
  PreviewInputs inputs;
  inputs.component = ComponentPath(args);
  if (!args.subtitles.empty()) {
    // The style is the file the page edits; the subtitles are read once, here.
    inputs.titleFile = args.style;
    Result<Subtitles> subtitles = ReadSubtitleFile(args.subtitles, SubtitleReading{args.strict, args.subtitleCharset});
    if (!subtitles) return subtitles.Error();
    inputs.subtitles = std::move(*subtitles);
    inputs.subtitlesFile = args.subtitles;
  } else {
    inputs.titleFile = args.titleFile;
  }
  if (!args.over.empty()) {
    ClipInfo clip;
    std::string error;
    if (!ProbeClip(args.ffprobe, args.over, &clip, &error)) return Failure::Failed(error);
    inputs.clip.emplace(args.over, std::move(clip), args.ffmpeg);
  }
  return ServePreview(std::move(inputs), args.port);
}

Status Run(const ToolArguments& args) {
  if (!args.batch.empty()) return RunBatchArguments(args);
  for (const auto& [given, option] :
       {std::pair{args.jobs != 0, "--jobs"}, std::pair{!args.shard.empty(), "--shard"},
        std::pair{!args.report.empty(), "--report"}, std::pair{!args.mergeReports.empty(), "--merge-reports"}})
    if (given) return Failure::BadInput(std::string(option) + " applies to --batch");
  if (args.serve) return Serve(args);
  if (args.portGiven) return Failure::BadInput("--port applies to --serve");
  if (args.joinSegments != 0) return JoinOutputSegments(args);
  if (args.listCues) return ListCues(args);
  const auto started = std::chrono::steady_clock::now();
  // From here on an interruption ends the run with 130, before the output too.
  const InterruptionGuard interruptions;
  Warnings warnings;
  RenderPlan plan;
  if (Status failure = PlanRender(args, &plan, &warnings)) return failure;

  ComponentHost host;
  if (Status failure = host.Load(ComponentPath(args))) return failure;
  // The frames come from one title file or from a track, whose titles are prepared as they come on
  // screen (their warnings then, and a title too large is bad input then).
  std::unique_ptr<TitleSession> session;
  std::unique_ptr<TrackSession> trackSession;
  DrawnTitle* source = nullptr;
  if (!plan.titleFile) {
    trackSession = std::make_unique<TrackSession>(plan.titles, [&] { return host.CreateObject(); });
    trackSession->ReportTo(&warnings);
    trackSession->UseThreads(static_cast<unsigned>(args.threads));
    source = trackSession.get();
  } else {
    session = std::make_unique<TitleSession>(plan.titles.titles.front().document, plan.titles.frame, host.Vesparo());
    session->UseThreads(static_cast<unsigned>(args.threads));
    if (Interrupted()) return Failure::Interrupted();
    if (Status failure = session->Prepare(&warnings)) return failure;
    source = session.get();
  }
  if (args.strict && warnings.Count() > 0) return Failure::BadInput(StrictRefusal(warnings));
  StrictFrames drawn(*source, warnings, args.strict);

  ProgressBar bar(!args.quiet);
  const ProgressReport progress = [&](int done, int total) { bar.Update(done, total); };
  const FrameSource frames = [&](int index) -> DrawnFrame {
    if (Interrupted()) return Failure::Interrupted();
    return drawn.RenderFrame(index);
  };
  // A transparent title in a lossy format (WebP, video): empty pixels take their drawn neighbours'
  // colour, so that the encoder does not darken the edges.
  std::vector<std::uint8_t> bled;
  const FrameSource bledFrames = [&](int index) -> DrawnFrame {
    const DrawnFrame rgba = frames(index);
    if (!rgba) return rgba;
    bled = **rgba;
    BleedColourIntoTransparency(&bled, source->Width(), source->Height(), kBleedRadius);
    return &bled;
  };
  int framesAsked = 0;  // over a clip: how far it reached into the frames
  const TitleOverlay overlay = [&](int index, const FrameInto& into) -> Status {
    framesAsked = std::max(framesAsked, index + 1);
    return drawn.RenderFrameInto(index, into);
  };
  if (plan.choice.segment)
    for (int index = plan.replayFrom; index < plan.replayTo; ++index)
      if (const DrawnFrame replayed = frames(index); !replayed) return replayed.Error();
  if (Interrupted()) return Failure::Interrupted();
  int framesWritten = 0;  // over a clip: the frames it gave
  const Status failed = RenderOutput(plan, drawn, session.get(), frames, plan.Transparent() ? bledFrames : frames,
                                     overlay, progress, &warnings, &framesWritten);
  bar.Finish();
  if (failed) return Interrupted() ? Failure::Interrupted() : failed;
  // Titles past the end of the clip are named rather than lost unseen (by the part that ends with it).
  const bool endsWithClip = !plan.choice.segment || plan.choice.cut.part + 1 == plan.choice.cut.parts;
  if (trackSession && plan.choice.kind == OutputKind::kOverClip && endsWithClip)
    for (const std::string& line : trackSession->TitlesNotShownWhole(framesAsked)) warnings.Add(line);
  if (!args.quiet) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "vesparo-render: "
              << Summary(plan, *source, session.get(), seconds, warnings.Count(),
                         plan.choice.kind == OutputKind::kOverClip ? &framesWritten : nullptr)
              << "\n";
  }
  return {};
}

}  // namespace

int RunRenderTool(int argc, const char* const* argv) {
  ToolArguments args;
  if (const std::optional<int> status = ParseToolArguments(argc, argv, &args)) return *status;
  const Status failure = Run(args);
  if (!failure) return 0;
  std::cerr << "vesparo-render: " << failure->message << "\n";
  return ExitStatusOf(failure->kind);
}

}  // namespace vesparo::render
