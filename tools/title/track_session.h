// The frames of a title track. Each title is prepared through a component object of its own on
// the first frame of its span and released after its last, so that only the titles on screen are
// held however long the track is; on every frame the titles on screen are drawn one over the other
// in layer order, over the track's background or the clip's frame.
#pragma once

#include <array>
#include <functional>
#include <memory>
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

  // A title that cannot be prepared for what it holds (too large) is bad input, named in the
  // failure as the track names it; a failure of the component otherwise.
  DrawnFrame RenderFrame(int index) override;
  // A frame with no title on screen is under itself, untouched.
  DrawnFrame RenderFrameOver(int index, const std::vector<std::uint8_t>& under) override;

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
  // each title's once however often it is prepared again; null to let them go.
  void ReportTo(Warnings* warnings) { m_warnings = warnings; }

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
  DrawnFrame Compose(int index, const std::vector<std::uint8_t>& under);
  DrawnFrame BackgroundFrame();
  // The one renderer every title draws through, in turn; null when memory is short.
  vesparo::refhost::SoftwareRenderer* Renderer();

  TitleTrack m_track;
  ComponentMaker m_makeComponent;
  std::vector<FrameSpan> m_spans;      // by title
  std::vector<std::size_t> m_byStart;  // titles in the order their spans begin
  std::size_t m_nextToStart = 0;       // in m_byStart: the first title not yet reached
  int m_lastIndex = -1;
  Timeline m_timeline;
  ComPtr<vesparo::refhost::SoftwareRenderer> m_renderer;
  std::vector<LiveTitle> m_live;  // in drawing order: layer, then place in the track
  int m_mostLive = 0;
  int m_prepared = 0;
  std::vector<std::uint8_t> m_background;  // the background alone, drawn once
  Warnings* m_warnings = nullptr;
  std::vector<bool> m_reported;  // by title: its warnings have gone to m_warnings
};

}  // namespace vesparo::render
