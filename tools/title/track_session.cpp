#include "tools/title/track_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "refhost/software_renderer.h"
#include "tools/common/utf8.h"
#include "tools/title/component_host.h"
#include "tools/title/cue_wrap.h"

namespace vesparo::render {

namespace {

constexpr std::size_t kMostBeneath = 100;

// A cue's line in a message: at most 60 bytes, quoted.
std::string Quoted(const std::string& line) {
  const std::string cut = Utf8Prefix(line, 60);
  return "\"" + cut + (cut.size() < line.size() ? "...\"" : "\"");
}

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
  m_rank.resize(m_byStart.size());
  for (std::size_t rank = 0; rank < m_byStart.size(); ++rank) m_rank[m_byStart[rank]] = rank;
  // One sweep in start order finds the cues each cue comes on screen over.
  std::vector<std::size_t> onScreen;  // ranks
  m_beneathFrom.reserve(m_byStart.size() + 1);
  for (std::size_t rank = 0; rank < m_byStart.size(); ++rank) {
    const int first = m_spans[m_byStart[rank]].first;
    onScreen.erase(std::remove_if(onScreen.begin(), onScreen.end(),
                                  [&](std::size_t other) { return m_spans[m_byStart[other]].End() <= first; }),
                   onScreen.end());
    m_beneathFrom.push_back(m_beneath.size());
    if (!IsCue(m_byStart[rank])) continue;
    // The earliest ones sit nearest the style's place; past a hundred the cue is off the frame
    // anyway, and the list stays short however many cues a file heaps up.
    m_beneath.insert(
        m_beneath.end(), onScreen.begin(),
        onScreen.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(onScreen.size(), kMostBeneath)));
    onScreen.push_back(rank);
  }
  m_beneathFrom.push_back(m_beneath.size());
  m_placed.resize(m_track.titles.size());
  m_wrapped.resize(m_track.titles.size());
}

std::vector<FrameSpan> TrackSession::CueSpans() const {
  std::vector<FrameSpan> spans;
  for (const std::size_t title : m_byStart)
    if (IsCue(title)) spans.push_back(m_spans[title]);
  return spans;
}

Status TrackSession::Wrap(std::size_t title, IVesparo* component) {
  if (!IsCue(title) || m_wrapped[title]) return {};
  m_wrapped[title] = true;
  const HRESULT result = component->SetFrameSize(m_track.frame.width, m_track.frame.height);
  if (FAILED(result)) return Failure::Failed("SetFrameSize failed: " + DescribeHresult(result));
  TitleText& text = m_track.titles[title].document.text;
  const double share = m_track.titles[title].wrapShare;
  const int width = share > 0.0 ? std::max(1, static_cast<int>(share * m_track.frame.width)) : SafeWidth(m_track.frame);
  Result<WrappedLines> wrapped = WrapCueLines(component, text, width);
  if (!wrapped) return wrapped.Error();
  text.lines = std::move(wrapped->lines);
  if (!wrapped->unfit.empty())
    m_unfit[title] = Quoted(Utf16ToUtf8(wrapped->unfit.front())) +
                     (wrapped->unfit.size() > 1 ? " and " + std::to_string(wrapped->unfit.size() - 1) + " more" : "") +
                     " cannot be wrapped to the frame's safe width of " + std::to_string(width) + " pixels";
  return {};
}

bool TrackSession::Stack(std::size_t rank, const RECT& base) {
  const StartPosition& start = m_track.titles[m_byStart[rank]].document.start;
  const bool down = !start.rect && start.named == "top";
  RECT r = base;
  const int height = r.bottom - r.top;
  // A cue put at a height of its own stays there, as players leave it.
  if (start.y) {
    m_placed[m_byStart[rank]] = r;
    return false;
  }
  // Each move goes past one cue for good, so there are at most as many passes as cues beneath.
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t k = m_beneathFrom[rank]; k < m_beneathFrom[rank + 1]; ++k) {
      const RECT& o = *m_placed[m_byStart[m_beneath[k]]];
      if (r.left >= o.right || o.left >= r.right || r.top >= o.bottom || o.top >= r.bottom) continue;
      r.top = down ? o.bottom : o.top - height;
      r.bottom = r.top + height;
      moved = true;
    }
  }
  m_placed[m_byStart[rank]] = r;
  return (r.top != base.top) && (r.top < 0 || r.bottom > m_track.frame.height);
}

Status TrackSession::PlaceCue(std::size_t title, const RECT& base, Warnings* warnings) {
  // The cues beneath it whose place is not known (the frame was asked for out of order), and
  // the cues beneath those, placed from the earliest on.
  std::set<std::size_t> needed;
  std::vector<std::size_t> work{m_rank[title]};
  while (!work.empty()) {
    const std::size_t rank = work.back();
    work.pop_back();
    for (std::size_t k = m_beneathFrom[rank]; k < m_beneathFrom[rank + 1]; ++k)
      if (!m_placed[m_byStart[m_beneath[k]]] && needed.insert(m_beneath[k]).second) work.push_back(m_beneath[k]);
  }
  for (const std::size_t rank : needed) {
    const std::size_t other = m_byStart[rank];
    Result<ComPtr<IVesparo>> component = m_makeComponent();
    if (!component)
      return Failure{component.Error().kind, m_track.titles[other].name + ": " + component.Error().message};
    if (Status failure = Wrap(other, component->Get()))
      return Failure{failure->kind, m_track.titles[other].name + ": " + failure->message};
    TitleSession measured(m_track.titles[other].document, m_track.frame, component->Get(), Renderer());
    Warnings unreported;
    unreported.Silence();
    if (Status failure = measured.Prepare(&unreported))
      return Failure{failure->kind, m_track.titles[other].name + ": " + failure->message};
    Stack(rank, measured.Start());
    Renderer()->SetLayer(nullptr);  // nor the measured title's layer
  }
  if (Stack(m_rank[title], base)) warnings->Add("moved clear of the cues on screen, it goes beyond the frame");
  return {};
}

Status TrackSession::Prepare(std::size_t title) {
  LiveTitle live;
  live.title = title;
  const TrackTitle& track = m_track.titles[title];
  Result<ComPtr<IVesparo>> component = m_makeComponent();
  if (!component) return Failure{component.Error().kind, track.name + ": " + component.Error().message};
  live.component = std::move(component).Value();
  if (Status failure = Wrap(title, live.component.Get()))
    return Failure{failure->kind, track.name + ": " + failure->message};
  vesparo::refhost::SoftwareRenderer* renderer = Renderer();
  if (renderer == nullptr) return Failure::Failed("out of memory for the frame");
  live.session = std::make_unique<TitleSession>(track.document, m_track.frame, live.component.Get(), renderer);
  if (m_reported.size() != m_track.titles.size()) m_reported.assign(m_track.titles.size(), false);
  // Each title's warnings once, named with it and its time, also when its preparing fails; a title
  // prepared again after a step back says nothing new.
  Warnings found;
  found.Silence();
  const auto report = [&] {
    if (m_warnings != nullptr && !m_reported[title])
      for (const std::string& text : found.Texts())
        m_warnings->Add(track.name + " at " + Seconds(track.at) + ": " + text);
    m_reported[title] = true;
  };
  if (const auto unfit = m_unfit.find(title); unfit != m_unfit.end()) found.Add(unfit->second);
  if (Status failure = live.session->Prepare(&found)) {
    report();
    return Failure{failure->kind, track.name + ": " + failure->message};
  }
  if (IsCue(title)) {
    if (Status failure = PlaceCue(title, live.session->Start(), &found)) {
      report();
      return failure;
    }
    live.session->MoveStart(*m_placed[title]);
  }
  report();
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
    options.threads = m_threads;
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

Status TrackSession::RenderFrameInto(int index, const FrameInto& into) {
  if (Status failure = Update(index)) return failure;
  const std::size_t bytes = static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()) * 4;
  if (m_live.empty()) {
    if (into.whole && into.target != into.under) std::memmove(into.target, into.under, bytes);
    return {};
  }
  // The first title over the caller's pixels, each other one in place over those before it.
  FrameInto each = into;
  for (LiveTitle& live : m_live) {
    if (Status failure = live.session->RenderFrameInto(index - m_spans[live.title].first, each))
      return Failure{failure->kind, m_track.titles[live.title].name + ": " + failure->message};
    each.under = into.target;
  }
  return {};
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
