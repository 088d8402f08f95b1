/*
 * Turns the command line into a filled ToolArguments in three stages: options are bound to its
 * fields, CLI11 parses and writes through those bindings, and the parser is then asked which
 * options were given. Only what CLI11 can judge from the words themselves, such as a number's
 * range or two options that exclude each other, is refused here. Clashes with --batch and --serve
 * are recorded by name in the struct and left for the caller to act on.
 */
#include "tools/vesparo-render/tool_arguments.h"

#include <CLI/CLI.hpp>

#include "tools/preview/preview_server.h"
#include "tools/vesparo-render/render_tool.h"

namespace vesparo::render {

// A field whose option is absent keeps the value it had on entry, so most defaults come from the
// initializers in ToolArguments and the caller should pass a fresh one.
std::optional<int> ParseToolArguments(int argc, const char* const* argv, ToolArguments* arguments) {
  ToolArguments& args = *arguments;
  CLI::App app{
      "Renders a title file through Vesparo.DLL into PNG frames, a contact sheet, an animated WebP or a "
      "video, or draws it over a clip."};
  app.set_version_flag("--version", std::string("vesparo-render ") + VESPARO_VERSION);
  // Not marked as required, so a parse can succeed with titleFile empty. The pointer is kept for
  // --subtitles and --batch, which exclude it.
  CLI::Option* title = app.add_option("title", args.titleFile, "the title file or track file (JSON)");
  app.add_option("-o,--output", args.output,
                 "out.png (one frame, or a contact sheet with --sheet), frames/%04d.png, out.webp, or a video "
                 "(.mp4, .mkv, .mov, .webm)");
  app.add_option("--component", args.component, "Vesparo.DLL to load (default: beside this program)");
  // An optional, so that --at 0 (the first moment) stays distinct from no --at at all (the
  // middle).
  app.add_option("--at", args.at,
                 "the time in seconds of a single PNG frame, rounded to the nearest frame "
                 "(default: the middle)");
  app.add_option("--sheet", args.sheet, "a contact sheet of COLSxROWS evenly spaced frames");
  // The range is applied only to a value that is given, so the field's initial 0 passes through
  // and means no such sheet; --row and --jobs use 0 in the same way.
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
  app.add_option("--subtitles", args.subtitles, "an .srt, .vtt, .ass or .ssa file: every cue a title in the --style")
      ->excludes(title);
  app.add_option("--style", args.style, "with --subtitles: a title file whose look every cue takes");
  app.add_option("--data", args.data,
                 "a data file (.csv with a header row, or .jsonl) whose --row fills the title's \"{field}\" strings");
  app.add_option("--row", args.row, "with --data: the row to fill the title from, counting from 1")
      ->check(CLI::Range(1, 1000000000));
  app.add_option("--subtitle-charset", args.subtitleCharset,
                 "with --subtitles: the file's charset when it has no byte-order mark, as iconv names it "
                 "(default: UTF-8, or else detected)");
  app.add_flag("--list-cues", args.listCues,
               "with --subtitles: print each cue read (or dropped), one JSON object a line, and write nothing");
  // Stored as plain text without a check against these names, so a misspelt codec still parses.
  app.add_option("--codec", args.codec,
                 "video codec: h264 (default for .mp4 and .mkv), h265, vp9 (default for .webm) or prores "
                 "(default for .mov)");
  // The range is the wider one, vp9's, because the codec is not settled at this point: 60 parses
  // even beside --codec h264.
  app.add_option("--crf", args.crf,
                 "constant quality of h264 and h265 (0 to 51, default 18) or vp9 (0 to 63, "
                 "default 31); lower is better")
      ->check(CLI::Range(0, 63));
  app.add_option("--quality", args.quality, "ProRes profile: proxy, lt, standard or hq (default hq)");
  app.add_option("--preset", args.preset,
                 "speed against size: h264 and h265 ultrafast to veryslow (default medium); vp9 realtime, good "
                 "(default) or best");
  // The 203 in this text is written by hand and repeats the field's initializer, so the two must
  // change together.
  app.add_option("--graphics-white", args.graphicsWhite,
                 "with --over and a PQ or HLG clip: the nits the title's white is drawn at (default 203, "
                 "ITU-R BT.2408's graphics white)")
      ->check(CLI::Range(20.0, 1000.0));
  app.add_flag("--transparent", args.transparent,
               "no background: frames keep their alpha (PNG, WebP, .mov as ProRes 4444, .webm as VP9)");
  app.add_flag("--strict", args.strict, "treat every warning as bad input (exit status 2, nothing written)");
  app.add_flag("-q,--quiet", args.quiet, "no progress bar and no summary");
  app.add_flag("--serve", args.serve,
               "a live preview page of the title or track file, or of --subtitles in --style (over --over CLIP), on "
               "http://127.0.0.1 instead of an output");
  // Set before parsing, so that a given --port overwrites it. The field's own 0 would not do as
  // the default, since 0 asks for any free port.
  args.port = kDefaultPreviewPort;
  app.add_option("--port", args.port, "with --serve: the port (default 8765; 0 for any free one)")
      ->check(CLI::Range(0, 65535));
  app.add_option("--batch", args.batch,
                 "a jobs file (.jsonl or .csv): every row one render, its fields the options by name")
      ->excludes(title);
  app.add_option("--jobs", args.jobs, "with --batch: jobs at a time (default: the machine's cores)")
      ->check(CLI::Range(1, 4096));
  // With 1/4 the jobs are 1, 5, 9 and so on, so the shards 0/4 to 3/4 together cover each job
  // once. Only the text is stored here.
  app.add_option("--shard", args.shard, "with --batch: K/N, only the jobs K, K+N, K+2N ... (counting from 0)");
  app.add_option("--report", args.report,
                 "with --batch: the report, one JSON line a job (default: beside the jobs file)");
  // Bound to a vector, so one use of the option can take several file names.
  app.add_option("--merge-reports", args.mergeReports,
                 "with --batch: merge these shards' reports into --report instead of rendering");
  app.add_option("--threads", args.threads,
                 "threads for the render: the renderer's, the PNG compressors', ffmpeg's; with --batch, "
                 "shared among the jobs at a time (default: the CPUs this program may run on)")
      ->check(CLI::Range(1, 4096));
  app.add_option("--segment", args.segment,
                 "K/N: only part K (from 0) of N of a video output, cut on whole seconds, written beside it as "
                 "NAME.segment-K-of-N.EXT");
  app.add_option("--join-segments", args.joinSegments,
                 "N: join the N parts of --output rendered with --segment, without encoding them again (with "
                 "--over CLIP, the clip's audio and other streams copied whole)")
      ->check(CLI::Range(2, 100000));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version also arrive as exceptions. exit() prints the text or message and
    // returns 0 for those two, and CLI11's own nonzero code for an error, which the next line
    // replaces with the tool's single status.
    const int status = app.exit(error);
    return status == 0 ? 0 : kExitBadInput;
  }
  // Counts are meaningful only after the parse. They show what the values cannot: --start 0 leaves
  // start at 0.0 but sets startGiven.
  args.startGiven = app.count("--start") > 0;
  args.portGiven = app.count("--port") > 0;
  args.ffmpegGiven = app.count("--ffmpeg") > 0;
  args.ffprobeGiven = app.count("--ffprobe") > 0;
  args.componentGiven = app.count("--component") > 0;
  // Keeps the first match in the order of this list, not of the command line: --crf 20 --at 1
  // yields "--at". It is filled without --batch too, so it means a conflict only when batch is
  // set. count() throws for a name that was never added, outside the try above, so renaming an
  // option means renaming it here.
  for (const char* option : {"--output",      "--at",
                             "--sheet",       "--sheet-by-effect",
                             "--over",        "--start",
                             "--transparent", "--subtitles",
                             "--style",       "--data",
                             "--row",         "--codec",
                             "--crf",         "--quality",
                             "--preset",      "--strict",
                             "--serve",       "--sheet-cell-width",
                             "--segment",     "--join-segments",
                             "--graphics-white"})
    if (args.batchConflict.empty() && app.count(option) != 0) args.batchConflict = option;
  // Filled in the same way, for --serve. --over, --subtitles and --style are left out because the
  // preview accepts them: --serve --over CLIP --start 5 yields "--start".
  for (const char* output : {"--output", "--at", "--sheet", "--sheet-by-effect", "--start", "--transparent", "--data",
                             "--row", "--segment", "--join-segments"})
    if (args.serveConflict.empty() && app.count(output) != 0) args.serveConflict = output;
  return std::nullopt;
}

}  // namespace vesparo::render
