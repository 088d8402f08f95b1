#include "tools/frei0r/title_instance.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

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
    {"color", true, "Text colour as #RRGGBB that replaces the file's; empty keeps the file's"},
    {"effect", true, "Effect name that replaces the file's (fade, wipe-in, roll-up, ...); empty keeps the file's"},
};
static_assert(std::size(kParams) == static_cast<std::size_t>(Param::kCount));

}  // namespace

const ParamInfo& InfoOf(Param param) { return kParams[static_cast<int>(param)]; }

// The component and the title prepared from one set of parameters. Members go in reverse order:
// the session's layer holds a surface of the component's device, which goes before the component.
struct TitleInstance::Prepared {
  vesparo::render::ComponentHost host;
  vesparo::render::TitleTrack title;  // one title
  std::unique_ptr<vesparo::render::TitleSession> session;
  std::vector<std::uint8_t> under;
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
  if (param == Param::kStart && std::isfinite(value)) m_start = value;
}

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

void TitleInstance::Report(const std::string& message) {
  // Hosts set the parameters again before every frame: one report for each new problem.
  if (message == m_lastReport) return;
  m_lastReport = message;
  std::fprintf(stderr, "vesparo (frei0r): %s; frames pass through unchanged\n", message.c_str());
}

void TitleInstance::PrepareIfChanged() {
  if (m_preparedFor && *m_preparedFor == m_settings) return;
  m_preparedFor = m_settings;
  m_prepared.reset();
  if (m_settings.titleFile.empty()) {
    Report("no title file given (parameter \"resource\")");
    return;
  }
  auto prepared = std::make_unique<Prepared>();
  vesparo::render::Result<vesparo::render::TitleTrack> read =
      ReadTitleFileWith(m_settings.titleFile, m_settings.overrides);
  if (!read) {
    Report(read.Error().message);
    return;
  }
  prepared->title = std::move(read).Value();
  // The host's frame is the output: the title is placed in it at the host's size.
  vesparo::render::TitleFrame& frame = prepared->title.frame;
  frame.width = static_cast<int>(m_width);
  frame.height = static_cast<int>(m_height);
  frame.background = vesparo::refhost::Background::Colour(vesparo::refhost::Rgba8{0, 0, 0, 0});
  if (const vesparo::render::Status failure = prepared->host.Load(m_component)) {
    Report(failure->message);
    return;
  }
  prepared->session = std::make_unique<vesparo::render::TitleSession>(prepared->title.titles.front().document, frame,
                                                                      prepared->host.Vesparo());
  if (const vesparo::render::Status failure = prepared->session->Prepare()) {
    Report(m_settings.titleFile + ": " + failure->message);
    return;
  }
  m_lastReport.clear();
  m_prepared = std::move(prepared);
}

void TitleInstance::PassThrough(const std::uint32_t* in, std::uint32_t* out) const {
  const std::size_t bytes = static_cast<std::size_t>(m_width) * m_height * 4;
  if (in != nullptr) {
    if (in != out) std::memmove(out, in, bytes);
  } else {
    std::memset(out, 0, bytes);
  }
}

void TitleInstance::Update(double time, const std::uint32_t* in, std::uint32_t* out) {
  if (out == nullptr) return;
  // Nothing may escape into the host: any failure shows the frame unchanged.
  try {
    PrepareIfChanged();
    if (!m_prepared) return PassThrough(in, out);
    vesparo::render::TitleSession& session = *m_prepared->session;
    const double frame = std::round((time - m_start) * session.FrameRate());
    if (!(frame >= 0.0 && frame < session.FrameCount())) return PassThrough(in, out);
    const std::size_t bytes = static_cast<std::size_t>(m_width) * m_height * 4;
    const bool overFrame = m_overFrame && in != nullptr;
    if (overFrame)
      m_prepared->under.assign(reinterpret_cast<const std::uint8_t*>(in),
                               reinterpret_cast<const std::uint8_t*>(in) + bytes);
    const vesparo::render::DrawnFrame drawn = overFrame
                                                  ? session.RenderFrameOver(static_cast<int>(frame), m_prepared->under)
                                                  : session.RenderFrame(static_cast<int>(frame));
    if (!drawn) {
      Report(m_settings.titleFile + ": " + drawn.Error().message);
      return PassThrough(in, out);
    }
    if ((*drawn)->size() != bytes) {
      Report(m_settings.titleFile + ": the frame has the wrong size");
      return PassThrough(in, out);
    }
    std::memcpy(out, (*drawn)->data(), bytes);
  } catch (const std::bad_alloc&) {
    Report("out of memory");
    PassThrough(in, out);
  } catch (const std::exception& error) {
    Report(error.what());
    PassThrough(in, out);
  }
}

}  // namespace vesparo::frei0r
