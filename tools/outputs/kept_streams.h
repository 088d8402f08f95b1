// What goes from a clip into the video written over it beside its picture and audio: the shape of
// its pixels, its fields (interlaced video coded interlaced), the start of its video after the
// file's, its global and video metadata with
// the chapters, its timecode, its subtitle streams (copied, or converted to the text format the
// container takes) and its attached files; and a warning for each thing the output cannot keep.
#pragma once

#include <string>
#include <vector>

#include "tools/outputs/over_clip.h"

namespace vesparo::render {

struct KeptStreams {
  std::vector<std::string> filters;    // for the end of the encoder's filters (setsar, setfield, setpts)
  std::vector<std::string> coding;     // after the codec's: field coding
  std::vector<std::string> arguments;  // then the video's start, metadata, timecode, subtitle streams
  std::vector<std::string> dropped;    // what is not kept, one warning each
};

// The codec each subtitle stream is written with ("copy", "mov_text", "webvtt", "srt"), or empty
// where the output's container holds no form of it: .mkv copies text and picture subtitles
// (converting mov_text to SubRip), .mp4 and .mov take mov_text and .webm WebVTT, each converting
// the other text formats to its own; picture subtitles go into .mkv only.
std::vector<std::string> SubtitleCodecsWritten(const OverClipJob& job);

// What the clip of job brings beside its picture and audio, for its encoder (input 1 is the clip).
KeptStreams KeepStreams(const OverClipJob& job);

// The decoder's first filter for a clip whose video starts after the file: its frames counted from
// its first, so that none is repeated to fill the time before it; empty otherwise.
std::string StartFilter(const OverClipJob& job);

// Adds filters to the end of the encoder arguments' -vf, or a -vf of them before its first
// argument when there is none.
void AppendFilters(std::vector<std::string>* arguments, const std::vector<std::string>& filters);

}  // namespace vesparo::render
