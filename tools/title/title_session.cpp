#include "tools/title/title_session.h"

#include <cmath>
#include <cstdio>

#include "tools/title/component_host.h"
#include "tools/title/title_sizing.h"

namespace vesparo::render {

namespace {

constexpr int kMostFrames = 1000000;

}  // namespace

TitleSession::TitleSession(const TitleDocument& document, IVesparo* component,
                           vesparo::refhost::SoftwareRenderer* renderer)
    : m_document(document),
      m_component(component),
      m_renderer(ComPtr<vesparo::refhost::SoftwareRenderer>::Share(renderer)) {
  // Frames are the component's time unit: frame i of an effect of n frames is drawn at time i of
  // duration n. The effects follow one another; the sequence is at most a million frames.
  int first = 0;
  for (std::size_t i = 0; i < document.effects.size() && first < kMostFrames; ++i) {
    const double frames = std::round(document.effects[i].duration * document.frameRate);
    Segment segment;
    segment.firstFrame = first;
    segment.frameCount = frames < 1.0                   ? 1
                         : frames > kMostFrames - first ? kMostFrames - first
                                                        : static_cast<int>(frames);
    first += segment.frameCount;
    m_segments.push_back(segment);
  }
  m_frameCount = first < 1 ? 1 : first;
}

std::optional<int> TitleSession::FrameAt(double seconds) const {
  if (!(seconds >= 0.0)) return std::nullopt;
  const double index = NearestFrame(seconds, m_document.frameRate);
  if (!(index <= m_frameCount - 1)) return std::nullopt;
  return static_cast<int>(index);
}

int TitleSession::FrameNearest(double seconds) const {
  if (const std::optional<int> frame = FrameAt(seconds)) return *frame;
  return seconds > 0.0 ? m_frameCount - 1 : 0;
}

std::string TitleSession::TimeRange() const {
  char text[160];
  std::snprintf(text, sizeof text, "a time from 0 to %.6g seconds (frames 0 to %d at %.6g frames per second)",
                (m_frameCount - 1) / m_document.frameRate, m_frameCount - 1, m_document.frameRate);
  return text;
}

double NearestFrame(double seconds, double rate) {
  // Rounded to the nearest frame, a tie to the later one; floor(t × rate) would put 1.16 s at 25
  // frames per second (28.999...) one frame early.
  return std::floor(seconds * rate + 0.5);
}

std::vector<int> TitleSession::FramesByEffect(int columns) const {
  std::vector<int> indices;
  for (const Segment& segment : m_segments)
    for (int c = 0; c < columns; ++c)
      indices.push_back(segment.firstFrame + static_cast<int>((2LL * c + 1) * segment.frameCount / (2LL * columns)));
  return indices;
}

bool TitleSession::Prepare(std::string* error, Warnings* warnings) {
  m_badInput = false;
  HRESULT result = m_component->SetFrameSize(m_document.frameWidth, m_document.frameHeight);
  if (FAILED(result)) {
    *error = "SetFrameSize failed: " + DescribeHresult(result);
    return false;
  }
  Warnings unreported;
  TitleLayout layout;
  const SizingResult sized =
      ChooseTitleLayout(m_component, m_document, warnings != nullptr ? warnings : &unreported, &layout, error);
  if (sized != SizingResult::kOk) {
    m_badInput = sized == SizingResult::kBadInput;
    return false;
  }
  m_empty = layout.empty;
  const int width = layout.width, height = layout.height;

  m_layer = ComPtr<vesparo::refhost::TitleLayer>::Adopt(vesparo::refhost::TitleLayer::Create());
  vesparo::refhost::RendererOptions options;
  options.blend = m_document.blend;
  if (!m_renderer)
    m_renderer = ComPtr<vesparo::refhost::SoftwareRenderer>::Adopt(
        vesparo::refhost::SoftwareRenderer::Create(m_document.frameWidth, m_document.frameHeight, options));
  if (!m_layer || !m_renderer) {
    *error = "out of memory for the frame";
    return false;
  }
  const TitleTextRecord record(layout.text, width, height);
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

const std::vector<std::uint8_t>* TitleSession::RenderFrameOver(int index, const std::vector<std::uint8_t>& under,
                                                               std::string* error) {
  if (!m_layer || !m_renderer) {
    *error = "the title was not prepared";
    return nullptr;
  }
  m_renderer->SetBackground(vesparo::refhost::Background::Image(Width(), Height(), under));
  return RenderFrame(index, error);
}

const std::vector<std::uint8_t>* TitleSession::RenderFrame(int index, std::string* error) {
  if (!m_layer || !m_renderer) {
    *error = "the title was not prepared";
    return nullptr;
  }
  if (m_empty) {
    // Nothing to draw: the background alone.
    m_renderer->BeginTitleFrame();
    return &m_renderer->FinishFrame();
  }
  m_renderer->SetLayer(m_layer.Get());  // a shared renderer drew another title's layer last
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

}  // namespace vesparo::render
