/*
 * Draws a title's sequence of effects frame by frame through the component and a software
 * renderer. The constructor turns effect durations into consecutive segments of frames; Prepare
 * then sizes the title, fills its layer and computes the parameters of each segment. RenderFrame
 * maps a frame index to its segment and draws it, so Prepare has to succeed first. The renderer
 * may be passed in and shared with other titles, which is why the layer is set again for each
 * frame.
 */
#include "tools/vesparo-render/title_session.h"

#include <cmath>

#include "tools/vesparo-render/component_host.h"

namespace vesparo_render {

namespace {

constexpr int kMostFrames = 1000000;

}  // namespace

TitleSession::TitleSession(const TitleDocument& document, IVesparo* component, refhost::SoftwareRenderer* renderer)
    : m_document(document), m_component(component), m_renderer(ComPtr<refhost::SoftwareRenderer>::Share(renderer)) {
  // Frames are the component's time unit: frame i of an effect of n frames is drawn at time i of
  // duration n. The effects follow one another; the sequence is at most a million frames.
  int first = 0;
  // Segments are appended in step with the effects, so index i means the same effect in both
  // lists. At 25 frames per second, effects of 2 and 1 seconds give frames 0 to 49 and 50 to 74.
  for (std::size_t i = 0; i < document.effects.size() && first < kMostFrames; ++i) {
    const double frames = std::round(document.effects[i].duration * document.frameRate);
    Segment segment;
    segment.firstFrame = first;
    // The limit is compared as a double before the cast, and even the shortest effect gets one
    // frame.
    segment.frameCount = frames < 1.0 ? 1 : frames > kMostFrames - first ? kMostFrames - first : static_cast<int>(frames);
    first += segment.frameCount;
    m_segments.push_back(segment);
  }
  m_frameCount = first < 1 ? 1 : first;
}

// Clamps to the first and last frame; a NaN gives 0 because the comparison is negated.
int TitleSession::FrameAt(double seconds) const {
  const double index = std::floor(seconds * m_document.frameRate);
  if (!(index > 0.0)) return 0;
  return index >= m_frameCount - 1 ? m_frameCount - 1 : static_cast<int>(index);
}

// Picks the middle frame of equal slices of each effect: 50 frames in 4 columns give offsets 6,
// 18, 31 and 43. An effect with fewer frames than columns repeats some.
std::vector<int> TitleSession::FramesByEffect(int columns) const {
  std::vector<int> indices;
  for (const Segment& segment : m_segments)
    for (int c = 0; c < columns; ++c)
      indices.push_back(segment.firstFrame +
                        static_cast<int>((2LL * c + 1) * segment.frameCount / (2LL * columns)));
  return indices;
}

bool TitleSession::Prepare(std::string* error) {
  HRESULT result = m_component->SetFrameSize(m_document.frameWidth, m_document.frameHeight);
  if (FAILED(result)) {
    *error = "SetFrameSize failed: " + DescribeHresult(result);
    return false;
  }
  int width = 0, height = 0;
  if (m_document.text.titleSize) {
    width = (*m_document.text.titleSize)[0];
    height = (*m_document.text.titleSize)[1];
  } else {
    // No size is known yet, hence the zeros; the size found here goes into the record for
    // PrepareTitle.
    const TitleTextRecord measuring(m_document.text, 0, 0);
    INT32 measuredWidth = 0, measuredHeight = 0;
    result = m_component->MeasureTitle(measuring.Spec(), &measuredWidth, &measuredHeight);
    if (FAILED(result)) {
      *error = "MeasureTitle failed: " + DescribeHresult(result);
      return false;
    }
    if (measuredWidth <= 0 || measuredHeight <= 0 || measuredWidth > 8192 || measuredHeight > 8192) {
      *error = "MeasureTitle gave a size of " + std::to_string(measuredWidth) + " x " + std::to_string(measuredHeight);
      return false;
    }
    const std::array<int, 2> size = TitleSizeFromMeasurement(m_document.text, measuredWidth, measuredHeight);
    width = size[0];
    height = size[1];
  }

  m_layer = ComPtr<refhost::TitleLayer>::Adopt(refhost::TitleLayer::Create());
  refhost::RendererOptions options;
  options.blend = m_document.blend;
  // The blend option applies to a renderer created here, not to one passed in.
  if (!m_renderer)
    m_renderer = ComPtr<refhost::SoftwareRenderer>::Adopt(
        refhost::SoftwareRenderer::Create(m_document.frameWidth, m_document.frameHeight, options));
  if (!m_layer || !m_renderer) {
    *error = "out of memory for the frame";
    return false;
  }
  const TitleTextRecord record(m_document.text, width, height);
  result = m_component->PrepareTitle(record.Spec(), m_layer.Get());
  if (FAILED(result)) {
    *error = "PrepareTitle failed: " + DescribeHresult(result);
    return false;
  }
  m_renderer->SetLayer(m_layer.Get());
  m_renderer->SetBackground(m_document.background);
  const RECT start = StartRect(m_document, width, height);
  for (std::size_t i = 0; i < m_segments.size(); ++i)
    m_segments[i].params = BuildEffectParams(m_document, m_document.effects[i], start);
  return true;
}

// The image in under has to measure Width() by Height(); it takes the place of the background set
// by Prepare.
const std::vector<std::uint8_t>* TitleSession::RenderFrameOver(int index, const std::vector<std::uint8_t>& under,
                                                             std::string* error) {
  if (!m_layer || !m_renderer) {
    *error = "the title was not prepared";
    return nullptr;
  }
  m_renderer->SetBackground(refhost::Background::Image(Width(), Height(), under));
  return RenderFrame(index, error);
}

const std::vector<std::uint8_t>* TitleSession::RenderFrame(int index, std::string* error) {
  if (!m_layer || !m_renderer) {
    *error = "the title was not prepared";
    return nullptr;
  }
  m_renderer->SetLayer(m_layer.Get());  // a shared renderer drew another title's layer last
  // Finds the last segment that starts at or before index. With segments starting at 0 and 50,
  // frame 60 is drawn as time 10 of the second.
  auto segment = m_segments.begin();
  while (segment + 1 != m_segments.end() && index >= (segment + 1)->firstFrame) ++segment;
  const HRESULT result =
      m_component->DrawEffect(index - segment->firstFrame, segment->frameCount, &segment->params, m_renderer.Get());
  if (FAILED(result)) {
    *error = "DrawEffect failed at frame " + std::to_string(index) + ": " + DescribeHresult(result);
    return nullptr;
  }
  return &m_renderer->FinishFrame();
}

}  // namespace vesparo_render
