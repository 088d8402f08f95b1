#include "tools/preview/preview_document.h"

#include <system_error>

#include "tools/common/utf8.h"
#include "tools/preview/preview_title_file.h"
#include "tools/title/effect_names.h"
#include "tools/title/files/png_io.h"
#include "tools/title/files/title_file.h"

namespace vesparo::render {

// A text that parsed, with its own component object: a fresh one for every text, as a single run
// of the command has, so that no effect object made for an earlier text (at another frame size)
// draws this one. Members in this order so that the session goes before the component and the
// component before the document.
struct PreviewDocument::Title {
  TitleTrack file;  // one title
  const TitleDocument& Document() const { return file.titles.front().document; }
  ComponentHost host;
  std::unique_ptr<TitleSession> session;
  bool prepared = false;
};

PreviewDocument::PreviewDocument(std::filesystem::path titleFile, std::filesystem::path component)
    : m_titleFile(std::move(titleFile)), m_component(std::move(component)) {}

PreviewDocument::~PreviewDocument() = default;

namespace {

// The name the title file gives the effect, or its type number.
std::string EffectLabel(const Effect& effect) {
  for (const EffectName& name : EffectNames())
    if (name.type == effect.type && name.wipeMode == effect.wipeMode) return name.name;
  return "type " + std::to_string(effect.type);
}

}  // namespace

namespace {

// The first bytes of a long piece (not ending within a UTF-8 sequence) and its length.
std::string Shortened(const std::string& piece, std::size_t keep) {
  while (keep > 0 && (static_cast<unsigned char>(piece[keep]) & 0xC0) == 0x80) --keep;
  return piece.substr(0, keep) + "...(" + std::to_string(piece.size()) + " bytes)";
}

}  // namespace

std::string ShortenedFault(const std::string& message, const std::string& path) {
  constexpr std::size_t kMostQuoted = 64, kMostRun = 160;
  const std::size_t start = message.rfind(path + ": ", 0) == 0 ? path.size() + 2 : 0;
  // Quoted values first, whatever they hold.
  std::string cut = message.substr(0, start);
  std::size_t at = start;
  while (at < message.size()) {
    const std::size_t open = message.find('"', at);
    const std::size_t close = open == std::string::npos ? std::string::npos : message.find('"', open + 1);
    if (close == std::string::npos) {
      cut += message.substr(at);
      break;
    }
    const std::string quoted = message.substr(open + 1, close - open - 1);
    cut += message.substr(at, open + 1 - at) + (quoted.size() > kMostQuoted ? Shortened(quoted, 48) : quoted) + '"';
    at = close + 1;
  }
  // Then any long run without a space, as a field's name in a JSON pointer.
  std::string out = cut.substr(0, start);
  for (at = start; at < cut.size();) {
    std::size_t end = cut.find(' ', at);
    if (end == std::string::npos) end = cut.size();
    const std::string run = cut.substr(at, end - at);
    out += run.size() > kMostRun ? Shortened(run, 120) : run;
    if (end < cut.size()) out += ' ';
    at = end + 1;
  }
  // And in any case a message of a few lines at most.
  constexpr std::size_t kMostMessage = 1000;
  if (out.size() - start > kMostMessage) out = out.substr(0, start) + Shortened(out.substr(start), kMostMessage);
  return out;
}

void PreviewDocument::Refresh() {
  Result<std::string> text = ReadPreviewedFile(m_titleFile);
  if (!text) {
    // The command line's own message for a file it cannot read; the last text stays drawn.
    const std::string& fault = text.Error().message;
    if (fault != m_readFault) {
      m_readFault = fault;
      ++m_version;
    }
    return;
  }
  if (m_read && *text == m_text) {
    if (!m_readFault.empty()) {
      m_readFault.clear();
      ++m_version;
    }
    return;
  }
  Take(std::move(text).Value());
}

void PreviewDocument::Take(std::string text) {
  m_text = std::move(text);
  m_read = true;
  m_readFault.clear();
  ++m_version;
  auto title = std::make_unique<Title>();
  Result<TitleTrack> parsed = ParseTitleFile(m_text, m_titleFile);
  if (!parsed) {
    m_fault = ShortenedFault(parsed.Error().message, m_titleFile.string());
    return;
  }
  title->file = std::move(parsed).Value();
  if (const Status failure = title->host.Load(m_component)) {
    m_fault = failure->message;
    return;
  }
  title->session = std::make_unique<TitleSession>(title->Document(), title->file.frame, title->host.Vesparo());
  m_fault.clear();
  m_title = std::move(title);
}

Result<bool> PreviewDocument::Save(const std::string& text) {
  const Result<bool> saved = SavePreviewedFile(m_titleFile, text, m_read && m_readFault.empty() ? &m_text : nullptr);
  if (!saved) return saved.Error();
  if (!*saved) {
    Refresh();
    return false;
  }
  Take(text);
  return true;
}

const std::string& PreviewDocument::Fault() const { return m_readFault.empty() ? m_fault : m_readFault; }

nlohmann::json PreviewDocument::State() const {
  // Text that is not UTF-8 goes out with replacement characters (the fault says why it does not
  // parse); the page shows it without letting it be edited, since saving it back would lose bytes.
  std::u16string units;
  nlohmann::json state = {
      {"version", m_version}, {"text", m_text}, {"editable", Utf8ToUtf16(m_text, &units)}, {"fault", Fault()}};
  if (!m_title) {
    state["title"] = nullptr;
    return state;
  }
  const TitleSession& session = *m_title->session;
  nlohmann::json effects = nlohmann::json::array();
  for (int i = 0; i < session.EffectCount(); ++i)
    effects.push_back({{"name", EffectLabel(m_title->Document().effects[static_cast<std::size_t>(i)])},
                       {"firstFrame", session.EffectFirstFrame(i)},
                       {"frameCount", session.EffectFrameCount(i)}});
  state["title"] = {{"width", session.Width()},
                    {"height", session.Height()},
                    {"frameRate", session.FrameRate()},
                    {"frameCount", session.FrameCount()},
                    {"effects", std::move(effects)}};
  return state;
}

const std::string& PreviewDocument::StateJson() {
  if (m_stateJsonVersion == 0 || m_stateJsonVersion != m_version) {
    m_stateJson = JsonForPage(State());
    m_stateJsonVersion = m_version;
  }
  return m_stateJson;
}

std::string PreviewDocument::JsonForPage(const nlohmann::json& state) {
  return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int PreviewDocument::FrameAt(double seconds) const {
  return m_title ? m_title->session->Timing().FrameNearest(seconds) : 0;
}

int PreviewDocument::FrameCount() const { return m_title ? m_title->session->FrameCount() : 0; }

Result<std::vector<std::uint8_t>> PreviewDocument::FramePng(int index) {
  if (!m_title) return Failure::BadInput(Fault().empty() ? "no title yet" : Fault());
  TitleSession& session = *m_title->session;
  if (!m_title->prepared) {
    if (Status failure = session.Prepare()) return std::move(*failure);
    m_title->prepared = true;
  }
  const DrawnFrame rgba = session.RenderFrame(index);
  if (!rgba) return rgba.Error();
  std::vector<std::uint8_t> png;
  std::string error;
  if (!EncodePng(session.Width(), session.Height(), (*rgba)->data(), &png, &error)) return Failure::Failed(error);
  return png;
}

}  // namespace vesparo::render
