#include "tools/vesparo-render/title_session.h"

#include <cmath>

#include "tools/vesparo-render/component_host.h"

namespace vesparo_render {

TitleSession::TitleSession(const TitleDocument& document, IVesparo* component)
    : m_document(document), m_component(component) {
  // Frames are the component's time unit: frame i of n is drawn at time i of duration n.
  const double frames = std::round(document.effect.duration * document.frameRate);
  m_frameCount = frames < 1.0 ? 1 : frames > 1e6 ? 1000000 : static_cast<int>(frames);
}

int TitleSession::FrameAt(double seconds) const {
  const double index = std::floor(seconds * m_document.frameRate);
  if (!(index > 0.0)) return 0;
  return index >= m_frameCount - 1 ? m_frameCount - 1 : static_cast<int>(index);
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
    width = measuredWidth;
    height = measuredHeight;
  }

  m_layer = ComPtr<refhost::TitleLayer>::Adopt(refhost::TitleLayer::Create());
  refhost::RendererOptions options;
  options.blend = m_document.blend;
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
  m_params = BuildEffectParams(m_document, StartRect(m_document, width, height));
  return true;
}

const std::vector<std::uint8_t>* TitleSession::RenderFrame(int index, std::string* error) {
  if (!m_renderer) {
    *error = "the title was not prepared";
    return nullptr;
  }
  const HRESULT result = m_component->DrawEffect(index, m_frameCount, &m_params, m_renderer.Get());
  if (FAILED(result)) {
    *error = "DrawEffect failed at frame " + std::to_string(index) + ": " + DescribeHresult(result);
    return nullptr;
  }
  return &m_renderer->FinishFrame();
}

}  // namespace vesparo_render
