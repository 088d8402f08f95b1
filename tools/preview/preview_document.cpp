#include "tools/preview/preview_document.h"

#include <algorithm>
#include <array>
#include <set>
#include <system_error>
#include <utility>

#include "tools/common/utf8.h"
#include "tools/preview/preview_title_file.h"
#include "tools/title/component_host.h"
#include "tools/title/effect_names.h"
#include "tools/title/files/png_io.h"
#include "tools/title/files/title_file.h"
#include "tools/title/files/track_file.h"
#include "tools/title/font_check.h"
#include "tools/title/timeline.h"
#include "tools/title/title_session.h"
#include "tools/title/track_session.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

// A text that parsed, with its own component object: a fresh one for every text, as a single run
// of the command has, so that no effect object made for an earlier text (at another frame size)
// draws this one. Members in this order so that the sessions go before the component and the
// component before the track they draw.
struct PreviewDocument::Title {
  TitleTrack track;
  bool titleFile = false;  // a title file's one title, drawn by a TitleSession
  ComponentHost host;
  Warnings warnings;  // silent: the page shows them
  std::unique_ptr<TitleSession> session;
  bool prepared = false;  // session
  std::unique_ptr<TrackSession> trackSession;
  DrawnTitle& Drawn() const {
    return session ? static_cast<DrawnTitle&>(*session) : static_cast<DrawnTitle&>(*trackSession);
  }
};

PreviewDocument::PreviewDocument(PreviewInputs inputs) : m_inputs(std::move(inputs)), m_titleFile(m_inputs.titleFile) {}

PreviewDocument::~PreviewDocument() = default;

namespace {

// The name the title file gives the effect, or its type number.
std::string EffectLabel(const Effect& effect) {
  for (const EffectName& name : EffectNames())
    if (name.type == effect.type && name.wipeMode == effect.wipeMode) return name.name;
  return "type " + std::to_string(effect.type);
}

// A track title's first line in UTF-8, cut to 60 bytes, for its span on the timeline.
std::string FirstLine(const TitleDocument& document) {
  if (document.text.lines.empty()) return std::string();
  const std::u16string& units = document.text.lines.front();
  std::string line;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    if (c < 0x80) {
      line += static_cast<char>(c);
    } else if (c < 0x800) {
      line += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      line += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      line += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return Utf8Prefix(line, 60);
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
  title->warnings.Silence();
  if (m_inputs.subtitles) {
    // The file is the style of every cue.
    Result<TitleTrack> style = ParseSubtitleStyle(m_text, m_titleFile);
    if (!style) {
      m_fault = ShortenedFault(style.Error().message, m_titleFile.string());
      return;
    }
    title->track = TrackFromSubtitles(*m_inputs.subtitles, *style);
  } else {
    Result<TitlesFile> parsed = ParseTitleOrTrackFile(m_text, m_titleFile);
    if (!parsed) {
      m_fault = ShortenedFault(parsed.Error().message, m_titleFile.string());
      return;
    }
    title->titleFile = !parsed->trackFile;
    title->track = std::move(parsed->track);
  }
  for (const std::string& warning : title->track.warnings) title->warnings.Add(warning);
  // Over a clip the frames are the clip's size and rate unless the file sets them, and the clip is
  // the background.
  TitleFrame& frame = title->track.frame;
  if (m_inputs.clip) {
    const ClipInfo& clip = m_inputs.clip->Info();
    if (!frame.sizeGiven) {
      frame.width = clip.width;
      frame.height = clip.height;
    }
    if (!frame.rateGiven) frame.rate = clip.Rate();
    frame.transparent = false;
  }
  // The fonts of every title, each warning once however many titles share it.
  std::set<std::string> given;
  for (const TrackTitle& each : title->track.titles) {
    Warnings found;
    found.Silence();
    CheckFonts(each.document.text, &found);
    for (const std::string& warning : found.Texts())
      if (given.insert(warning).second) title->warnings.Add(warning);
  }
  if (const Status failure = title->host.Load(m_inputs.component)) {
    m_fault = failure->message;
    return;
  }
  if (title->titleFile) {
    title->session =
        std::make_unique<TitleSession>(title->track.titles.front().document, title->track.frame, title->host.Vesparo());
    // Prepared with its first frame (a title the page never draws costs no more than its reading);
    // its warnings and placement come in the state from then on.
  } else {
    const ComponentHost& host = title->host;
    title->trackSession = std::make_unique<TrackSession>(title->track, [&host] { return host.CreateObject(); });
    title->trackSession->ReportTo(&title->warnings);
  }
  m_fault.clear();
  m_title = std::move(title);
  m_lastFrame = -1;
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
  nlohmann::json effectNames = nlohmann::json::array();
  for (const EffectName& name : EffectNames()) effectNames.push_back(name.name);
  nlohmann::json state = {{"version", m_version},
                          {"text", m_text},
                          {"editable", Utf8ToUtf16(m_text, &units)},
                          {"fault", Fault()},
                          {"warnings", WarningTexts()},
                          {"effectNames", std::move(effectNames)},
                          {"fonts", InstalledFontFamilies()}};
  if (!m_title) {
    state["title"] = nullptr;
    return state;
  }
  const DrawnTitle& drawn = m_title->Drawn();
  nlohmann::json title = {
      {"kind", m_title->titleFile ? "title" : (m_inputs.subtitles ? "subtitles" : "track")},
      {"width", drawn.Width()},
      {"height", drawn.Height()},
      {"frameRate", drawn.FrameRate()},
      {"frameCount", FrameCount()},
      {"titleFrames", drawn.FrameCount()},
      {"clip", m_inputs.clip ? nlohmann::json(m_inputs.clip->Path().filename().string()) : nlohmann::json(nullptr)}};
  if (m_inputs.subtitles) title["subtitles"] = m_inputs.subtitlesFile.filename().string();
  if (m_title->session) {
    const TitleSession& session = *m_title->session;
    nlohmann::json effects = nlohmann::json::array();
    for (int i = 0; i < session.EffectCount(); ++i)
      effects.push_back(
          {{"name", EffectLabel(m_title->track.titles.front().document.effects[static_cast<std::size_t>(i)])},
           {"firstFrame", session.EffectFirstFrame(i)},
           {"frameCount", session.EffectFrameCount(i)}});
    title["effects"] = std::move(effects);
    title["start"] = m_title->prepared ? nlohmann::json(session.StartRectangle()) : nlohmann::json(nullptr);
  } else {
    const std::vector<FrameSpan> spans = TitleSpans(m_title->track);
    nlohmann::json titles = nlohmann::json::array();
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const TrackTitle& each = m_title->track.titles[i];
      titles.push_back({{"name", each.name},
                        {"label", FirstLine(each.document)},
                        {"effect", EffectLabel(each.document.effects.front())},
                        {"at", each.at},
                        {"layer", each.layer},
                        {"firstFrame", spans[i].first},
                        {"frameCount", spans[i].count}});
    }
    title["titles"] = std::move(titles);
  }
  state["title"] = std::move(title);
  return state;
}

const std::vector<std::string>& PreviewDocument::WarningTexts() const {
  static const std::vector<std::string> none;
  return m_title ? m_title->warnings.Texts() : none;
}

std::string PreviewDocument::StateTag() const {
  const bool prepared = m_title && m_title->prepared;
  return "\"" + std::to_string(m_version) + "." + std::to_string(WarningTexts().size()) + (prepared ? ".p" : "") + "\"";
}

const std::string& PreviewDocument::StateJson() {
  const std::string tag = StateTag();
  if (m_stateJsonTag != tag) {
    m_stateJson = JsonForPage(State());
    m_stateJsonTag = tag;
  }
  return m_stateJson;
}

std::string PreviewDocument::JsonForPage(const nlohmann::json& state) {
  return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int PreviewDocument::FrameAt(double seconds) const {
  return m_title ? Timeline(FrameCount(), m_title->Drawn().FrameRate()).FrameNearest(seconds) : 0;
}

int PreviewDocument::FrameCount() const {
  if (!m_title) return 0;
  const DrawnTitle& drawn = m_title->Drawn();
  const int clipFrames = m_inputs.clip ? m_inputs.clip->FrameCount(drawn.FrameRate()) : 0;
  return std::max(drawn.FrameCount(), clipFrames);
}

Result<std::vector<std::uint8_t>> PreviewDocument::FramePng(int index) {
  if (!m_title) return Failure::BadInput(Fault().empty() ? "no title yet" : Fault());
  if (m_title->session && !m_title->prepared) {
    if (Status failure = m_title->session->Prepare(&m_title->warnings)) return std::move(*failure);
    m_title->prepared = true;
  }
  DrawnTitle& drawn = m_title->Drawn();
  DrawnFrame rgba = Failure::Failed("no frame");
  if (m_inputs.clip) {
    const Result<const std::vector<std::uint8_t>*> under =
        m_inputs.clip->Frame(index, drawn.FrameRate(), drawn.Width(), drawn.Height());
    if (!under) return under.Error();
    rgba = index < drawn.FrameCount() ? drawn.RenderFrameOver(index, **under) : DrawnFrame(*under);
  } else {
    rgba = drawn.RenderFrame(index);
  }
  if (!rgba) return rgba.Error();
  m_lastFrame = index;
  std::vector<std::uint8_t> png;
  std::string error;
  if (!EncodePng(drawn.Width(), drawn.Height(), (*rgba)->data(), &png, &error)) return Failure::Failed(error);
  return png;
}

std::string PreviewDocument::FramePlaces() const {
  if (!m_title || m_lastFrame < 0 || m_lastFrame >= m_title->Drawn().FrameCount()) return std::string();
  std::vector<std::pair<std::size_t, std::array<int, 4>>> placements;
  if (m_title->session)
    placements.emplace_back(0, m_title->session->StartRectangle());
  else
    placements = m_title->trackSession->Placements();
  std::string places;
  for (const auto& [title, r] : placements)
    places += (places.empty() ? "" : ";") + std::to_string(title) + ":" + std::to_string(r[0]) + "," +
              std::to_string(r[1]) + "," + std::to_string(r[2]) + "," + std::to_string(r[3]);
  return places;
}

}  // namespace vesparo::render
