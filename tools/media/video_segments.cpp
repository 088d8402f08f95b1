#include "tools/media/video_segments.h"

#include <cmath>
#include <cstdio>

namespace vesparo::render {

namespace {

// A frame time within this of a whole second is taken as on it (rates such as 30000/1001 come as
// doubles).
constexpr double kSecondSlack = 1e-6;

bool Digits(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

Result<SegmentCut> ParseSegment(const std::string& text) {
  const std::size_t slash = text.find('/');
  const Failure bad = Failure::BadInput("--segment: expected K/N with 0 <= K < N, got \"" + text + "\"");
  if (slash == std::string::npos || !Digits(text.substr(0, slash)) || !Digits(text.substr(slash + 1))) return bad;
  SegmentCut cut{std::stoi(text.substr(0, slash)), std::stoi(text.substr(slash + 1))};
  if (cut.parts < 1 || cut.part >= cut.parts) return bad;
  return cut;
}

int FrameOfSecond(int second, double rate) { return static_cast<int>(std::ceil(second * rate - kSecondSlack)); }

Result<SegmentFrames> FramesOfSegment(int frameCount, double rate, const SegmentCut& cut) {
  // Seconds begun: the last frame's second counts.
  const int seconds = frameCount <= 0 ? 0 : static_cast<int>(std::floor((frameCount - 1) / rate + kSecondSlack)) + 1;
  if (cut.parts > seconds)
    return Failure::BadInput("--segment: the video is " + std::to_string(frameCount) + " frames, " +
                             std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
                             " begun, which cannot be cut on whole seconds into " + std::to_string(cut.parts) +
                             " parts");
  const auto secondOfCut = [&](int k) { return static_cast<int>((static_cast<long long>(k) * seconds) / cut.parts); };
  SegmentFrames frames;
  frames.first = FrameOfSecond(secondOfCut(cut.part), rate);
  frames.end = cut.part + 1 == cut.parts ? frameCount : FrameOfSecond(secondOfCut(cut.part + 1), rate);
  return frames;
}

std::filesystem::path SegmentPath(const std::filesystem::path& target, const SegmentCut& cut) {
  if (cut.parts == 1) return target;
  return target.parent_path() / (target.stem().string() + ".segment-" + std::to_string(cut.part) + "-of-" +
                                 std::to_string(cut.parts) + target.extension().string());
}

std::string WholeSecondKeyframes(double rate, int first) {
  // n counts the part's frames from 0 and n_forced the keyframes forced so far: the k-th forced
  // one is the first frame of the k-th whole second from the part's first.
  const int firstSecond = static_cast<int>(std::floor(first / rate + kSecondSlack));
  char text[160];
  std::snprintf(text, sizeof text, "expr:gte(n+%d,ceil((%d+n_forced)*%.17g-%g))", first, firstSecond, rate,
                kSecondSlack);
  return text;
}

std::string ConcatList(const std::vector<std::filesystem::path>& parts) {
  std::string list = "ffconcat version 1.0\n";
  for (const std::filesystem::path& part : parts) {
    // A quote inside the quoted path ends the quote, is escaped and opens the quote again.
    std::string quoted;
    for (char c : std::filesystem::absolute(part).string())
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    list += "file 'file:" + quoted + "'\n";
  }
  return list;
}

std::vector<std::string> JoinArguments(const std::string& ffmpeg, const std::string& container,
                                       const std::filesystem::path& output) {
  // The list comes on standard input; its paths name the file protocol, the one the list may open.
  return {ffmpeg,
          "-hide_banner",
          "-loglevel",
          "error",
          "-nostdin",
          "-y",
          "-protocol_whitelist",
          "file,pipe",
          "-f",
          "concat",
          "-safe",
          "0",
          "-i",
          "pipe:0",
          "-map",
          "0",
          "-c",
          "copy",
          "-f",
          container,
          "file:" + std::filesystem::absolute(output).string()};
}

}  // namespace vesparo::render
