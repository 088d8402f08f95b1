// The frames of a title track. Each title is prepared through a component object of its own on
// the first frame of its span and released after its last, so that only the titles on screen are
// held however long the track is; on every frame the titles on screen are drawn one over the other
// in layer order, over the track's background or the clip's frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "refhost/software_renderer.h"
#include "tools/title/drawn_title.h"
#include "tools/title/title_session.h"
#include "tools/title/title_track.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

// Makes a new component object; false with the reason in *error.
using ComponentMaker = std::function<bool(ComPtr<IVesparo>* object, std::string* error)>;

class TrackSession final : public DrawnTitle {
 public:
  TrackSession(TitleTrack track, ComponentMaker makeComponent);

  // Until the last title's end (at least one frame).
  int FrameCount() const override { return m_frameCount; }
  double FrameRate() const override { return m_track.frameRate; }
  int Width() const override { return m_track.frameWidth; }
  int Height() const override { return m_track.frameHeight; }
  std::optional<int> FrameAt(double seconds) const override;
  std::string TimeRange() const override;

  const std::vector<std::uint8_t>* RenderFrame(int index, std::string* error) override;
  // A frame with no title on screen is under itself, untouched.
  const std::vector<std::uint8_t>* RenderFrameOver(int index, const std::vector<std::uint8_t>& under,
                                                   std::string* error) override;

  // What is held: titles (each with its component object) prepared now, the most at once so far,
  // and how many preparations there were in all.
  int LiveTitles() const { return static_cast<int>(m_live.size()); }
  int MostLiveTitles() const { return m_mostLive; }
  int TitlesPrepared() const { return m_prepared; }

  // For a run that drew frames 0 .. framesShown - 1 only (a clip that ended first): one line for
  // each title that was cut short or never shown.
  std::vector<std::string> TitlesNotShownWhole(int framesShown) const;

  // Warnings from preparing the titles (a title's size, text that does not fit) go to *warnings,
  // each title's once however often it is prepared again; null to let them go.
  void ReportTo(Warnings* warnings) { m_warnings = warnings; }
  // After a failure: whether a title could not be prepared for what it holds (too large) rather
  // than for a failure of the component.
  bool BadInput() const { return m_badInput; }

 private:
  struct Span {
    int first = 0;
    int count = 1;
    int End() const { return first + count; }
  };
  // A title on screen: its component object outlives its session, which draws through it.
  struct LiveTitle {
    std::size_t title = 0;
    ComPtr<IVesparo> component;
    std::unique_ptr<TitleSession> session;
  };

  // Prepares the titles whose span holds index and releases the others.
  bool Update(int index, std::string* error);
  bool Prepare(std::size_t title, std::string* error);
  const std::vector<std::uint8_t>* Compose(int index, const std::vector<std::uint8_t>& under, std::string* error);
  const std::vector<std::uint8_t>* BackgroundFrame(std::string* error);
  // The one renderer every title draws through, in turn; null when memory is short.
  vesparo::refhost::SoftwareRenderer* Renderer();

  TitleTrack m_track;
  ComponentMaker m_makeComponent;
  std::vector<Span> m_spans;           // by title
  std::vector<std::size_t> m_byStart;  // titles in the order their spans begin
  std::size_t m_nextToStart = 0;       // in m_byStart: the first title not yet reached
  int m_lastIndex = -1;
  int m_frameCount = 1;
  ComPtr<vesparo::refhost::SoftwareRenderer> m_renderer;
  std::vector<LiveTitle> m_live;  // in drawing order: layer, then place in the track
  int m_mostLive = 0;
  int m_prepared = 0;
  std::vector<std::uint8_t> m_background;  // the background alone, drawn once
  Warnings* m_warnings = nullptr;
  std::vector<bool> m_reported;  // by title: its warnings have gone to m_warnings
  bool m_badInput = false;
};

}  // namespace vesparo::render
