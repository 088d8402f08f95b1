#include "tools/vesparo-render/render_tool.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>

#include "tools/media/clip_probe.h"
#include "tools/outputs/colour_bleed.h"
#include "tools/outputs/output_file.h"
#include "tools/outputs/over_clip.h"
#include "tools/outputs/video_output.h"
#include "tools/preview/preview_server.h"
#include "tools/title/component_host.h"
#include "tools/title/files/subtitles/subtitle_file.h"
#include "tools/title/files/track_file.h"
#include "tools/title/font_check.h"
#include "tools/title/title_session.h"
#include "tools/title/track_session.h"
#include "tools/title/warnings.h"
#include "tools/vesparo-render/interruption.h"
#include "tools/vesparo-render/output_choice.h"
#include "tools/vesparo-render/progress_bar.h"
#include "tools/vesparo-render/tool_arguments.h"

namespace vesparo::render {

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

// What a run renders, once the command line, the title file or track and the clip have been checked.
struct RenderPlan {
  ToolArguments args;
  OutputChoice choice;
  TitleDocument document;           // a title file, unless track
  std::optional<TitleTrack> track;  // a track file, or subtitles with their style
  ClipInfo clip;                    // with --over
  VideoEncoding encoding;           // video outputs
  int firstTitleFrame = 0;          // with --over: the clip frame where the title starts

  bool Transparent() const { return track ? track->transparent : document.transparent; }
  bool FrameRateGiven() const { return track ? track->frameRateGiven : document.frameRateGiven; }
  double FrameRate() const { return track ? track->frameRate : document.frameRate; }
};

// The frames of the plan's title or track, timed but drawing nothing (no component behind them).
std::unique_ptr<DrawnTitle> Timeline(const RenderPlan& plan) {
  if (plan.track) return std::make_unique<TrackSession>(*plan.track, nullptr);
  return std::make_unique<TitleSession>(plan.document, nullptr);
}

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
std::optional<int> CheckTitleSpan(RenderPlan* plan, Warnings* warnings) {
  const double rate = plan->FrameRate();
  plan->firstTitleFrame = static_cast<int>(NearestFrame(plan->args.start, rate));
  const int clipFrames = plan->clip.ExpectedFramesAt(rate);
  if (clipFrames <= 0) return std::nullopt;  // a clip of unknown length
  if (plan->firstTitleFrame >= clipFrames)
    return Fail(kExitBadInput, "--start: expected a time within the clip, from 0 to " +
                                   Seconds((clipFrames - 1) / rate) + " seconds, got " + Seconds(plan->args.start));
  if (plan->track) return std::nullopt;
  const int titleFrames = TitleSession(plan->document, nullptr).FrameCount();
  const int shown = clipFrames - plan->firstTitleFrame;
  if (titleFrames > shown)
    warnings->Add("the title runs past the end of the clip (" + Seconds(plan->clip.seconds) +
                  " seconds): " + std::to_string(titleFrames - shown) + " of its " + std::to_string(titleFrames) +
                  " frames are not shown");
  return std::nullopt;
}

// A rate in frames per second as a fraction in thousandths, for ffmpeg.
std::string RateFraction(double rate) { return std::to_string(std::lround(rate * 1000.0)) + "/1000"; }

// A transparent background, asked for by the title or track file or --transparent, needs an output
// that holds alpha; over a clip the clip is the background.
std::optional<int> CheckTransparency(RenderPlan* plan) {
  const ToolArguments& args = plan->args;
  if (args.transparent && !args.over.empty()) return Fail(kExitBadInput, "--transparent and --over exclude each other");
  if (args.transparent) {
    if (plan->track)
      MakeTransparent(&*plan->track);
    else
      MakeTransparent(&plan->document);
  }
  if (!args.over.empty()) {
    plan->document.transparent = false;
    if (plan->track) plan->track->transparent = false;
  }
  const OutputChoice& choice = plan->choice;
  if (plan->Transparent() && choice.kind == OutputKind::kVideo && !ContainerHoldsAlpha(choice.container))
    return Fail(kExitBadInput,
                "a transparent background needs an output with alpha: .png, a PNG pattern, .webp, "
                ".mov (ProRes 4444) or .webm (VP9); " +
                    choice.target.string() + " cannot hold one");
  return std::nullopt;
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

// One title file, or a track of titles from a track file or from subtitles with their style.
std::optional<int> ReadTitles(const ToolArguments& args, RenderPlan* plan, Warnings* warnings) {
  try {
    if (!args.subtitles.empty()) {
      const Result<Subtitles> subtitles = ReadSubtitleFile(args.subtitles);
      if (!subtitles) return Fail(ExitStatusOf(subtitles.Error().kind), subtitles.Error().message);
      plan->track = TrackFromSubtitles(*subtitles, ReadSubtitleStyle(args.style));
    } else if (IsTrackFile(args.titleFile)) {
      plan->track = ReadTrackFile(args.titleFile);
    } else {
      plan->document = ReadTitleFile(args.titleFile);
    }
  } catch (const TitleFileError& failure) {
    return Fail(kExitBadInput, failure.what());
  }
  if (plan->track) {
    for (const std::string& warning : plan->track->warnings) warnings->Add(warning);
    if (plan->choice.kind == OutputKind::kSheetByEffect)
      return Fail(kExitBadInput, "--sheet-by-effect applies to a title file, not a track");
  }
  return std::nullopt;
}

// Checks everything about the input before anything is loaded or written: the output asked for,
// the title file or track, that the output can be created, and the clip. An exit status when the
// run ends here.
std::optional<int> PlanRender(const ToolArguments& args, RenderPlan* plan, Warnings* warnings) {
  plan->args = args;
  if (args.titleFile.empty() == args.subtitles.empty())
    return Fail(kExitBadInput, "expected a title file, a track file or --subtitles FILE --style TITLE.json");
  if (args.subtitles.empty() != args.style.empty()) return Fail(kExitBadInput, "--subtitles and --style go together");
  std::string error;
  if (const Status refused = ChooseOutput(args, &plan->choice)) return Fail(kExitBadInput, refused->message);
  if (const std::optional<int> status = ReadTitles(args, plan, warnings)) return status;
  if (const std::optional<int> status = CheckTransparency(plan)) return status;
  if (!plan->choice.container.empty() &&
      !ChooseVideoEncoding(plan->choice.container, args.codec, args.crf, args.quality, args.preset, plan->Transparent(),
                           &plan->encoding, &error))
    return Fail(kExitBadInput, error);
  if (plan->track)
    CheckTrackFonts(*plan->track, warnings);
  else
    CheckFonts(plan->document.text, warnings);
  {
    OutputFile probe(FirstOutputFile(plan->choice));
    if (!probe.Open()) return Fail(kExitFailure, probe.Error());
  }
  if (plan->choice.kind == OutputKind::kOverClip) {
    // The clip's size and rate, unless the title or track file sets them.
    if (!ProbeClip(args.ffprobe, args.over, &plan->clip, &error)) return Fail(kExitFailure, error);
    const ClipInfo& clip = plan->clip;
    if (plan->track) {
      TitleTrack& track = *plan->track;
      track.SetFrame(track.frameSizeGiven ? track.frameWidth : clip.width,
                     track.frameSizeGiven ? track.frameHeight : clip.height,
                     track.frameRateGiven ? track.frameRate : clip.Rate());
    } else {
      TitleDocument& document = plan->document;
      if (!document.frameSizeGiven) {
        document.frameWidth = clip.width;
        document.frameHeight = clip.height;
      }
      if (!document.frameRateGiven) document.frameRate = clip.Rate();
    }
    if (const std::optional<int> status = CheckTitleSpan(plan, warnings)) return status;
  }
  if (args.at) {
    const std::unique_ptr<DrawnTitle> timeline = Timeline(*plan);
    if (!timeline->FrameAt(*args.at))
      return Fail(kExitBadInput, "--at: expected " + timeline->TimeRange() + ", got " + Seconds(*args.at));
  }
  return std::nullopt;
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
                    const ProgressReport& progress) {
  OutputJob job = JobOf(plan, source, session);
  job.frames = frames;
  job.lossyFrames = lossyFrames;
  job.overlay = overlay;
  job.progress = progress;
  return WriteChosenOutput(job);
}

// "wrote out.mp4: 90 frames of 1280 x 720 at 30 fps in 2.4 s, 1 warning".
std::string Summary(const RenderPlan& plan, const DrawnTitle& source, const TitleSession* session, double seconds,
                    int warnings) {
  const WrittenOutput written = DescribeWritten(JobOf(plan, source, session));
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
  const std::vector<std::uint8_t>* RenderFrame(int index, std::string* error) override {
    return Checked(m_source.RenderFrame(index, error), error);
  }
  const std::vector<std::uint8_t>* RenderFrameOver(int index, const std::vector<std::uint8_t>& under,
                                                   std::string* error) override {
    return Checked(m_source.RenderFrameOver(index, under, error), error);
  }

  bool Refused() const { return m_refused; }

 private:
  const std::vector<std::uint8_t>* Checked(const std::vector<std::uint8_t>* rgba, std::string* error) {
    if (rgba == nullptr || !m_strict || m_warnings.Count() == 0) return rgba;
    m_refused = true;
    *error = StrictRefusal(m_warnings);
    return nullptr;
  }

  DrawnTitle& m_source;
  const Warnings& m_warnings;
  bool m_strict = false;
  bool m_refused = false;
};

}  // namespace

int RunRenderTool(int argc, const char* const* argv) {
  ToolArguments args;
  if (const std::optional<int> status = ParseToolArguments(argc, argv, &args)) return *status;
  if (args.serve) {
    if (!args.serveConflict.empty())
      return Fail(kExitBadInput, "--serve and " + args.serveConflict + " exclude each other");
    if (args.titleFile.empty()) return Fail(kExitBadInput, "--serve needs a title file");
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
  // The frames come from one title file or from a track, whose titles are prepared as they come on
  // screen (their warnings then, and a title too large is bad input then).
  std::unique_ptr<TitleSession> session;
  std::unique_ptr<TrackSession> trackSession;
  DrawnTitle* source = nullptr;
  if (plan.track) {
    trackSession = std::make_unique<TrackSession>(
        *plan.track, [&](ComPtr<IVesparo>* object, std::string* why) { return host.CreateObject(object, why); });
    trackSession->ReportTo(&warnings);
    source = trackSession.get();
  } else {
    session = std::make_unique<TitleSession>(plan.document, host.Vesparo());
    if (Interrupted()) return Fail(kExitInterrupted, "interrupted");
    if (!session->Prepare(&error, &warnings)) return Fail(session->BadInput() ? kExitBadInput : kExitFailure, error);
    source = session.get();
  }
  if (args.strict && warnings.Count() > 0) return Fail(kExitBadInput, StrictRefusal(warnings));
  StrictFrames drawn(*source, warnings, args.strict);

  ProgressBar bar(!args.quiet);
  const ProgressReport progress = [&](int done, int total) { bar.Update(done, total); };
  // A frame that failed is bad input when --strict refused it or a track's title is too large.
  const auto frameFailure = [&](std::string why) {
    const bool badInput = drawn.Refused() || (trackSession && trackSession->BadInput());
    return badInput ? Failure::BadInput(std::move(why)) : Failure::Failed(std::move(why));
  };
  const FrameSource frames = [&](int index) -> DrawnFrame {
    if (Interrupted()) return Failure::Interrupted();
    std::string why;
    const std::vector<std::uint8_t>* rgba = drawn.RenderFrame(index, &why);
    if (rgba == nullptr) return frameFailure(why);
    return rgba;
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
  const TitleOverlay overlay = [&](int index, const std::vector<std::uint8_t>& under) -> DrawnFrame {
    framesAsked = std::max(framesAsked, index + 1);
    std::string why;
    const std::vector<std::uint8_t>* rgba = drawn.RenderFrameOver(index, under, &why);
    if (rgba == nullptr) return frameFailure(why);
    return rgba;
  };
  if (Interrupted()) return Fail(kExitInterrupted, "interrupted");
  const Status failed =
      RenderOutput(plan, drawn, session.get(), frames, plan.Transparent() ? bledFrames : frames, overlay, progress);
  bar.Finish();
  if (failed) {
    if (Interrupted()) return Fail(kExitInterrupted, "interrupted");
    return Fail(ExitStatusOf(failed->kind), failed->message);
  }
  // Titles past the end of the clip are named rather than lost unseen.
  if (trackSession && plan.choice.kind == OutputKind::kOverClip)
    for (const std::string& line : trackSession->TitlesNotShownWhole(framesAsked)) warnings.Add(line);
  if (!args.quiet) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "vesparo-render: " << Summary(plan, *source, session.get(), seconds, warnings.Count()) << "\n";
  }
  return 0;
}

}  // namespace vesparo::render
