// The command line of vesparo-render, as given: parsed by CLI11, checked no further than each
// option's own range.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesparo::render {

struct ToolArguments {
  std::string titleFile;
  std::string output = "out.png";
  std::string component;
  std::optional<double> at;
  std::string sheet;      // "COLSxROWS", empty for none
  int sheetByEffect = 0;  // frames per effect row, 0 for none
  int sheetCellWidth = 320;
  std::string ffmpeg = "ffmpeg";
  std::string ffprobe = "ffprobe";
  std::string over;       // the clip, empty for none
  std::string subtitles;  // an .srt or .vtt file, empty for none (then titleFile is given)
  std::string style;      // with subtitles: the title file whose look every cue takes
  std::string data;       // a CSV or JSON-lines file whose row fills the title's fields, empty for none
  int row = 0;            // with data: the row, counting from 1 (the first after a CSV's header); 0 when not given
  double start = 0.0;
  bool startGiven = false;
  std::string codec;  // empty: the container's default
  std::optional<int> crf;
  std::string quality;       // ProRes profile, empty: the default
  std::string preset;        // empty: the codec's default
  bool transparent = false;  // no background: frames keep their alpha
  bool strict = false;
  bool serve = false;  // a live preview page instead of an output
  int port = 0;        // the preview's default unless given
  bool portGiven = false;
  std::string serveConflict;  // an output option given with --serve, which excludes it
  bool quiet = false;
  std::string batch;                      // a jobs file (JSON lines or CSV), empty for none
  int jobs = 0;                           // with batch: jobs at a time, 0 for the machine's cores
  std::string shard;                      // with batch: "K/N", empty for all jobs
  std::string report;                     // with batch: the report file, empty for the default
  std::vector<std::string> mergeReports;  // with batch: the shards' reports to merge into report
  bool ffmpegGiven = false;
  bool ffprobeGiven = false;
  bool componentGiven = false;
  std::string batchConflict;  // a render option given with --batch, which takes them from the jobs
  std::string subtitleCharset;  // with subtitles: the file's charset, empty to detect it
  bool listCues = false;        // with subtitles: print the cues read instead of an output
  // With --over and a PQ or HLG clip: the nits the title's white is drawn at.
  double graphicsWhite = 203.0;
};

// Parses argv into *arguments. Returns an exit status when the command is to end now (0 after
// --help or --version, 2 for a bad command line, with CLI11's message printed), nothing when it goes on.
std::optional<int> ParseToolArguments(int argc, const char* const* argv, ToolArguments* arguments);

}  // namespace vesparo::render
