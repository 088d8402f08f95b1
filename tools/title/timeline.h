// When frames are: the stretch of frames of each effect of a title, of each title of a track, and
// the timeline of a whole title or track (frame count, rate, the frame at a time), all computed
// from the title model alone, without a component.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/title/title_document.h"
#include "tools/title/title_track.h"

namespace vesparo::render {

// Frames first .. first + count - 1.
struct FrameSpan {
  int first = 0;
  int count = 1;
  int End() const { return first + count; }
};

// The stretches of a title's effects played one after another from frame 0 at rate: each at least
// one frame, all together at most a million. Frames are the component's time unit: frame i of an
// effect of n frames is drawn at time i of duration n.
std::vector<FrameSpan> EffectSpans(const std::vector<Effect>& effects, double rate);

// A cue (a title with an end) is on the frames whose time lies in [start, end), so that back-to-back
// cues neither overlap nor leave a frame between them; one that falls between two frames gets the
// frame after its start. The duration its one effect has then; nothing for a title that lasts as
// long as its effects.
std::optional<double> CueEffectDuration(const TrackTitle& title, double rate);

// Where each title of a track is on screen, in frames of the track's rate: a track file's title
// from the frame nearest to its time, a cue as CueEffectDuration says.
std::vector<FrameSpan> TitleSpans(const TitleTrack& track);

// The index of the frame nearest to a time: floor(seconds × rate + 0.5), as a double.
double NearestFrame(double seconds, double rate);

class Timeline {
 public:
  Timeline(int frameCount, double rate) : m_frameCount(frameCount < 1 ? 1 : frameCount), m_rate(rate) {}
  // A title's effects one after another.
  static Timeline OfTitle(const TitleDocument& title, double rate);
  // A track until its last title's end.
  static Timeline OfTrack(const TitleTrack& track);

  int FrameCount() const { return m_frameCount; }
  double FrameRate() const { return m_rate; }
  // The frame nearest to a time in seconds (a tie goes to the later one); nothing when that is not
  // one of the frames there are.
  std::optional<int> FrameAt(double seconds) const;
  // The same kept within the frames: a time before the first frame gives frame 0, one after the
  // last the last frame (for the live preview, whose slider may run past the end).
  int FrameNearest(double seconds) const;
  // The times FrameAt accepts, in words.
  std::string TimeRange() const;

 private:
  int m_frameCount;
  double m_rate;
};

}  // namespace vesparo::render
