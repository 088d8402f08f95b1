#include "tools/vesparo-render/render_tool.h"

#include <cmath>
#include <iostream>

#include "tools/vesparo-render/clip_probe.h"
#include "tools/vesparo-render/component_host.h"
#include "tools/vesparo-render/contact_sheet.h"
#include "tools/vesparo-render/interruption.h"
#include "tools/vesparo-render/output_choice.h"
#include "tools/vesparo-render/output_file.h"
#include "tools/vesparo-render/over_clip.h"
#include "tools/vesparo-render/png_frames.h"
#include "tools/vesparo-render/progress_bar.h"
#include "tools/vesparo-render/title_session.h"
#include "tools/vesparo-render/tool_arguments.h"
#include "tools/vesparo-render/video_output.h"
#include "tools/vesparo-render/webp_animation.h"

namespace vesparo_render {

namespace {

int Fail(int status, const std::string& message) {
  std::cerr << "vesparo-render: " << message << "\n";
  return status;
}

// What a run renders, once the command line, the title file and the clip have been checked.
struct RenderPlan {
  ToolArguments args;
  OutputChoice choice;
  TitleDocument document;
  ClipInfo clip;  // with --over
};

// A rate in frames per second as a fraction in thousandths, for ffmpeg.
std::string RateFraction(double rate) { return std::to_string(std::lround(rate * 1000.0)) + "/1000"; }

// Checks everything about the input before anything is loaded or written: the output asked for,
// the title file, that the output can be created, and the clip. An exit status when the run ends here.
std::optional<int> PlanRender(const ToolArguments& args, RenderPlan* plan) {
  plan->args = args;
  std::string error;
  if (!ChooseOutput(args, &plan->choice, &error)) return Fail(kExitBadInput, error);
  try {
    plan->document = ReadTitleFile(args.titleFile);
  } catch (const TitleFileError& failure) {
    return Fail(kExitBadInput, failure.what());
  }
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
  job.firstTitleFrame = static_cast<int>(std::lround(plan.args.start * session.FrameRate()));
  job.titleFrames = session.FrameCount();
  job.expectedFrames = clip.ExpectedFramesAt(session.FrameRate());
  const TitleOverlay overlay = [&](int index, const std::vector<std::uint8_t>& under, std::string* why) {
    return session.RenderFrameOver(index, under, why);
  };
  const StopCheck stop = [] { return std::string(Interrupted() ? "interrupted" : ""); };
  return WriteOverClip(plan.choice.target, job, overlay, stop, progress, error);
}

// Renders the chosen output.
bool RenderOutput(const RenderPlan& plan, TitleSession& session, const FrameSource& frames,
                  const ProgressReport& progress, std::string* error) {
  const OutputChoice& choice = plan.choice;
  const int width = session.Width(), height = session.Height();
  switch (choice.kind) {
    case OutputKind::kOverClip:
      return DrawOverClip(plan, session, progress, error);
    case OutputKind::kFrameSeries:
      return WriteFrameSeries(*choice.pattern, session.FrameCount(), width, height, frames, progress, error);
    case OutputKind::kVideo:
      return WriteVideo(choice.target, choice.container, plan.args.ffmpeg, session.FrameCount(), session.FrameRate(),
                        width, height, frames, progress, error);
    case OutputKind::kAnimatedWebp:
      return WriteAnimatedWebp(choice.target, session.FrameCount(), session.FrameRate(), width, height, frames,
                               progress, error);
    case OutputKind::kSheetByEffect:
      return WriteContactSheet(choice.target, choice.columns, session.EffectCount(), plan.args.sheetCellWidth,
                               session.FramesByEffect(choice.columns), width, height, frames, progress, error);
    case OutputKind::kContactSheet:
      return WriteContactSheet(choice.target, choice.columns, choice.rows, plan.args.sheetCellWidth,
                               session.FrameCount(), width, height, frames, progress, error);
    case OutputKind::kFrame: {
      const int index = plan.args.at ? session.FrameAt(*plan.args.at) : session.FrameCount() / 2;
      const std::vector<std::uint8_t>* rgba = frames(index, error);
      return rgba != nullptr && WritePngFrame(choice.target, width, height, *rgba, error);
    }
  }
  return false;
}

}  // namespace

int RunRenderTool(int argc, const char* const* argv) {
  ToolArguments args;
  if (const std::optional<int> status = ParseToolArguments(argc, argv, &args)) return *status;
  RenderPlan plan;
  if (const std::optional<int> status = PlanRender(args, &plan)) return *status;

  std::string error;
  ComponentHost host;
  const std::filesystem::path component =
      args.component.empty() ? ProgramDirectory() / "Vesparo.DLL" : std::filesystem::path(args.component);
  if (!host.Load(component, &error)) return Fail(kExitFailure, error);
  TitleSession session(plan.document, host.Vesparo());
  if (!session.Prepare(&error)) return Fail(kExitFailure, error);

  ProgressBar bar(!args.quiet);
  const ProgressReport progress = [&](int done, int total) { bar.Update(done, total); };
  const FrameSource frames = [&](int index, std::string* why) -> const std::vector<std::uint8_t>* {
    if (Interrupted()) {
      *why = "interrupted";
      return nullptr;
    }
    return session.RenderFrame(index, why);
  };
  const InterruptionGuard interruptions;
  if (!RenderOutput(plan, session, frames, progress, &error))
    return Interrupted() ? Fail(kExitInterrupted, "interrupted") : Fail(kExitFailure, error);
  return 0;
}

}  // namespace vesparo_render
