// One title rendered through the component: measured (when its size is "auto"), prepared into the
// reference layer, then drawn frame by frame by the component into the reference renderer.
#pragma once

#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "tools/vesparo-render/title_file.h"
#include "tools/vesparo-render/title_frames.h"
#include "tools/vesparo-render/title_records.h"

namespace vesparo_render {

class TitleSession final : public TitleFrames {
 public:
  // The component must outlive the session. With a renderer given (the sessions of a track share
  // one and draw one after another), the session draws only through RenderFrameOver.
  TitleSession(const TitleDocument& document, IVesparo* component, refhost::SoftwareRenderer* renderer = nullptr);

  // Measures and prepares the title; false with the component's failure in *error.
  bool Prepare(std::string* error);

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
  // The frame at a time in seconds, clamped to the effect.
  int FrameAt(double seconds) const override;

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
  ComPtr<refhost::TitleLayer> m_layer;
  ComPtr<refhost::SoftwareRenderer> m_renderer;
  // One stretch of frames per effect of the title file, in playing order.
  struct Segment {
    EffectParams params{};
    int firstFrame = 0;
    int frameCount = 1;
  };
  std::vector<Segment> m_segments;
  int m_frameCount = 1;
};

}  // namespace vesparo_render
