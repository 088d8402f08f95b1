#include "tools/vesparo-render/render_tool.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "tools/vesparo-render/clip_probe.h"
#include "tools/vesparo-render/colour_bleed.h"
#include "tools/vesparo-render/component_host.h"
#include "tools/vesparo-render/contact_sheet.h"
#include "tools/vesparo-render/font_check.h"
#include "tools/vesparo-render/interruption.h"
#include "tools/vesparo-render/output_choice.h"
#include "tools/vesparo-render/output_file.h"
#include "tools/vesparo-render/over_clip.h"
#include "tools/vesparo-render/png_frames.h"
#include "tools/vesparo-render/preview_server.h"
#include "tools/vesparo-render/progress_bar.h"
#include "tools/vesparo-render/title_session.h"
#include "tools/vesparo-render/tool_arguments.h"
#include "tools/vesparo-render/video_output.h"
#include "tools/vesparo-render/warnings.h"
#include "tools/vesparo-render/webp_animation.h"

namespace vesparo_render {

namespace {

// Far enough for 4:2:0 chroma and the encoders' blocks around an edge.
constexpr int kBleedRadius = 2;

int Fail(int status, const std::string& message) {
  std::cerr << "vesparo-render: " << message << "\n";
  return status;
}

std::filesystem::path ComponentPath(const ToolArguments& args) {
  return args.component.empty() ? ProgramDirectory() / "Vesparo.DLL" : std::filesystem::path(args.component);
}

// What a run renders, once the command line, the title file and the clip have been checked.
struct RenderPlan {
  ToolArguments args;
  OutputChoice choice;
  TitleDocument document;
  ClipInfo clip;  // with --over
  VideoEncoding encoding;  // video outputs
  int firstTitleFrame = 0;  // with --over: the clip frame where the title starts
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", seconds);
  return text;
}

// With --over: the title starts at the clip frame nearest to --start, which must be a frame of the
// clip; a title that runs past the clip's end is shown only in part.
std::optional<int> CheckTitleSpan(RenderPlan* plan, Warnings* warnings) {
  const double rate = plan->document.frameRate;
  plan->firstTitleFrame = static_cast<int>(NearestFrame(plan->args.start, rate));
  const int clipFrames = plan->clip.ExpectedFramesAt(rate);
  if (clipFrames <= 0) return std::nullopt;  // a clip of unknown length
  if (plan->firstTitleFrame >= clipFrames)
    return Fail(kExitBadInput, "--start: expected a time within the clip, from 0 to " +
                                   Seconds((clipFrames - 1) / rate) + " seconds, got " + Seconds(plan->args.start));
  const int titleFrames = TitleSession(plan->document, nullptr).FrameCount();
  const int shown = clipFrames - plan->firstTitleFrame;
  if (titleFrames > shown)
    warnings->Add("the title runs past the end of the clip (" + Seconds(plan->clip.seconds) + " seconds): " +
                  std::to_string(titleFrames - shown) + " of its " + std::to_string(titleFrames) +
                  " frames are not shown");
  return std::nullopt;
}

// A rate in frames per second as a fraction in thousandths, for ffmpeg.
std::string RateFraction(double rate) { return std::to_string(std::lround(rate * 1000.0)) + "/1000"; }

// A transparent background, asked for by the title file or --transparent, needs an output that
// holds alpha; over a clip the clip is the background.
std::optional<int> CheckTransparency(RenderPlan* plan) {
  const ToolArguments& args = plan->args;
  if (args.transparent && !args.over.empty()) return Fail(kExitBadInput, "--transparent and --over exclude each other");
  if (args.transparent) MakeTransparent(&plan->document);
  if (!args.over.empty()) plan->document.transparent = false;
  const OutputChoice& choice = plan->choice;
  if (plan->document.transparent && choice.kind == OutputKind::kVideo && !ContainerHoldsAlpha(choice.container))
    return Fail(kExitBadInput, "a transparent background needs an output with alpha: .png, a PNG pattern, .webp, "
                               ".mov (ProRes 4444) or .webm (VP9); " + choice.target.string() + " cannot hold one");
  return std::nullopt;
}

// Checks everything about the input before anything is loaded or written: the output asked for,
// the title file, that the output can be created, and the clip. An exit status when the run ends here.
std::optional<int> PlanRender(const ToolArguments& args, RenderPlan* plan, Warnings* warnings) {
  plan->args = args;
  std::string error;
  if (!ChooseOutput(args, &plan->choice, &error)) return Fail(kExitBadInput, error);
  try {
    plan->document = ReadTitleFile(args.titleFile);
  } catch (const TitleFileError& failure) {
    return Fail(kExitBadInput, failure.what());
  }
  if (const std::optional<int> status = CheckTransparency(plan)) return status;
  if (!plan->choice.container.empty() &&
      !ChooseVideoEncoding(plan->choice.container, args.codec, args.crf, args.quality, args.preset,
                           plan->document.transparent, &plan->encoding, &error))
    return Fail(kExitBadInput, error);
  CheckFonts(plan->document.text, warnings);
  {
    OutputFile probe(FirstOutputFile(plan->choice));
    if (!probe.Open()) return Fail(kExitFailure, probe.Error());
  }
  if (plan->choice.kind == OutputKind::kOverClip) {
    // The clip's size and rate, unless the title file sets them.
    if (!ProbeClip(args.ffprobe, args.over, &plan->clip, &error)) return Fail(kExitFailure, error);
    TitleDocument& document = plan->document;
    if (!document.frameSizeGiven) {
      document.frameWidth = plan->clip.width;
      document.frameHeight = plan->clip.height;
    }
    if (!document.frameRateGiven) document.frameRate = plan->clip.Rate();
    if (const std::optional<int> status = CheckTitleSpan(plan, warnings)) return status;
  }
  if (args.at) {
    const TitleSession timeline(plan->document, nullptr);
    if (!timeline.FrameAt(*args.at))
      return Fail(kExitBadInput, "--at: expected " + timeline.TimeRange() + ", got " + Seconds(*args.at));
  }
  return std::nullopt;
}

bool DrawOverClip(const RenderPlan& plan, TitleSession& session, const ProgressReport& progress, std::string* error) {
  const ClipInfo& clip = plan.clip;
  OverClipJob job;
  job.ffmpeg = plan.args.ffmpeg;
  job.clip = plan.args.over;
  job.width = session.Width();
  job.height = session.Height();
  job.scale = job.width != clip.width || job.height != clip.height;
  job.rate = plan.document.frameRateGiven ? RateFraction(plan.document.frameRate) : clip.RateText();
  job.container = plan.choice.container;
  job.audioCodec = clip.audioCodec;
  job.firstTitleFrame = plan.firstTitleFrame;
  job.encoding = plan.encoding;
  job.colours = clip.colours;
  job.titleFrames = session.FrameCount();
  job.expectedFrames = clip.ExpectedFramesAt(session.FrameRate());
  const TitleOverlay overlay = [&](int index, const std::vector<std::uint8_t>& under, std::string* why) {
    return session.RenderFrameOver(index, under, why);
  };
  const StopCheck stop = [] { return std::string(Interrupted() ? "interrupted" : ""); };
  return WriteOverClip(plan.choice.target, job, overlay, stop, progress, error);
}

// Renders the chosen output; lossyFrames are the frames for WebP and video.
bool RenderOutput(const RenderPlan& plan, TitleSession& session, const FrameSource& frames,
                  const FrameSource& lossyFrames, const ProgressReport& progress, std::string* error) {
  const OutputChoice& choice = plan.choice;
  const int width = session.Width(), height = session.Height();
  switch (choice.kind) {
    case OutputKind::kOverClip:
      return DrawOverClip(plan, session, progress, error);
    case OutputKind::kFrameSeries:
      return WriteFrameSeries(*choice.pattern, session.FrameCount(), width, height, frames, progress, error);
    case OutputKind::kVideo:
      return WriteVideo(choice.target, choice.container, plan.args.ffmpeg, session.FrameCount(), session.FrameRate(),
                        width, height, plan.document.transparent, lossyFrames, progress, error, plan.encoding);
    case OutputKind::kAnimatedWebp:
      return WriteAnimatedWebp(choice.target, session.FrameCount(), session.FrameRate(), width, height, lossyFrames,
                               progress, error);
    case OutputKind::kSheetByEffect:
      return WriteContactSheet(choice.target, choice.columns, session.EffectCount(), plan.args.sheetCellWidth,
                               session.FramesByEffect(choice.columns), width, height, frames, progress, error);
    case OutputKind::kContactSheet:
      return WriteContactSheet(choice.target, choice.columns, choice.rows, plan.args.sheetCellWidth,
                               session.FrameCount(), width, height, frames, progress, error);
    case OutputKind::kFrame: {
      const int index = plan.args.at ? session.FrameAt(*plan.args.at).value_or(0) : session.FrameCount() / 2;
      const std::vector<std::uint8_t>* rgba = frames(index, error);
      return rgba != nullptr && WritePngFrame(choice.target, width, height, *rgba, error);
    }
  }
  return false;
}

// "wrote out.mp4: 90 frames of 1280 x 720 at 30 fps in 2.4 s, 1 warning".
std::string Summary(const RenderPlan& plan, const TitleSession& session, double seconds, int warnings) {
  const OutputChoice& choice = plan.choice;
  std::string what = choice.target.string();
  int frames = session.FrameCount();
  switch (choice.kind) {
    case OutputKind::kFrame:
    case OutputKind::kContactSheet:
    case OutputKind::kSheetByEffect:
      frames = choice.kind == OutputKind::kFrame           ? 1
               : choice.kind == OutputKind::kContactSheet ? choice.columns * choice.rows
                                                          : choice.columns * session.EffectCount();
      break;
    case OutputKind::kFrameSeries:
      what = choice.pattern->Name(0) + " to " + choice.pattern->Name(frames - 1);
      break;
    case OutputKind::kOverClip:
      frames = plan.clip.ExpectedFramesAt(session.FrameRate());
      break;
    case OutputKind::kAnimatedWebp:
    case OutputKind::kVideo:
      break;
  }
  char text[96];
  std::snprintf(text, sizeof text, ": %d frame%s of %d x %d at %.6g fps in %.1f s", frames, frames == 1 ? "" : "s",
                session.Width(), session.Height(), session.FrameRate(), seconds);
  return "wrote " + what + text +
         (warnings > 0 ? ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") : "");
}

}  // namespace

int RunRenderTool(int argc, const char* const* argv) {
  ToolArguments args;
  if (const std::optional<int> status = ParseToolArguments(argc, argv, &args)) return *status;
  if (args.serve) {
    if (!args.serveConflict.empty()) return Fail(kExitBadInput, "--serve and " + args.serveConflict + " exclude each other");
    return ServePreview(args.titleFile, ComponentPath(args), args.port);
  }
  if (args.portGiven) return Fail(kExitBadInput, "--port applies to --serve");
  const auto started = std::chrono::steady_clock::now();
  // From here on an interruption ends the run with 130, before the output too.
  const InterruptionGuard interruptions;
  Warnings warnings;
  RenderPlan plan;
  if (const std::optional<int> status = PlanRender(args, &plan, &warnings)) return *status;

  std::string error;
  ComponentHost host;
  if (!host.Load(ComponentPath(args), &error)) return Fail(kExitFailure, error);
  TitleSession session(plan.document, host.Vesparo());
  if (Interrupted()) return Fail(kExitInterrupted, "interrupted");
  if (!session.Prepare(&error, &warnings)) return Fail(session.BadInput() ? kExitBadInput : kExitFailure, error);
  if (args.strict && warnings.Count() > 0)
    return Fail(kExitBadInput, "--strict: " + std::to_string(warnings.Count()) +
                                   (warnings.Count() == 1 ? " warning" : " warnings") + ", nothing written");

  ProgressBar bar(!args.quiet);
  const ProgressReport progress = [&](int done, int total) { bar.Update(done, total); };
  const FrameSource frames = [&](int index, std::string* why) -> const std::vector<std::uint8_t>* {
    if (Interrupted()) {
      *why = "interrupted";
      return nullptr;
    }
    return session.RenderFrame(index, why);
  };
  // A transparent title in a lossy format (WebP, video): empty pixels take their drawn neighbours'
  // colour, so that the encoder does not darken the edges.
  std::vector<std::uint8_t> bled;
  const FrameSource bledFrames = [&](int index, std::string* why) -> const std::vector<std::uint8_t>* {
    const std::vector<std::uint8_t>* rgba = frames(index, why);
    if (rgba == nullptr) return nullptr;
    bled = *rgba;
    BleedColourIntoTransparency(&bled, session.Width(), session.Height(), kBleedRadius);
    return &bled;
  };
  if (Interrupted()) return Fail(kExitInterrupted, "interrupted");
  const bool rendered =
      RenderOutput(plan, session, frames, plan.document.transparent ? bledFrames : frames, progress, &error);
  bar.Finish();
  if (!rendered)
    return Interrupted() ? Fail(kExitInterrupted, "interrupted") : Fail(kExitFailure, error);
  if (!args.quiet) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "vesparo-render: " << Summary(plan, session, seconds, warnings.Count()) << "\n";
  }
  return 0;
}

}  // namespace vesparo_render
