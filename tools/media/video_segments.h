// A long video cut into N parts on whole seconds, each part rendered on its own (--segment K/N),
// perhaps on another machine, and joined again without re-encoding: which frames a part holds,
// the name it is written under, the keyframes that make its cuts clean, and the ffmpeg command
// that joins the parts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"

namespace vesparo::render {

// Part K of N (K from 0).
struct SegmentCut {
  int part = 0;
  int parts = 1;
};

// Parses "K/N" (0 <= K < N).
Result<SegmentCut> ParseSegment(const std::string& text);

// The frames [first, end) of one part.
struct SegmentFrames {
  int first = 0;
  int end = 0;
};

// The frame shown at a whole second: the first whose time (index / rate) is not before it.
int FrameOfSecond(int second, double rate);

// The part's frames of a video of frameCount frames at rate: the video's whole seconds (the last
// one counted when begun) shared among the parts as evenly as whole seconds go, part K taking
// seconds floor(K * S / N) up to floor((K + 1) * S / N). Bad input when a part would be empty.
Result<SegmentFrames> FramesOfSegment(int frameCount, double rate, const SegmentCut& cut);

// Where a part of target is written: beside it, "long.segment-K-of-N.mp4" for "long.mp4"; the one
// part of 1 is target itself (the whole video, encoded as parts are).
std::filesystem::path SegmentPath(const std::filesystem::path& target, const SegmentCut& cut);

// ffmpeg's -force_key_frames expression for a part beginning at frame first: a keyframe on the
// first frame of every whole second, so that every cut any N makes falls on one.
std::string WholeSecondKeyframes(double rate, int first);

// An ffmpeg concat list naming the parts, each an absolute path through the file protocol, quoted
// as the list reads it.
std::string ConcatList(const std::vector<std::filesystem::path>& parts);

// The argument list for ffmpeg reading a concat list on its standard input and joining the parts
// into output (ffmpeg's container name), the packets copied, none encoded again.
std::vector<std::string> JoinArguments(const std::string& ffmpeg, const std::string& container,
                                       const std::filesystem::path& output);

}  // namespace vesparo::render
