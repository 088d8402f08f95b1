#include "tools/title/track_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "refhost/software_renderer.h"

namespace vesparo::render {

namespace {

int FrameOf(double seconds, double rate) { return static_cast<int>(std::lround(seconds * rate)); }

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

}  // namespace

TrackSession::TrackSession(TitleTrack track, ComponentMaker makeComponent)
    : m_track(std::move(track)), m_makeComponent(std::move(makeComponent)) {
  const double rate = m_track.frameRate;
  for (TrackTitle& title : m_track.titles) {
    Span span;
    span.first = FrameOf(title.at, rate);
    if (title.until > title.at) {
      // A cue ends on the frame its end time rounds to, so that back-to-back cues neither overlap
      // nor leave a frame between them; its one effect lasts exactly that long.
      span.count = std::max(FrameOf(title.until, rate) - span.first, 1);
      title.document.effects.front().duration = span.count / rate;
    }
    span.count = TitleSession(title.document, nullptr).FrameCount();
    m_frameCount = std::max(m_frameCount, span.End());
    m_spans.push_back(span);
  }
  m_byStart.resize(m_spans.size());
  for (std::size_t i = 0; i < m_byStart.size(); ++i) m_byStart[i] = i;
  std::stable_sort(m_byStart.begin(), m_byStart.end(),
                   [&](std::size_t a, std::size_t b) { return m_spans[a].first < m_spans[b].first; });
}

std::optional<int> TrackSession::FrameAt(double seconds) const {
  if (!(seconds >= 0.0)) return std::nullopt;
  const double index = NearestFrame(seconds, m_track.frameRate);
  if (!(index <= m_frameCount - 1)) return std::nullopt;
  return static_cast<int>(index);
}

std::string TrackSession::TimeRange() const {
  char text[160];
  std::snprintf(text, sizeof text, "a time from 0 to %.6g seconds (frames 0 to %d at %.6g frames per second)",
                (m_frameCount - 1) / m_track.frameRate, m_frameCount - 1, m_track.frameRate);
  return text;
}

bool TrackSession::Prepare(std::size_t title, std::string* error) {
  LiveTitle live;
  live.title = title;
  const TrackTitle& track = m_track.titles[title];
  if (!m_makeComponent(&live.component, error)) {
    *error = track.name + ": " + *error;
    return false;
  }
  vesparo::refhost::SoftwareRenderer* renderer = Renderer();
  if (renderer == nullptr) {
    *error = "out of memory for the frame";
    return false;
  }
  live.session = std::make_unique<TitleSession>(track.document, live.component.Get(), renderer);
  if (m_reported.size() != m_track.titles.size()) m_reported.assign(m_track.titles.size(), false);
  Warnings again;  // a title prepared again after a step back says nothing new
  again.Silence();
  Warnings* warnings = m_warnings != nullptr && !m_reported[title] ? m_warnings : &again;
  m_reported[title] = true;
  if (!live.session->Prepare(error, warnings)) {
    m_badInput = live.session->BadInput();
    *error = track.name + ": " + *error;
    return false;
  }
  ++m_prepared;
  const auto drawnBefore = [&](const LiveTitle& other) {
    const int layer = m_track.titles[other.title].layer;
    return layer < track.layer || (layer == track.layer && other.title < title);
  };
  auto place = m_live.begin();
  while (place != m_live.end() && drawnBefore(*place)) ++place;
  m_live.insert(place, std::move(live));
  m_mostLive = std::max(m_mostLive, static_cast<int>(m_live.size()));
  return true;
}

bool TrackSession::Update(int index, std::string* error) {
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
    if (m_spans[title].End() > index && !Prepare(title, error)) return false;
  }
  return true;
}

const std::vector<std::uint8_t>* TrackSession::Compose(int index, const std::vector<std::uint8_t>& under,
                                                      std::string* error) {
  if (!Update(index, error)) return nullptr;
  const std::vector<std::uint8_t>* frame = &under;
  for (LiveTitle& live : m_live) {
    frame = live.session->RenderFrameOver(index - m_spans[live.title].first, *frame, error);
    if (frame == nullptr) {
      *error = m_track.titles[live.title].name + ": " + *error;
      return nullptr;
    }
  }
  return frame;
}

vesparo::refhost::SoftwareRenderer* TrackSession::Renderer() {
  if (!m_renderer) {
    vesparo::refhost::RendererOptions options;
    options.blend = m_track.blend;
    m_renderer = ComPtr<vesparo::refhost::SoftwareRenderer>::Adopt(
        vesparo::refhost::SoftwareRenderer::Create(m_track.frameWidth, m_track.frameHeight, options));
  }
  return m_renderer.Get();
}

const std::vector<std::uint8_t>* TrackSession::BackgroundFrame(std::string* error) {
  if (m_background.empty()) {
    vesparo::refhost::SoftwareRenderer* renderer = Renderer();
    if (renderer == nullptr) {
      *error = "out of memory for the frame";
      return nullptr;
    }
    renderer->SetLayer(nullptr);
    renderer->SetBackground(m_track.background);
    renderer->BeginTitleFrame();
    m_background = renderer->FinishFrame();
  }
  return &m_background;
}

const std::vector<std::uint8_t>* TrackSession::RenderFrame(int index, std::string* error) {
  const std::vector<std::uint8_t>* background = BackgroundFrame(error);
  return background == nullptr ? nullptr : Compose(index, *background, error);
}

const std::vector<std::uint8_t>* TrackSession::RenderFrameOver(int index, const std::vector<std::uint8_t>& under,
                                                              std::string* error) {
  return Compose(index, under, error);
}

std::vector<std::string> TrackSession::TitlesNotShownWhole(int framesShown) const {
  std::vector<std::string> lines;
  const double end = framesShown / m_track.frameRate;
  for (std::size_t i = 0; i < m_spans.size(); ++i) {
    const TrackTitle& title = m_track.titles[i];
    if (m_spans[i].first >= framesShown)
      lines.push_back(title.name + " at " + Seconds(title.at) + " starts after the end (" + Seconds(end) +
                      ") and was not drawn");
    else if (m_spans[i].End() > framesShown)
      lines.push_back(title.name + " at " + Seconds(title.at) + " was cut short at the end (" + Seconds(end) + ")");
  }
  return lines;
}

}  // namespace vesparo::render
