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
  // Once prepared: the start rectangle the effects are given ([left, top, right, bottom] in output
  // pixels), the title's placement.
  std::array<int, 4> StartRectangle() const { return m_start; }

  // Draws frame index (0 .. FrameCount() - 1) of the whole sequence of effects.
  DrawnFrame RenderFrame(int index) override;
  // The same drawn over a frame of Width() × Height() RGBA pixels instead of the frame's background.
  DrawnFrame RenderFrameOver(int index, const std::vector<std::uint8_t>& under) override;

 private:
  const TitleDocument& m_document;
  const TitleFrame& m_frame;
  IVesparo* m_component;
  ComPtr<vesparo::refhost::TitleLayer> m_layer;
  ComPtr<vesparo::refhost::SoftwareRenderer> m_renderer;
  bool m_sharedRenderer = false;  // a track's, which draws only through RenderFrameOver
  // One stretch of frames per effect of the title, in playing order.
  struct Segment {
    EffectParams params{};
    FrameSpan span;
  };
  std::vector<Segment> m_segments;
  Timeline m_timeline;
  bool m_empty = false;
  std::array<int, 4> m_start{};
};

}  // namespace vesparo::render
