// What ffprobe says about a clip: the size, turn and rate of its first video stream, its length and its
// audio and its colour tags, so that its frames can be decoded, drawn over and encoded again at their own size and
// rate. The report is the clip author's data: values outside what the tool handles are refused here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/media/clip_streams.h"
#include "tools/media/video_encoding.h"

namespace vesparo::render {

struct ClipInfo {
  // The size as the clip is shown: the stored size, its sides swapped when the clip is turned a
  // quarter (rotation 90 or 270).
  int width = 0;
  int height = 0;
  // Degrees counterclockwise the stored frames are turned to be shown (0, 90, 180 or 270): the
  // display matrix's rotation, or a rotate tag's (clockwise) when there is no matrix.
  int rotation = 0;
  int rateNumerator = 0;  // frames per second as ffprobe gives it, e.g. 30000/1001
  int rateDenominator = 1;
  double seconds = 0.0;                  // the video's length, else the file's; 0 when unknown
  std::vector<std::string> audioCodecs;  // each audio stream's codec, in the file's order
  ColourTags colours{"", "", "", ""};    // the video's tags, empty where it has none
  // The video's, as ffmpeg names it (e.g. yuv420p); yuva420p for a VP9 video with alpha, which
  // ffprobe reports as yuv420p.
  std::string pixelFormat;
  // The decoder the video is decoded with, before the input; empty for ffmpeg's own choice.
  // libvpx-vp9 for a VP9 video with alpha (an alpha stream beside the picture, tagged alpha_mode
  // 1), as ffmpeg's own VP9 decoder drops it.
  std::string decoder;
  ClipStreams streams;                   // its pixels' shape, fields, timecode, subtitles and more

  double Rate() const { return static_cast<double>(rateNumerator) / rateDenominator; }
  std::string RateText() const { return std::to_string(rateNumerator) + "/" + std::to_string(rateDenominator); }
  // The number of frames expected at the clip's own rate or at another, for the progress bar (0
  // when unknown or beyond 100 million).
  int ExpectedFrames() const { return ExpectedFramesAt(Rate()); }
  int ExpectedFramesAt(double rate) const;
};

// The argument list for ffprobe reporting on clip as JSON.
std::vector<std::string> FfprobeArguments(const std::string& ffprobe, const std::filesystem::path& clip);

// Reads ffprobe's JSON report; false with what was missing in *error.
bool ParseProbeReport(const std::string& report, ClipInfo* info, std::string* error);

// Runs ffprobe on clip; false with ffprobe's own message (or why it could not run) in *error.
bool ProbeClip(const std::string& ffprobe, const std::filesystem::path& clip, ClipInfo* info, std::string* error);

}  // namespace vesparo::render
