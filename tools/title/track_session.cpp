#include "tools/title/track_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "refhost/software_renderer.h"

namespace vesparo::render {

namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

}  // namespace

TrackSession::TrackSession(TitleTrack track, ComponentMaker makeComponent)
    : m_track(std::move(track)),
      m_makeComponent(std::move(makeComponent)),
      m_spans(TitleSpans(m_track)),
      m_timeline(Timeline::OfTrack(m_track)) {
  // A cue's one effect lasts exactly as long as the cue is on screen.
  for (TrackTitle& title : m_track.titles)
    if (const std::optional<double> duration = CueEffectDuration(title, m_track.frame.rate))
      title.document.effects.front().duration = *duration;
  m_byStart.resize(m_spans.size());
  for (std::size_t i = 0; i < m_byStart.size(); ++i) m_byStart[i] = i;
  std::stable_sort(m_byStart.begin(), m_byStart.end(),
                   [&](std::size_t a, std::size_t b) { return m_spans[a].first < m_spans[b].first; });
}

Status TrackSession::Prepare(std::size_t title) {
  LiveTitle live;
  live.title = title;
  const TrackTitle& track = m_track.titles[title];
  Result<ComPtr<IVesparo>> component = m_makeComponent();
  if (!component) return Failure{component.Error().kind, track.name + ": " + component.Error().message};
  live.component = std::move(component).Value();
  vesparo::refhost::SoftwareRenderer* renderer = Renderer();
  if (renderer == nullptr) return Failure::Failed("out of memory for the frame");
  live.session = std::make_unique<TitleSession>(track.document, m_track.frame, live.component.Get(), renderer);
  if (m_reported.size() != m_track.titles.size()) m_reported.assign(m_track.titles.size(), false);
  Warnings again;  // a title prepared again after a step back says nothing new
  again.Silence();
  Warnings* warnings = m_warnings != nullptr && !m_reported[title] ? m_warnings : &again;
  m_reported[title] = true;
  if (Status failure = live.session->Prepare(warnings))
    return Failure{failure->kind, track.name + ": " + failure->message};
  ++m_prepared;
  const auto drawnBefore = [&](const LiveTitle& other) {
    const int layer = m_track.titles[other.title].layer;
    return layer < track.layer || (layer == track.layer && other.title < title);
  };
  auto place = m_live.begin();
  while (place != m_live.end() && drawnBefore(*place)) ++place;
  m_live.insert(place, std::move(live));
  m_mostLive = std::max(m_mostLive, static_cast<int>(m_live.size()));
  return {};
}

Status TrackSession::Update(int index) {
  if (index < m_lastIndex) {
    // A step back (a contact sheet or a single frame asks in any order): walk from the start again.
    m_live.clear();
    m_nextToStart = 0;
  }
  m_lastIndex = index;
  // Titles are released before new ones are prepared, so that no more are held than are on screen.
  const auto ended = std::remove_if(m_live.begin(), m_live.end(),
                                    [&](const LiveTitle& live) { return m_spans[live.title].End() <= index; });
  if (ended != m_live.end()) {
    m_live.erase(ended, m_live.end());
    if (m_renderer) m_renderer->SetLayer(nullptr);  // nor its last layer
  }
  for (; m_nextToStart < m_byStart.size() && m_spans[m_byStart[m_nextToStart]].first <= index; ++m_nextToStart) {
    const std::size_t title = m_byStart[m_nextToStart];
    if (m_spans[title].End() > index)
      if (Status failure = Prepare(title)) return failure;
  }
  return {};
}

DrawnFrame TrackSession::Compose(int index, const std::vector<std::uint8_t>& under) {
  if (Status failure = Update(index)) return std::move(*failure);
  const std::vector<std::uint8_t>* frame = &under;
  for (LiveTitle& live : m_live) {
    const DrawnFrame drawn = live.session->RenderFrameOver(index - m_spans[live.title].first, *frame);
    if (!drawn) return Failure{drawn.Error().kind, m_track.titles[live.title].name + ": " + drawn.Error().message};
    frame = *drawn;
  }
  return frame;
}

std::vector<std::pair<std::size_t, std::array<int, 4>>> TrackSession::Placements() const {
  std::vector<std::pair<std::size_t, std::array<int, 4>>> placements;
  for (const LiveTitle& live : m_live) placements.emplace_back(live.title, live.session->StartRectangle());
  return placements;
}

vesparo::refhost::SoftwareRenderer* TrackSession::Renderer() {
  if (!m_renderer) {
    vesparo::refhost::RendererOptions options;
    options.blend = m_track.frame.blend;
    m_renderer = ComPtr<vesparo::refhost::SoftwareRenderer>::Adopt(
        vesparo::refhost::SoftwareRenderer::Create(m_track.frame.width, m_track.frame.height, options));
  }
  return m_renderer.Get();
}

DrawnFrame TrackSession::BackgroundFrame() {
  if (m_background.empty()) {
    vesparo::refhost::SoftwareRenderer* renderer = Renderer();
    if (renderer == nullptr) return Failure::Failed("out of memory for the frame");
    renderer->SetLayer(nullptr);
    renderer->SetBackground(m_track.frame.background);
    renderer->BeginTitleFrame();
    m_background = renderer->FinishFrame();
  }
  return &m_background;
}

DrawnFrame TrackSession::RenderFrame(int index) {
  const DrawnFrame background = BackgroundFrame();
  return background ? Compose(index, **background) : background;
}

DrawnFrame TrackSession::RenderFrameOver(int index, const std::vector<std::uint8_t>& under) {
  return Compose(index, under);
}

std::vector<std::string> TrackSession::TitlesNotShownWhole(int framesShown) const {
  const double end = framesShown / m_track.frame.rate;
  // The first of each kind and how many there are, so that a long file over a short clip gives two
  // lines, not one a cue.
  struct Kind {
    const TrackTitle* first = nullptr;
    int count = 0;
  } cut, unshown;
  for (std::size_t i = 0; i < m_spans.size(); ++i) {
    Kind* kind = m_spans[i].first >= framesShown ? &unshown : m_spans[i].End() > framesShown ? &cut : nullptr;
    if (kind == nullptr) continue;
    if (kind->count++ == 0) kind->first = &m_track.titles[i];
  }
  std::vector<std::string> lines;
  const auto named = [](const Kind& kind) { return kind.first->name + " at " + Seconds(kind.first->at); };
  if (cut.count == 1) lines.push_back(named(cut) + " was cut short at the end (" + Seconds(end) + ")");
  if (cut.count > 1)
    lines.push_back(std::to_string(cut.count) + " titles were cut short at the end (" + Seconds(end) + "), the first " +
                    named(cut));
  if (unshown.count == 1)
    lines.push_back(named(unshown) + " starts after the end (" + Seconds(end) + ") and was not drawn");
  if (unshown.count > 1)
    lines.push_back(std::to_string(unshown.count) + " titles start after the end (" + Seconds(end) +
                    ") and were not drawn, the first " + named(unshown));
  return lines;
}

}  // namespace vesparo::render
