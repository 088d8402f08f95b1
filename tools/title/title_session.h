// One title rendered through the component: measured (when its size is "auto"), prepared into the
// reference layer, then drawn frame by frame by the component into the reference renderer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "tools/title/drawn_title.h"
#include "tools/title/title_document.h"
#include "tools/title/title_records.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

class TitleSession final : public DrawnTitle {
 public:
  // The component must outlive the session. With a renderer given (the sessions of a track share
  // one and draw one after another), the session draws only through RenderFrameOver.
  TitleSession(const TitleDocument& document, IVesparo* component,
               vesparo::refhost::SoftwareRenderer* renderer = nullptr);

  // Chooses the title's size, then prepares it; false with the failure in *error (BadInput() tells
  // a title too large to prepare from a failure of the component). Warnings go to *warnings.
  bool Prepare(std::string* error, Warnings* warnings = nullptr);
  bool BadInput() const { return m_badInput; }

  int FrameCount() const override { return m_frameCount; }
  double FrameRate() const override { return m_document.frameRate; }
  int Width() const override { return m_document.frameWidth; }
  int Height() const override { return m_document.frameHeight; }
  int EffectCount() const { return static_cast<int>(m_segments.size()); }
  // The stretch of frames of effect i (0 .. EffectCount() - 1) in the whole sequence.
  int EffectFirstFrame(int i) const { return m_segments[static_cast<std::size_t>(i)].firstFrame; }
  int EffectFrameCount(int i) const { return m_segments[static_cast<std::size_t>(i)].frameCount; }
  // A contact sheet's frames with one row per effect: columns frames of each effect, at the middle
  // of equal stretches of it (so that neither its empty first nor its empty last frame is shown).
  std::vector<int> FramesByEffect(int columns) const;
  // The frame nearest to a time in seconds (a tie goes to the later one); nothing when that is not
  // a frame of the effects.
  std::optional<int> FrameAt(double seconds) const override;
  // The same kept within the effects: a time before the first frame gives frame 0, one after the
  // last the last frame (for the live preview, whose slider may run past the end).
  int FrameNearest(double seconds) const;
  // The times FrameAt accepts, in words.
  std::string TimeRange() const override;

  // Draws frame index (0 .. FrameCount() - 1) of the whole sequence of effects; null with the
  // failure in *error.
  const std::vector<std::uint8_t>* RenderFrame(int index, std::string* error) override;
  // The same drawn over a frame of Width() × Height() RGBA pixels instead of the title file's
  // background.
  const std::vector<std::uint8_t>* RenderFrameOver(int index, const std::vector<std::uint8_t>& under,
                                                   std::string* error) override;

 private:
  const TitleDocument& m_document;
  IVesparo* m_component;
  ComPtr<vesparo::refhost::TitleLayer> m_layer;
  ComPtr<vesparo::refhost::SoftwareRenderer> m_renderer;
  // One stretch of frames per effect of the title file, in playing order.
  struct Segment {
    EffectParams params{};
    int firstFrame = 0;
    int frameCount = 1;
  };
  std::vector<Segment> m_segments;
  int m_frameCount = 1;
  bool m_badInput = false;
  bool m_empty = false;
};

// The index of the frame nearest to a time: floor(seconds × rate + 0.5), as a double.
double NearestFrame(double seconds, double rate);

}  // namespace vesparo::render
