// The frames of a title track. Each title is prepared through a component object of its own on
// the first frame of its span and released after its last, so that only the titles on screen are
// held however long the track is; on every frame the titles on screen are drawn one over the other
// in layer order, over the track's background or the clip's frame. A cue (a title with an end)
// that comes on screen while other cues are there is moved clear of them, as players stack them:
// above the earlier ones, or below them for a cue at the top. A cue's lines wider than the frame's
// safe width are wrapped first.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "refhost/software_renderer.h"
#include "tools/common/failure.h"
#include "tools/title/drawn_title.h"
#include "tools/title/timeline.h"
#include "tools/title/title_session.h"
#include "tools/title/title_track.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

// Makes a new component object.
using ComponentMaker = std::function<Result<ComPtr<IVesparo>>()>;

class TrackSession final : public DrawnTitle {
 public:
  TrackSession(TitleTrack track, ComponentMaker makeComponent);

  // Until the last title's end (at least one frame).
  const Timeline& Timing() const { return m_timeline; }
  int FrameCount() const override { return m_timeline.FrameCount(); }
  double FrameRate() const override { return m_track.frame.rate; }
  int Width() const override { return m_track.frame.width; }
  int Height() const override { return m_track.frame.height; }
  std::optional<int> FrameAt(double seconds) const override { return m_timeline.FrameAt(seconds); }
  std::string TimeRange() const override { return m_timeline.TimeRange(); }
  std::vector<FrameSpan> CueSpans() const override;

  // A title that cannot be prepared for what it holds (too large) is bad input, named in the
  // failure as the track names it; a failure of the component otherwise.
  DrawnFrame RenderFrame(int index) override;
  // A frame with no title on screen is under itself, untouched.
  DrawnFrame RenderFrameOver(int index, const std::vector<std::uint8_t>& under) override;
  Status RenderFrameInto(int index, const FrameInto& into) override;

  // The titles on screen in the frame drawn last, in drawing order: each one's place in the track
  // and its start rectangle ([left, top, right, bottom] in output pixels), its placement.
  std::vector<std::pair<std::size_t, std::array<int, 4>>> Placements() const;

  // What is held: titles (each with its component object) prepared now, the most at once so far,
  // and how many preparations there were in all.
  int LiveTitles() const { return static_cast<int>(m_live.size()); }
  int MostLiveTitles() const { return m_mostLive; }
  int TitlesPrepared() const { return m_prepared; }

  // For a run that drew frames 0 .. framesShown - 1 only (a clip that ended first): a line for the
  // titles cut short and one for those never shown, each naming the title, or the number of them
  // and the first.
  std::vector<std::string> TitlesNotShownWhole(int framesShown) const;

  // Warnings from preparing the titles (a title's size, text that does not fit) go to *warnings,
  // each title's once however often it is prepared again, named with the title and its time;
  // null to let them go.
  void ReportTo(Warnings* warnings) { m_warnings = warnings; }
  // The renderer's threads (0: one per core), set before the first frame.
  void UseThreads(unsigned threads) { m_threads = threads; }

 private:
  // A title on screen: its component object outlives its session, which draws through it.
  struct LiveTitle {
    std::size_t title = 0;
    ComPtr<IVesparo> component;
    std::unique_ptr<TitleSession> session;
  };

  // Prepares the titles whose span holds index and releases the others.
  Status Update(int index);
  Status Prepare(std::size_t title);
  // Wraps the lines of a cue, once; a word that still does not fit is kept for its warning.
  Status Wrap(std::size_t title, IVesparo* component);
  bool IsCue(std::size_t title) const { return m_track.titles[title].until > m_track.titles[title].at; }
  // Places the cue at rank (in m_byStart) that starts in base clear of the cues beneath it, whose
  // places are known; true when that takes it beyond the frame.
  bool Stack(std::size_t rank, const RECT& base);
  // Places the cue and, first, every cue it stacks on whose place is not known yet (measured on
  // their own); their warnings are not reported.
  Status PlaceCue(std::size_t title, const RECT& base, Warnings* warnings);
  DrawnFrame Compose(int index, const std::vector<std::uint8_t>& under);
  DrawnFrame BackgroundFrame();
  // The one renderer every title draws through, in turn; null when memory is short.
  vesparo::refhost::SoftwareRenderer* Renderer();

  TitleTrack m_track;
  ComponentMaker m_makeComponent;
  std::vector<FrameSpan> m_spans;      // by title
  std::vector<std::size_t> m_byStart;  // titles in the order their spans begin
  std::vector<std::size_t> m_rank;     // by title: its place in m_byStart
  std::size_t m_nextToStart = 0;       // in m_byStart: the first title not yet reached
  // By rank: the cues on screen at the first frame of the cue at that rank that came before it,
  // as ranks, m_beneath[m_beneathFrom[rank] .. m_beneathFrom[rank + 1]).
  std::vector<std::size_t> m_beneathFrom, m_beneath;
  // By title: where a cue starts once placed. Kept, so that a cue is in the same place on a frame
  // whichever frame was drawn before it.
  std::vector<std::optional<RECT>> m_placed;
  std::vector<bool> m_wrapped;                 // by title: its lines are wrapped
  std::map<std::size_t, std::string> m_unfit;  // by title: the warning of a word wider than the frame
  int m_lastIndex = -1;
  Timeline m_timeline;
  ComPtr<vesparo::refhost::SoftwareRenderer> m_renderer;
  unsigned m_threads = 0;
  std::vector<LiveTitle> m_live;  // in drawing order: layer, then place in the track
  int m_mostLive = 0;
  int m_prepared = 0;
  std::vector<std::uint8_t> m_background;  // the background alone, drawn once
  Warnings* m_warnings = nullptr;
  std::vector<bool> m_reported;  // by title: its warnings have gone to m_warnings
};

}  // namespace vesparo::render
