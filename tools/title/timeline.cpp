/*
 * Turns times and durations in seconds into whole frames at a given rate, and back-checks times
 * against the frames there are. EffectSpans lays effects end to end, and the lengths of titles and
 * tracks are built on its result. A Timeline keeps only a frame count and a rate, and its lookups
 * share one rounding rule.
 */
#include "tools/title/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vesparo::render {

namespace {

constexpr int kMostFrames = 1000000;

int FrameOf(double seconds, double rate) { return static_cast<int>(std::lround(seconds * rate)); }

// The first frame whose time i / rate is at or after seconds; a millionth of a frame is allowed
// for the rounding of seconds × rate (0.3 s × 10 is 3.0000000000000004).
int FirstFrameFrom(double seconds, double rate) { return static_cast<int>(std::ceil(seconds * rate - 1e-6)); }

// A title without effects still lasts one frame.
int CountOf(const std::vector<FrameSpan>& spans) { return spans.empty() ? 1 : std::max(spans.back().End(), 1); }

}  // namespace

std::vector<FrameSpan> EffectSpans(const std::vector<Effect>& effects, double rate) {
  std::vector<FrameSpan> spans;
  int first = 0;
  // Once the million frames are used up, the effects left get no span, so the result can be
  // shorter than effects.
  for (std::size_t i = 0; i < effects.size() && first < kMostFrames; ++i) {
    const double frames = std::round(effects[i].duration * rate);
    FrameSpan span;
    span.first = first;
    // Compared as a double before the cast, so a huge duration is cut to the frames left. At 30
    // frames per second 0.01 s rounds to 0 frames and still gets 1.
    span.count = frames < 1.0 ? 1 : frames > kMostFrames - first ? kMostFrames - first : static_cast<int>(frames);
    first += span.count;
    spans.push_back(span);
  }
  return spans;
}

std::optional<double> CueEffectDuration(const TrackTitle& title, double rate) {
  if (!(title.until > title.at)) return std::nullopt;
  const int first = FirstFrameFrom(title.at, rate);
  // At 25 frames per second a cue from 1.02 s to 1.31 s starts at frame 26 (25.5 rounded up) and
  // ends before frame 33 (32.75), so it lasts 7 frames or 0.28 s.
  return std::max(FirstFrameFrom(title.until, rate) - first, 1) / rate;
}

std::vector<FrameSpan> TitleSpans(const TitleTrack& track) {
  const double rate = track.frame.rate;
  std::vector<FrameSpan> spans;
  for (const TrackTitle& title : track.titles) {
    FrameSpan span;
    span.first = title.until > title.at ? FirstFrameFrom(title.at, rate) : FrameOf(title.at, rate);
    if (const std::optional<double> duration = CueEffectDuration(title, rate)) {
      // Only a copy takes the cue's duration. A cue needs at least one effect, since front() is
      // used.
      std::vector<Effect> effects = title.document.effects;
      effects.front().duration = *duration;
      span.count = CountOf(EffectSpans(effects, rate));
    } else {
      span.count = CountOf(EffectSpans(title.document.effects, rate));
    }
    spans.push_back(span);
  }
  return spans;
}

double NearestFrame(double seconds, double rate) {
  // Rounded to the nearest frame, a tie to the later one; floor(t × rate) would put 1.16 s at 25
  // frames per second (28.999...) one frame early.
  return std::floor(seconds * rate + 0.5);
}

Timeline Timeline::OfTitle(const TitleDocument& title, double rate) {
  return Timeline(CountOf(EffectSpans(title.effects, rate)), rate);
}

Timeline Timeline::OfTrack(const TitleTrack& track) {
  int frames = 1;
  // Titles may overlap, so the furthest end counts.
  for (const FrameSpan& span : TitleSpans(track)) frames = std::max(frames, span.End());
  return Timeline(frames, track.frame.rate);
}

std::optional<int> Timeline::FrameAt(double seconds) const {
  if (!(seconds >= 0.0)) return std::nullopt;
  const double index = NearestFrame(seconds, m_rate);
  // Checked before the cast, so a far too late time cannot overflow int.
  if (!(index <= m_frameCount - 1)) return std::nullopt;
  return static_cast<int>(index);
}

int Timeline::FrameNearest(double seconds) const {
  if (const std::optional<int> frame = FrameAt(seconds)) return *frame;
  return seconds > 0.0 ? m_frameCount - 1 : 0;
}

std::string Timeline::TimeRange() const {
  char text[160];
  std::snprintf(text, sizeof text, "a time from 0 to %.6g seconds (frames 0 to %d at %.6g frames per second)",
                (m_frameCount - 1) / m_rate, m_frameCount - 1, m_rate);
  return text;
}

}  // namespace vesparo::render
