/*
 * Takes one title from its model to drawn frames. The constructor splits the title into one
 * segment of frames per effect span, Prepare chooses the size, has the component prepare the text
 * with the layer and fills in the segments' requests, and RenderFrame finds the segment of an
 * index and has its effect drawn into the renderer. Prepare must succeed before frames are drawn.
 */
#include "tools/title/title_session.h"

#include "tools/title/component_host.h"
#include "tools/title/title_sizing.h"

namespace vesparo::render {

// Whether the renderer is shared is noted here, because Prepare fills m_renderer when none was
// given and the pointer then no longer tells.
TitleSession::TitleSession(const TitleDocument& document, const TitleFrame& frame, IVesparo* component,
                           vesparo::refhost::SoftwareRenderer* renderer)
    : m_document(document),
      m_frame(frame),
      m_component(component),
      m_renderer(ComPtr<vesparo::refhost::SoftwareRenderer>::Share(renderer)),
      m_sharedRenderer(renderer != nullptr),
      m_timeline(Timeline::OfTitle(document, frame.rate)) {
  // The params stay empty until Prepare knows the start rectangle. Segment i belongs to effect i,
  // but the frame limit can leave fewer segments than effects.
  for (const FrameSpan& span : EffectSpans(document.effects, frame.rate)) m_segments.push_back(Segment{{}, span});
}

std::vector<int> TitleSession::FramesByEffect(int columns) const {
  std::vector<int> indices;
  // Takes the middle of each of columns equal parts: 30 frames in 3 columns give frames 5, 15 and
  // 25 of the effect. An effect with fewer frames than columns repeats some. The long long factors
  // keep the product from overflowing.
  for (const Segment& segment : m_segments)
    for (int c = 0; c < columns; ++c)
      indices.push_back(segment.span.first + static_cast<int>((2LL * c + 1) * segment.span.count / (2LL * columns)));
  return indices;
}

Status TitleSession::Prepare(Warnings* warnings) {
  HRESULT result = m_component->SetFrameSize(m_frame.width, m_frame.height);
  if (FAILED(result)) return Failure::Failed("SetFrameSize failed: " + DescribeHresult(result));
  // ChooseTitleLayout adds warnings without testing the pointer, so this takes them when the
  // caller wants none.
  Warnings unreported;
  const Result<TitleLayout> layout =
      ChooseTitleLayout(m_component, m_document, m_frame, warnings != nullptr ? warnings : &unreported);
  if (!layout) return layout.Error();
  m_empty = layout->empty;
  const int width = layout->width, height = layout->height;

  m_layer = ComPtr<vesparo::refhost::TitleLayer>::Adopt(vesparo::refhost::TitleLayer::Create());
  vesparo::refhost::RendererOptions options;
  options.blend = m_frame.blend;
  if (!m_renderer)
    m_renderer = ComPtr<vesparo::refhost::SoftwareRenderer>::Adopt(
        vesparo::refhost::SoftwareRenderer::Create(m_frame.width, m_frame.height, options));
  if (!m_layer || !m_renderer) return Failure::Failed("out of memory for the frame");
  // Built from the layout's text, not the document's, because its margins may have been widened to
  // hold the ink; the size chosen counts on them.
  const TitleTextRecord record(layout->text, width, height);
  result = m_component->PrepareTitle(record.Spec(), m_layer.Get());
  if (FAILED(result)) return Failure::Failed("PrepareTitle failed: " + DescribeHresult(result));
  m_renderer->SetLayer(m_layer.Get());
  // A shared renderer draws over what the track gives; the track draws its background itself.
  if (!m_sharedRenderer) m_renderer->SetBackground(m_frame.background);
  const RECT start = StartRect(m_document, m_frame, width, height);
  m_start = {static_cast<int>(start.left), static_cast<int>(start.top), static_cast<int>(start.right),
             static_cast<int>(start.bottom)};
  for (std::size_t i = 0; i < m_segments.size(); ++i)
    m_segments[i].params = BuildEffectParams(m_document, m_document.effects[i], start);
  return {};
}

DrawnFrame TitleSession::RenderFrameOver(int index, const std::vector<std::uint8_t>& under) {
  if (!m_layer || !m_renderer) return Failure::Failed("the title was not prepared");
  m_renderer->SetBackground(vesparo::refhost::Background::Image(Width(), Height(), under));
  return RenderFrame(index);
}

DrawnFrame TitleSession::RenderFrame(int index) {
  if (!m_layer || !m_renderer) return Failure::Failed("the title was not prepared");
  if (m_empty) {
    // Nothing to draw: the background alone.
    m_renderer->BeginTitleFrame();
    return &m_renderer->FinishFrame();
  }
  m_renderer->SetLayer(m_layer.Get());  // a shared renderer drew another title's layer last
  // Picks the last segment that starts at or before index; an index past the end stays in the last
  // one. With effects of 30 and 45 frames, index 40 is drawn at time 10 of 45. The title must have
  // at least one segment.
  auto segment = m_segments.begin();
  while (segment + 1 != m_segments.end() && index >= (segment + 1)->span.first) ++segment;
  const HRESULT result =
      m_component->DrawEffect(index - segment->span.first, segment->span.count, &segment->params, m_renderer.Get());
  if (FAILED(result))
    return Failure::Failed("DrawEffect failed at frame " + std::to_string(index) + ": " + DescribeHresult(result));
  return &m_renderer->FinishFrame();
}

}  // namespace vesparo::render
