// What a clip holds beside its picture's size, turn, rate and colours: the shape of its pixels
// (sample aspect ratio), its field order, its timecode, a VP9 alpha stream, its subtitle streams and the other streams
// an output may not take, read from ffprobe's report. The report is the clip author's data: a
// value outside what the tool handles is refused here, or left out and named.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesparo::render {

enum class FieldOrder { kProgressive, kTopFirst, kBottomFirst };

struct ClipStreams {
  // The shape of a pixel of the upright frames, width to height (1:1 square): the clip's sample
  // aspect ratio, inverted when the clip is turned a quarter.
  int aspectNumerator = 1;
  int aspectDenominator = 1;
  FieldOrder fields = FieldOrder::kProgressive;  // the first video frame's, else the stream's
  // The timecode of the first frame as the clip gives it (the video stream's tag, else the
  // file's), "HH:MM:SS:FF" or with ';' before the frames when drop-frame; empty when none. Only
  // its characters are checked here (see CheckTimecode).
  std::string timecode;
  std::vector<std::string> subtitleCodecs;  // each subtitle stream's codec, in the file's order
  int attachments = 0;                      // the clip's attached files (fonts of a Matroska file)
  // The data streams other than a timecode track, each by its codec or tag: an output drops them.
  std::vector<std::string> dataStreams;
  // Seconds the video starts after the file (its first stream): 0 when it starts with it or the
  // report gives no start.
  double videoOffset = 0.0;
  // The video's first time in the file's own timestamps (seconds): 0 when the report gives none.
  double videoStart = 0.0;
  // The video's rate varies: its average rate is not its base rate (ffprobe's avg_frame_rate and r_frame_rate).
  bool variableRate = false;
  // The video is VP9 with an alpha stream beside its picture (its alpha_mode tag 1, in any case, as
  // a file ffmpeg has copied the tags of holds it), which ffmpeg's own VP9 decoder drops.
  bool vp9Alpha = false;

  bool Square() const { return aspectNumerator == aspectDenominator; }
  // The width the upright frames are shown at: their stored width stretched by the pixels' shape.
  int ShownWidth(int width) const;
  // The sample aspect ratio as the encoder's setsar filter takes it, "64/45".
  std::string AspectText() const { return std::to_string(aspectNumerator) + "/" + std::to_string(aspectDenominator); }
};

// The -show_entries arguments ffprobe is given for these (after its others).
std::vector<std::string> ClipStreamEntries();

// Reads them from ffprobe's JSON report, for a clip turned rotation degrees and width × height
// upright; false with what is wrong in *error (a sample aspect ratio beyond 1:8 or 8:1 or that
// shows the frames wider than 8192 pixels).
bool ReadClipStreams(const std::string& report, int rotation, int width, ClipStreams* streams, std::string* error);

// The field order of the first decoded picture, which says it better than the stream's: ffprobe
// decoding the video's first two packets (and no other stream's, which a 4K clip's audio would
// make slow to reach), and the reading of its report into streams->fields, left as it was when the
// report has no picture. ProbeFieldOrder leaves it so too when ffprobe fails (the main probe has
// reported on the clip already).
std::vector<std::string> FieldOrderArguments(const std::string& ffprobe, const std::filesystem::path& clip);
void ReadFieldOrder(const std::string& report, ClipStreams* streams);
void ProbeFieldOrder(const std::string& ffprobe, const std::filesystem::path& clip, ClipStreams* streams);

// Whether a timecode can be written at a rate of rateNumerator/rateDenominator frames per second:
// "HH:MM:SS:FF" (the frames in 1 to 3 digits; ';' or '.' before them for drop-frame, at
// 30000/1001 or 60000/1001 only),
// hours below 24, minutes and seconds below 60, frames below the rate. False with why not in *error.
bool CheckTimecode(const std::string& timecode, int rateNumerator, int rateDenominator, std::string* error);

}  // namespace vesparo::render
