#include "tools/frei0r/title_instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/frei0r/design_fit.h"
#include "tools/title/component_host.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_session.h"

namespace vesparo::frei0r {

namespace {

constexpr ParamInfo kParams[] = {
    // Named "resource" so MLT keeps the path whole in a saved project: it writes a path under the
    // project's folder as relative and makes it absolute again on load only for a few names.
    {"resource", true, "The title file (JSON) to draw"},
    {"start", false, "Where the title starts, in seconds of the host's time"},
    {"lines", true, "Text lines that replace the file's, one per line break (or \\n); empty keeps the file's"},
    {"color", true, "Text colour (#RRGGBB, #RRGGBBAA or 0xRRGGBBAA) that replaces the file's; empty keeps the file's"},
    {"effect", true, "Effect name that replaces the file's (fade, wipe-in, roll-up, ...); empty keeps the file's"},
};
// This checks the number of rows, not their order: InfoOf indexes by the enum value, so the rows
// must follow the order of Param.
static_assert(std::size(kParams) == static_cast<std::size_t>(Param::kCount));

// The error card's title: the message in white on a red plate, centred, wrapped to the frame.
std::string CardTitle(const std::string& message, unsigned width, unsigned height) {
  const int size = std::clamp(static_cast<int>(height) / 20, 10, 120);
  const std::size_t perLine = std::max<std::size_t>(16, static_cast<std::size_t>(width * 0.8 / (size * 0.55)));
  nlohmann::json lines = nlohmann::json::array();
  std::string line;
  std::size_t from = 0;
  const std::string words = "vesparo: " + message;
  while (from < words.size()) {
    std::size_t to = words.find(' ', from);
    if (to == std::string::npos) to = words.size();
    const std::string word = words.substr(from, to - from);
    if (!line.empty() && line.size() + 1 + word.size() > perLine) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    from = to + 1;
  }
  if (!line.empty()) lines.push_back(line);
  const nlohmann::json title = {
      {"text",
       {{"lines", lines},
        {"size", size},
        {"bold", true},
        {"color", "#FFFFFF"},
        {"align", "center"},
        {"margin", {size / 2, size / 4}}}},
      {"effect", {{"name", "fade"}, {"duration", 1.0}}},
      {"start", "center"},
      {"plate", {{"color", "#B00020"}, {"alpha", 230}}},
  };
  return title.dump();
}

}  // namespace

const ParamInfo& InfoOf(Param param) { return kParams[static_cast<int>(param)]; }

// The component and the title prepared from one set of parameters. Members go in reverse order:
// the session's layer holds a surface of the component's device, which goes before the component.
struct TitleInstance::Prepared {
  vesparo::render::ComponentHost host;
  vesparo::render::TitleTrack title;  // one title
  std::unique_ptr<vesparo::render::TitleSession> session;
  std::optional<DesignFit> fit;  // set when the title is drawn at its design size and fitted to the host's
};

TitleInstance::TitleInstance(unsigned width, unsigned height, bool overFrame, std::filesystem::path component)
    : m_width(width), m_height(height), m_overFrame(overFrame), m_component(std::move(component)) {}

TitleInstance::~TitleInstance() = default;

void TitleInstance::SetString(Param param, const char* value) {
  const std::string text = value != nullptr ? value : "";
  switch (param) {
    case Param::kTitleFile: m_settings.titleFile = text; break;
    case Param::kLines: m_settings.overrides.lines = text; break;
    case Param::kColour: m_settings.overrides.colour = text; break;
    case Param::kEffect: m_settings.overrides.effect = text; break;
    default: break;
  }
}

void TitleInstance::SetDouble(Param param, double value) {
  // Infinities and NaN are dropped and the old start stays. The start is not part of m_settings,
  // so moving it does not rebuild the title.
  if (param == Param::kStart && std::isfinite(value)) m_start = value;
}

// The pointer leads into the stored string, so it holds only until that parameter is set again or
// the instance is destroyed.
const char* TitleInstance::String(Param param) const {
  switch (param) {
    case Param::kTitleFile: return m_settings.titleFile.c_str();
    case Param::kLines: return m_settings.overrides.lines.c_str();
    case Param::kColour: return m_settings.overrides.colour.c_str();
    case Param::kEffect: return m_settings.overrides.effect.c_str();
    default: return "";
  }
}

double TitleInstance::Double(Param param) const { return param == Param::kStart ? m_start : 0.0; }

void TitleInstance::Report(const std::string& message, bool carded) {
  // Hosts set the parameters again before every frame: one report for each new problem.
  if (message == m_lastReport) return;
  m_lastReport = message;
  std::fprintf(stderr, "vesparo (frei0r): %s; %s\n", message.c_str(),
               carded ? "an error card is drawn over the frames" : "frames pass through unchanged");
}

void TitleInstance::PrepareIfChanged() {
  if (m_preparedFor && *m_preparedFor == m_settings) return;
  m_preparedFor = m_settings;
  m_prepared.reset();
  m_card.reset();
  const vesparo::render::Status failure = PrepareTitle();
  if (!failure) {
    m_lastReport.clear();
    return;
  }
  m_card = PrepareCard(failure->message);
  Report(failure->message, m_card != nullptr);
}

vesparo::render::Status TitleInstance::PrepareTitle() {
  if (m_settings.titleFile.empty())
    return vesparo::render::Failure::BadInput("no title file given (parameter \"resource\")");
  vesparo::render::Result<vesparo::render::TitleTrack> read =
      ReadTitleFileWith(m_settings.titleFile, m_settings.overrides);
  if (!read) return read.Error();
  auto prepared = std::make_unique<Prepared>();
  prepared->title = std::move(read).Value();
  if (vesparo::render::Status failure = PrepareSession(*prepared, m_settings.titleFile)) return failure;
  m_prepared = std::move(prepared);
  return {};
}

vesparo::render::Status TitleInstance::PrepareSession(Prepared& prepared, const std::string& name) const {
  // A file that gives its frame's size is laid out at that size and fitted into the host's frame, so
  // that a preview at any size shows the export's picture; one that does not is laid out in the
  // host's frame, as vesparo-render lays it out over a clip.
  vesparo::render::TitleFrame& frame = prepared.title.frame;
  const int width = static_cast<int>(m_width), height = static_cast<int>(m_height);
  if (frame.sizeGiven && (frame.width != width || frame.height != height)) {
    prepared.fit.emplace(frame.width, frame.height, width, height, frame.blend);
  } else {
    frame.width = width;
    frame.height = height;
  }
  frame.background = vesparo::refhost::Background::Colour(vesparo::refhost::Rgba8{0, 0, 0, 0});
  if (vesparo::render::Status failure = prepared.host.Load(m_component)) return failure;
  prepared.session = std::make_unique<vesparo::render::TitleSession>(prepared.title.titles.front().document, frame,
                                                                     prepared.host.Vesparo());
  if (const vesparo::render::Status failure = prepared.session->Prepare())
    return vesparo::render::Failure{failure->kind, name + ": " + failure->message};
  return {};
}

std::unique_ptr<TitleInstance::Prepared> TitleInstance::PrepareCard(const std::string& message) const {
  vesparo::render::Result<vesparo::render::TitleTrack> read =
      vesparo::render::ParseTitleFile(CardTitle(message, m_width, m_height), "error card", {});
  if (!read) return nullptr;
  auto card = std::make_unique<Prepared>();
  card->title = std::move(read).Value();
  if (PrepareSession(*card, "error card")) return nullptr;
  return card;
}

void TitleInstance::PassThrough(const std::uint32_t* in, std::uint32_t* out) const {
  const std::size_t bytes = static_cast<std::size_t>(m_width) * m_height * 4;
  if (in != nullptr) {
    // The host may pass one buffer for both, which needs no copy; memmove also copes with a
    // partial overlap.
    if (in != out) std::memmove(out, in, bytes);
  } else {
    std::memset(out, 0, bytes);
  }
}

bool TitleInstance::Draw(Prepared& prepared, double position, const std::uint32_t* in, std::uint32_t* out) {
  vesparo::render::TitleSession& session = *prepared.session;
  const bool overFrame = m_overFrame && in != nullptr;
  if (prepared.fit) return DrawFitted(prepared, position, overFrame ? in : nullptr, out);
  // Over the host's frame, straight into its output frame (in place when they are one), on the
  // renderer's threads: no copy of either frame.
  if (overFrame) {
    vesparo::render::FrameInto into;
    into.under = reinterpret_cast<const std::uint8_t*>(in);
    into.target = reinterpret_cast<std::uint8_t*>(out);
    if (const vesparo::render::Status failure = session.RenderPositionInto(position, into)) {
      Report(m_settings.titleFile + ": " + failure->message, false);
      return false;
    }
    return true;
  }
  const std::size_t bytes = static_cast<std::size_t>(m_width) * m_height * 4;
  const vesparo::render::DrawnFrame drawn = session.RenderPosition(position);
  if (!drawn) {
    Report(m_settings.titleFile + ": " + drawn.Error().message, false);
    return false;
  }
  if ((*drawn)->size() != bytes) {
    Report(m_settings.titleFile + ": the frame has the wrong size", false);
    return false;
  }
  std::memcpy(out, (*drawn)->data(), bytes);
  return true;
}

bool TitleInstance::DrawFitted(Prepared& prepared, double position, const std::uint32_t* in, std::uint32_t* out) {
  vesparo::render::TitleSession& session = *prepared.session;
  const vesparo::render::DrawnFrame drawn = session.RenderPosition(position);
  if (!drawn) {
    Report(m_settings.titleFile + ": " + drawn.Error().message, false);
    return false;
  }
  if ((*drawn)->size() != static_cast<std::size_t>(session.Width()) * static_cast<std::size_t>(session.Height()) * 4) {
    Report(m_settings.titleFile + ": the frame has the wrong size", false);
    return false;
  }
  prepared.fit->Draw((*drawn)->data(), in, out);
  return true;
}

void TitleInstance::Update(double time, const std::uint32_t* in, std::uint32_t* out) {
  if (out == nullptr) return;
  // Nothing may escape into the host: any failure shows the frame unchanged.
  try {
    PrepareIfChanged();
    if (!m_prepared) {
      // The card's middle frame, where its fade shows it whole.
      if (!m_card || !Draw(*m_card, m_card->session->FrameCount() / 2, in, out)) PassThrough(in, out);
      return;
    }
    vesparo::render::TitleSession& session = *m_prepared->session;
    // The host's own time, between the title's frames where the host's fall between them; the
    // effect runs from the title's first frame to its last, nearest frames outside pass through.
    const double position = (time - m_start) * session.FrameRate();
    const double frame = std::round(position);
    if (!(frame >= 0.0 && frame < session.FrameCount())) return PassThrough(in, out);
    if (!Draw(*m_prepared, position, in, out)) PassThrough(in, out);
  } catch (const std::bad_alloc&) {
    Report("out of memory", false);
    PassThrough(in, out);
  } catch (const std::exception& error) {
    Report(error.what(), false);
    PassThrough(in, out);
  }
}

}  // namespace vesparo::frei0r
