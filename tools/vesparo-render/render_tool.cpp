#include "tools/vesparo-render/render_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "tools/vesparo-render/clip_probe.h"
#include "tools/vesparo-render/colour_bleed.h"
#include "tools/vesparo-render/component_host.h"
#include "tools/vesparo-render/contact_sheet.h"
#include "tools/vesparo-render/png_frames.h"
#include "tools/vesparo-render/webp_animation.h"
#include "tools/vesparo-render/output_file.h"
#include "tools/vesparo-render/over_clip.h"
#include "tools/vesparo-render/preview_server.h"
#include "tools/vesparo-render/progress_bar.h"
#include "tools/vesparo-render/title_session.h"
#include "tools/vesparo-render/track_frames.h"
#include "tools/vesparo-render/video_output.h"

namespace vesparo_render {

namespace {

// Set by SIGINT or SIGTERM; the frame loop then stops and every temporary file is removed on the
// way out, as for any other failure.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void NoteInterruption(int) { g_interrupted = 1; }

// Far enough for 4:2:0 chroma and the encoders' blocks around an edge.
constexpr int kBleedRadius = 2;

struct Arguments {
  std::string titleFile;
  std::string output = "out.png";
  std::string component;
  std::optional<double> at;
  std::string sheet;
  int sheetByEffect = 0;
  std::string ffmpeg = "ffmpeg";
  std::string ffprobe = "ffprobe";
  std::string over;
  std::string subtitles;
  std::string style;
  double start = 0.0;
  int sheetCellWidth = 320;
  bool quiet = false;
  bool transparent = false;
  bool serve = false;
  int port = kDefaultPreviewPort;
};

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

int Fail(int status, const std::string& message) {
  std::cerr << "vesparo-render: " << message << "\n";
  return status;
}

// "COLSxROWS" with each from 1 to 32.
bool ParseSheet(const std::string& text, int* columns, int* rows) {
  int c = 0, r = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &c, &x, &r, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (c < 1 || c > 32 || r < 1 || r > 32) return false;
  *columns = c;
  *rows = r;
  return true;
}

// A rate in frames per second as a fraction in thousandths, for ffmpeg.
std::string RateFraction(double rate) { return std::to_string(std::lround(rate * 1000.0)) + "/1000"; }

}  // namespace

int RunRenderTool(int argc, const char* const* argv) {
  Arguments args;
  CLI::App app{"Renders a title file through Vesparo.DLL into PNG frames, a contact sheet, an animated WebP or a "
                "video, or draws it over a clip."};
  app.add_option("title", args.titleFile, "the title file or track file (JSON)");
  app.add_option("-o,--output", args.output,
                 "out.png (one frame, or a contact sheet with --sheet), frames/%04d.png, or out.webp");
  app.add_option("--component", args.component, "Vesparo.DLL to load (default: beside this program)");
  app.add_option("--at", args.at, "the time in seconds of a single PNG frame (default: the middle)");
  app.add_option("--sheet", args.sheet, "a contact sheet of COLSxROWS evenly spaced frames");
  app.add_option("--sheet-by-effect", args.sheetByEffect,
                 "a contact sheet with one row of this many frames per effect of the title file")
      ->check(CLI::Range(1, 32));
  app.add_option("--sheet-cell-width", args.sheetCellWidth, "largest width of a contact sheet cell")
      ->check(CLI::Range(16, 8192));
  app.add_option("--ffmpeg", args.ffmpeg, "the ffmpeg program for video outputs (default: ffmpeg on PATH)");
  app.add_option("--ffprobe", args.ffprobe, "the ffprobe program for --over (default: ffprobe on PATH)");
  app.add_option("--over", args.over, "a clip to draw the title over, into a video output at the clip's size and rate");
  app.add_option("--start", args.start, "with --over: where in the clip the title starts, in seconds (default 0)")
      ->check(CLI::Range(0.0, 86400.0));
  app.add_option("--subtitles", args.subtitles, "an .srt or .vtt file: every cue a title in the --style")
      ->excludes("title");
  app.add_option("--style", args.style, "with --subtitles: a title file whose look every cue takes");
  app.add_flag("--transparent", args.transparent,
               "no background: frames keep their alpha (PNG, WebP, .mov as ProRes 4444, .webm as VP9)");
  app.add_flag("-q,--quiet", args.quiet, "no progress bar");
  app.add_flag("--serve", args.serve, "a live preview page of the title file on http://127.0.0.1 instead of an output");
  app.add_option("--port", args.port, "with --serve: the port (default 8765; 0 for any free one)")
      ->check(CLI::Range(0, 65535));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kExitBadInput;
  }
  const std::filesystem::path component =
      args.component.empty() ? ProgramDirectory() / "Vesparo.DLL" : std::filesystem::path(args.component);
  if (args.serve) {
    for (const char* output :
         {"--output", "--at", "--sheet", "--sheet-by-effect", "--over", "--start", "--transparent", "--subtitles",
          "--style"})
      if (app.count(output) != 0) return Fail(kExitBadInput, std::string("--serve and ") + output + " exclude each other");
    if (args.titleFile.empty()) return Fail(kExitBadInput, "--serve needs a title file");
    return ServePreview(args.titleFile, component, args.port);
  }
  if (app.count("--port") != 0) return Fail(kExitBadInput, "--port applies to --serve");

  // Everything about the input is checked before anything is loaded or written.
  if (args.titleFile.empty() == args.subtitles.empty())
    return Fail(kExitBadInput, "expected a title file, a track file or --subtitles FILE --style TITLE.json");
  if (args.subtitles.empty() != args.style.empty()) return Fail(kExitBadInput, "--subtitles and --style go together");
  // One title file, or a track of titles (from a track file or from subtitles).
  TitleDocument document;
  std::optional<TitleTrack> track;
  try {
    if (!args.subtitles.empty()) {
      const Subtitles subtitles = ReadSubtitleFile(args.subtitles);
      track = TrackFromSubtitles(subtitles, ReadSubtitleStyle(args.style));
    } else if (IsTrackFile(args.titleFile)) {
      track = ReadTrackFile(args.titleFile);
    } else {
      document = ReadTitleFile(args.titleFile);
    }
  } catch (const TitleFileError& error) {
    return Fail(kExitBadInput, error.what());
  }
  if (track) {
    for (const std::string& warning : track->warnings) std::cerr << "vesparo-render: warning: " << warning << "\n";
    if (args.sheetByEffect != 0) return Fail(kExitBadInput, "--sheet-by-effect applies to a title file, not a track");
  }
  const std::filesystem::path output = args.output;
  const std::string extension = LowerExtension(output);
  const bool pattern = FramePattern::LooksLikePattern(output.filename().string());
  std::optional<FramePattern> framePattern;
  if (pattern) {
    framePattern = FramePattern::Parse(args.output);
    if (!framePattern) return Fail(kExitBadInput, "--output: a pattern takes one %d or %0Nd field: " + args.output);
  }
  int columns = 0, rows = 0;
  if (!args.sheet.empty() && !ParseSheet(args.sheet, &columns, &rows))
    return Fail(kExitBadInput, "--sheet: expected COLSxROWS, each 1 to 32: " + args.sheet);
  if (args.sheetByEffect != 0) {
    if (!args.sheet.empty()) return Fail(kExitBadInput, "--sheet and --sheet-by-effect exclude each other");
    args.sheet = "by effect";
  }
  const std::optional<std::string> container = pattern ? std::nullopt : VideoContainer(extension);
  if (extension != ".png" && extension != ".webp" && !container)
    return Fail(kExitBadInput,
                "--output: expected .png, .webp, .mp4, .mkv, .mov, .webm or a PNG pattern such as frames/%04d.png");
  if ((args.at || !args.sheet.empty()) && (pattern || extension != ".png"))
    return Fail(kExitBadInput, "--at and --sheet apply to a single .png output");
  if (args.at && !args.sheet.empty()) return Fail(kExitBadInput, "--at and --sheet exclude each other");
  if (!args.over.empty() && !container)
    return Fail(kExitBadInput, "--over needs a video output (.mp4, .mkv, .mov or .webm)");
  if (args.over.empty() && args.start != 0.0) return Fail(kExitBadInput, "--start applies to --over");
  if (args.transparent && !args.over.empty()) return Fail(kExitBadInput, "--transparent and --over exclude each other");
  if (args.transparent) {
    if (track)
      MakeTransparent(&*track);
    else
      MakeTransparent(&document);
  }
  // Over a clip the clip is the background; otherwise a transparent one needs an output with alpha.
  if (!args.over.empty()) document.transparent = false;
  if (!args.over.empty() && track) track->transparent = false;
  const bool transparent = track ? track->transparent : document.transparent;
  if (transparent && container && !ContainerHoldsAlpha(*container))
    return Fail(kExitBadInput, "a transparent background needs an output with alpha: .png, a PNG pattern, .webp, "
                               ".mov (ProRes 4444) or .webm (VP9); " + output.string() + " cannot hold one");

  // An output that cannot be created fails now, before any rendering.
  std::string error;
  {
    OutputFile probe(pattern ? std::filesystem::path(framePattern->Name(0)) : output);
    if (!probe.Open()) return Fail(kExitFailure, probe.Error());
  }
  // The clip's size and rate, unless the title file sets them.
  ClipInfo clip;
  if (!args.over.empty()) {
    if (!ProbeClip(args.ffprobe, args.over, &clip, &error)) return Fail(kExitFailure, error);
    if (track) {
      track->SetFrame(track->frameSizeGiven ? track->frameWidth : clip.width,
                      track->frameSizeGiven ? track->frameHeight : clip.height,
                      track->frameRateGiven ? track->frameRate : clip.Rate());
    } else {
      if (!document.frameSizeGiven) {
        document.frameWidth = clip.width;
        document.frameHeight = clip.height;
      }
      if (!document.frameRateGiven) document.frameRate = clip.Rate();
    }
  }

  ComponentHost host;
  if (!host.Load(component, &error)) return Fail(kExitFailure, error);
  std::unique_ptr<TitleSession> session;
  std::unique_ptr<TrackFrames> trackFrames;
  TitleFrames* source = nullptr;
  const bool rateGiven = track ? track->frameRateGiven : document.frameRateGiven;
  if (track) {
    trackFrames = std::make_unique<TrackFrames>(
        std::move(*track), [&](ComPtr<IVesparo>* object, std::string* why) { return host.CreateObject(object, why); });
    source = trackFrames.get();
  } else {
    session = std::make_unique<TitleSession>(document, host.Vesparo());
    if (!session->Prepare(&error)) return Fail(kExitFailure, error);
    source = session.get();
  }
  int framesAsked = 0;  // over a clip: how far it reached into the track

  ProgressBar bar(!args.quiet);
  const ProgressReport progress = [&](int done, int total) { bar.Update(done, total); };
  const FrameSource frames = [&](int index, std::string* why) -> const std::vector<std::uint8_t>* {
    if (g_interrupted != 0) {
      *why = "interrupted";
      return nullptr;
    }
    return source->RenderFrame(index, why);
  };
  // A transparent title in a lossy format (WebP, video): empty pixels take their drawn neighbours'
  // colour, so that the encoder does not darken the edges.
  std::vector<std::uint8_t> bled;
  const FrameSource bledFrames = [&](int index, std::string* why) -> const std::vector<std::uint8_t>* {
    const std::vector<std::uint8_t>* rgba = frames(index, why);
    if (rgba == nullptr) return nullptr;
    bled = *rgba;
    BleedColourIntoTransparency(&bled, source->Width(), source->Height(), kBleedRadius);
    return &bled;
  };
  const FrameSource& lossyFrames = transparent ? bledFrames : frames;
  g_interrupted = 0;
  std::signal(SIGINT, NoteInterruption);
  std::signal(SIGTERM, NoteInterruption);
  const int width = source->Width(), height = source->Height();
  bool ok = false;
  if (!args.over.empty()) {
    OverClipJob job;
    job.ffmpeg = args.ffmpeg;
    job.clip = args.over;
    job.width = width;
    job.height = height;
    job.scale = width != clip.width || height != clip.height;
    job.rate = rateGiven ? RateFraction(source->FrameRate()) : clip.RateText();
    job.container = *container;
    job.audioCodec = clip.audioCodec;
    job.firstTitleFrame = static_cast<int>(std::lround(args.start * source->FrameRate()));
    job.titleFrames = source->FrameCount();
    job.expectedFrames = clip.ExpectedFramesAt(source->FrameRate());
    const TitleOverlay overlay = [&](int index, const std::vector<std::uint8_t>& under, std::string* why) {
      framesAsked = std::max(framesAsked, index + 1);
      return source->RenderFrameOver(index, under, why);
    };
    const StopCheck stop = [&]() { return std::string(g_interrupted != 0 ? "interrupted" : ""); };
    ok = WriteOverClip(output, job, overlay, stop, progress, &error);
  } else if (pattern) {
    ok = WriteFrameSeries(*framePattern, source->FrameCount(), width, height, frames, progress, &error);
  } else if (container) {
    ok = WriteVideo(output, *container, args.ffmpeg, source->FrameCount(), source->FrameRate(), width, height,
                    transparent, lossyFrames, progress, &error);
  } else if (extension == ".webp") {
    ok = WriteAnimatedWebp(output, source->FrameCount(), source->FrameRate(), width, height, lossyFrames, progress,
                           &error);
  } else if (args.sheetByEffect != 0) {
    ok = WriteContactSheet(output, args.sheetByEffect, session->EffectCount(), args.sheetCellWidth,
                           session->FramesByEffect(args.sheetByEffect), width, height, frames, progress, &error);
  } else if (!args.sheet.empty()) {
    ok = WriteContactSheet(output, columns, rows, args.sheetCellWidth, source->FrameCount(), width, height, frames,
                           progress, &error);
  } else {
    const int index = args.at ? source->FrameAt(*args.at) : source->FrameCount() / 2;
    const std::vector<std::uint8_t>* rgba = frames(index, &error);
    ok = rgba != nullptr && WritePngFrame(output, width, height, *rgba, &error);
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  if (!ok) return Fail(g_interrupted != 0 ? kExitInterrupted : kExitFailure, error);
  // Titles past the end of the clip are named rather than lost unseen.
  if (trackFrames && !args.over.empty())
    for (const std::string& line : trackFrames->TitlesNotShownWhole(framesAsked))
      std::cerr << "vesparo-render: warning: " << line << "\n";
  return 0;
}

}  // namespace vesparo_render
