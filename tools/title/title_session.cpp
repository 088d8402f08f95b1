#include "tools/title/title_session.h"

#include <algorithm>
#include <cmath>

#include "host/effect_codes.h"

#include "tools/title/component_host.h"
#include "tools/title/title_sizing.h"

namespace vesparo::render {

TitleSession::TitleSession(const TitleDocument& document, const TitleFrame& frame, IVesparo* component,
                           vesparo::refhost::SoftwareRenderer* renderer)
    : m_document(document),
      m_frame(frame),
      m_component(component),
      m_renderer(ComPtr<vesparo::refhost::SoftwareRenderer>::Share(renderer)),
      m_sharedRenderer(renderer != nullptr),
      m_timeline(Timeline::OfTitle(document, frame.rate)) {
  for (const FrameSpan& span : EffectSpans(document.effects, frame.rate)) m_segments.push_back(Segment{{}, span});
}

std::vector<int> TitleSession::FramesByEffect(int columns) const {
  std::vector<int> indices;
  for (const Segment& segment : m_segments)
    for (int c = 0; c < columns; ++c)
      indices.push_back(segment.span.first + static_cast<int>((2LL * c + 1) * segment.span.count / (2LL * columns)));
  return indices;
}

Status TitleSession::Prepare(Warnings* warnings) {
  HRESULT result = m_component->SetFrameSize(m_frame.width, m_frame.height);
  if (FAILED(result)) return Failure::Failed("SetFrameSize failed: " + DescribeHresult(result));
  Warnings unreported;
  const Result<TitleLayout> layout =
      ChooseTitleLayout(m_component, m_document, m_frame, warnings != nullptr ? warnings : &unreported);
  if (!layout) return layout.Error();
  m_empty = layout->empty;
  const int width = layout->width, height = layout->height;

  m_layer = ComPtr<vesparo::refhost::TitleLayer>::Adopt(vesparo::refhost::TitleLayer::Create());
  vesparo::refhost::RendererOptions options;
  options.blend = m_frame.blend;
  options.threads = m_threads;
  if (!m_renderer)
    m_renderer = ComPtr<vesparo::refhost::SoftwareRenderer>::Adopt(
        vesparo::refhost::SoftwareRenderer::Create(m_frame.width, m_frame.height, options));
  if (!m_layer || !m_renderer) return Failure::Failed("out of memory for the frame");
  const TitleTextRecord record(layout->text, width, height);
  result = m_component->PrepareTitle(record.Spec(), m_layer.Get());
  if (FAILED(result)) return Failure::Failed("PrepareTitle failed: " + DescribeHresult(result));
  m_renderer->SetLayer(m_layer.Get());
  // A shared renderer draws over what the track gives; the track draws its background itself.
  if (!m_sharedRenderer) m_renderer->SetBackground(m_frame.background);
  m_backgroundSet = !m_sharedRenderer;
  MoveStart(StartRect(m_document, m_frame, width, height));
  return {};
}

void TitleSession::MoveStart(const RECT& start) {
  m_start = start;
  for (std::size_t i = 0; i < m_segments.size(); ++i)
    m_segments[i].params = BuildEffectParams(m_document, m_document.effects[i], start);
}

DrawnFrame TitleSession::RenderFrameOver(int index, const std::vector<std::uint8_t>& under) {
  if (!m_layer || !m_renderer) return Failure::Failed("the title was not prepared");
  // A view of the caller's pixels, not a copy; it is dropped before returning, as under may not outlive the call.
  m_renderer->SetBackground(vesparo::refhost::Background::ImageView(Width(), Height(), under.data(), under.size()));
  const DrawnFrame drawn = Draw(index);
  m_renderer->SetBackground(vesparo::refhost::Background{});
  m_backgroundSet = false;
  return drawn;
}

DrawnFrame TitleSession::RenderFrame(int index) {
  if (!m_layer || !m_renderer) return Failure::Failed("the title was not prepared");
  if (!m_sharedRenderer && !m_backgroundSet) {
    m_renderer->SetBackground(m_frame.background);
    m_backgroundSet = true;
  }
  return Draw(index);
}

Status TitleSession::RenderFrameInto(int index, const FrameInto& into) {
  return DrawInto(into, [&] { return Lay(index); });
}

Status TitleSession::RenderPositionInto(double position, const FrameInto& into) {
  return DrawInto(into, [&] { return LayPosition(position); });
}

template <typename LayFrame>
Status TitleSession::DrawInto(const FrameInto& into, LayFrame lay) {
  if (!m_layer || !m_renderer) return Failure::Failed("the title was not prepared");
  const std::size_t bytes = static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()) * 4;
  m_renderer->SetBackground(vesparo::refhost::Background::ImageView(Width(), Height(), into.under, bytes));
  m_backgroundSet = false;
  Status failure = lay();
  if (!failure) {
    if (!into.whole && into.ready) {
      const RECT bounds = m_renderer->PendingBounds();
      if (bounds.right > bounds.left) into.ready(bounds);
    }
    m_renderer->FinishFrameInto(into.target, into.whole);
  }
  m_renderer->SetBackground(vesparo::refhost::Background{});
  return failure;
}

DrawnFrame TitleSession::Draw(int index) {
  if (Status failure = Lay(index)) return std::move(*failure);
  return &m_renderer->FinishFrame();
}

Status TitleSession::Lay(int index) {
  if (m_empty) {
    // Nothing to draw: the background alone.
    m_renderer->BeginTitleFrame();
    return {};
  }
  Segment& segment = *SegmentOf(index);
  return DrawSegment(segment, index - segment.span.first, segment.span.count, index);
}

std::vector<TitleSession::Segment>::iterator TitleSession::SegmentOf(int index) {
  auto segment = m_segments.begin();
  while (segment + 1 != m_segments.end() && index >= (segment + 1)->span.first) ++segment;
  return segment;
}

Status TitleSession::DrawSegment(Segment& segment, INT64 time, INT64 duration, int index) {
  m_renderer->SetLayer(m_layer.Get());  // a shared renderer drew another title's layer last
  const HRESULT result = m_component->DrawEffect(time, duration, &segment.params, m_renderer.Get());
  if (FAILED(result))
    return Failure::Failed("DrawEffect failed at frame " + std::to_string(index) + ": " + DescribeHresult(result));
  return {};
}

DrawnFrame TitleSession::RenderPosition(double position) {
  if (!m_layer || !m_renderer) return Failure::Failed("the title was not prepared");
  if (!m_sharedRenderer && !m_backgroundSet) {
    m_renderer->SetBackground(m_frame.background);
    m_backgroundSet = true;
  }
  if (Status failure = LayPosition(position)) return std::move(*failure);
  return &m_renderer->FinishFrame();
}

Status TitleSession::LayPosition(double position) {
  if (!std::isfinite(position)) position = 0.0;
  const int index = static_cast<int>(std::clamp(std::round(position), 0.0, static_cast<double>(FrameCount() - 1)));
  if (m_empty) return Lay(index);
  Segment& segment = *SegmentOf(index);
  const INT64 count = segment.span.count;
  if (count < 2 || segment.params.effectType == effect_type::kInvidualText) return Lay(index);
  // The component takes the effect's progress as time over duration - 1: a step of 1 / steps of a
  // frame with the duration in those steps draws a whole frame as RenderFrame does. Both stay below
  // 2^24, where a float still holds every whole number, so the quotient is the same.
  const INT64 steps = std::clamp<INT64>(((INT64{1} << 24) - 1) / (count - 1), 1, 1000);
  const double local = std::clamp(position - segment.span.first, 0.0, static_cast<double>(count - 1));
  return DrawSegment(segment, std::llround(local * static_cast<double>(steps)), (count - 1) * steps + 1, index);
}

}  // namespace vesparo::render
