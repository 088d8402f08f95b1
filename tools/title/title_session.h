// One title rendered through the component: measured (when its size is "auto"), prepared into the
// reference layer, then drawn frame by frame by the component into the reference renderer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "tools/common/failure.h"
#include "tools/title/drawn_title.h"
#include "tools/title/timeline.h"
#include "tools/title/title_document.h"
#include "tools/title/title_frame.h"
#include "tools/title/title_records.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

class TitleSession final : public DrawnTitle {
 public:
  // The title drawn onto frame (its file's or its track's); both and the component must outlive
  // the session. With a renderer given (the sessions of a track share one and draw one after
  // another), the session draws only through RenderFrameOver.
  TitleSession(const TitleDocument& document, const TitleFrame& frame, IVesparo* component,
               vesparo::refhost::SoftwareRenderer* renderer = nullptr);

  // Chooses the title's size, then prepares it: bad input for a title too large to prepare, a
  // failure of the component otherwise. Warnings go to *warnings.
  Status Prepare(Warnings* warnings = nullptr);
  // The renderer's threads (0: one per core), set before Prepare; a shared renderer keeps its own.
  void UseThreads(unsigned threads) { m_threads = threads; }

  // The rectangle the prepared title starts in, in frame pixels.
  const RECT& Start() const { return m_start; }
  // Starts the prepared title in start instead (a cue moved clear of the cues on screen).
  void MoveStart(const RECT& start);

  const Timeline& Timing() const { return m_timeline; }
  int FrameCount() const override { return m_timeline.FrameCount(); }
  double FrameRate() const override { return m_frame.rate; }
  int Width() const override { return m_frame.width; }
  int Height() const override { return m_frame.height; }
  int EffectCount() const { return static_cast<int>(m_segments.size()); }
  // The stretch of frames of effect i (0 .. EffectCount() - 1) in the whole sequence.
  int EffectFirstFrame(int i) const { return m_segments[static_cast<std::size_t>(i)].span.first; }
  int EffectFrameCount(int i) const { return m_segments[static_cast<std::size_t>(i)].span.count; }
  // A contact sheet's frames with one row per effect: columns frames of each effect, at the middle
  // of equal stretches of it (so that neither its empty first nor its empty last frame is shown).
  std::vector<int> FramesByEffect(int columns) const;
  std::optional<int> FrameAt(double seconds) const override { return m_timeline.FrameAt(seconds); }
  std::string TimeRange() const override { return m_timeline.TimeRange(); }
  std::vector<FrameSpan> CueSpans() const override { return {}; }
  // Once prepared: the start rectangle the effects are given ([left, top, right, bottom] in output
  // pixels), the title's placement.
  std::array<int, 4> StartRectangle() const {
    return {static_cast<int>(m_start.left), static_cast<int>(m_start.top), static_cast<int>(m_start.right),
            static_cast<int>(m_start.bottom)};
  }

  // Draws frame index (0 .. FrameCount() - 1) of the whole sequence of effects.
  DrawnFrame RenderFrame(int index) override;
  // The same drawn over a frame of Width() × Height() RGBA pixels instead of the frame's background.
  DrawnFrame RenderFrameOver(int index, const std::vector<std::uint8_t>& under) override;
  Status RenderFrameInto(int index, const FrameInto& into) override;

  // The sequence at a position in frames that need not be whole, for a host whose frames fall
  // between the title's: the effect is drawn at the position itself, in steps of a thousandth of a
  // frame or finer, so that a whole position draws exactly RenderFrame's frame. A position is taken
  // into the effect of its nearest frame. The reveal's characters start at whole steps of its time,
  // so it is drawn at the nearest frame.
  DrawnFrame RenderPosition(double position);
  // The same drawn straight into the caller's frame, as RenderFrameInto.
  Status RenderPositionInto(double position, const FrameInto& into);

 private:
  // Draws frame index over the renderer's background as it is set.
  DrawnFrame Draw(int index);
  // Gives the renderer the quads of frame index, or of a position between frames.
  Status Lay(int index);
  Status LayPosition(double position);
  // Lays a frame with lay and draws it into the caller's frame, over the caller's pixels.
  template <typename LayFrame>
  Status DrawInto(const FrameInto& into, LayFrame lay);

  const TitleDocument& m_document;
  const TitleFrame& m_frame;
  IVesparo* m_component;
  ComPtr<vesparo::refhost::TitleLayer> m_layer;
  ComPtr<vesparo::refhost::SoftwareRenderer> m_renderer;
  bool m_sharedRenderer = false;  // a track's, which draws only through RenderFrameOver
  bool m_backgroundSet = false;   // the renderer's background is the frame's (not left by RenderFrameOver)
  // One stretch of frames per effect of the title, in playing order.
  struct Segment {
    EffectParams params{};
    FrameSpan span;
  };
  std::vector<Segment> m_segments;
  // The segment that frame index belongs to, and the component's drawing of it at time of duration.
  std::vector<Segment>::iterator SegmentOf(int index);
  Status DrawSegment(Segment& segment, INT64 time, INT64 duration, int index);
  Timeline m_timeline;
  RECT m_start{};
  bool m_empty = false;
  unsigned m_threads = 0;
};

}  // namespace vesparo::render
