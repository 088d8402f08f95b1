#include "tools/title/font_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "tools/title/title_records.h"

namespace vesparo::render {

namespace {

// Answers kept before they are all forgotten, so that a process checking ever new fonts or
// characters does not grow without end.
constexpr std::size_t kAnswerLimit = 4096;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The title's characters as code points, surrogate pairs joined; spaces are not drawn.
std::set<char32_t> DrawnCharacters(const TitleText& text) {
  std::set<char32_t> characters;
  for (const std::u16string& line : text.lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      char32_t c = line[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (line[++i] - 0xDC00);
      if (c != u' ' && c != u'\u3000') characters.insert(c);
    }
  }
  return characters;
}

}  // namespace

const platform::MatchedFace& FontCheck::Face(const platform::FaceRequest& request) {
  RequestKey key{request.family, request.weight, request.italic};
  auto found = m_faces.find(key);
  if (found != m_faces.end()) return found->second;
  if (m_faces.size() >= kAnswerLimit) {
    m_faces.clear();
    m_fallbacks.clear();
  }
  platform::MatchedFace face = platform::MatchFace(m_configuration, request.family, request.weight, request.italic);
  return m_faces.emplace(std::move(key), std::move(face)).first->second;
}

// As the stand-in resolves a character: the matched face's own glyph, else a fallback face's. A
// character beyond U+FFFF is drawn as its two UTF-16 halves, which no face has.
bool FontCheck::Drawn(const platform::FaceRequest& request, const platform::MatchedFace& face, char32_t character) {
  if (character > 0xFFFF) return false;
  if (platform::HasCharacter(face, character)) return true;
  if (character >= 0xD800 && character <= 0xDFFF) return false;
  const auto key = std::make_tuple(request.family, request.weight, request.italic, character);
  if (auto found = m_fallbacks.find(key); found != m_fallbacks.end()) return found->second;
  if (m_fallbacks.size() >= kAnswerLimit) m_fallbacks.clear();
  const bool drawn = !platform::MatchFallbackFace(m_configuration, request.family, request.weight, request.italic,
                                                  character, face.file, face.index)
                          .file.empty();
  m_fallbacks.emplace(key, drawn);
  return drawn;
}

void FontCheck::Check(const TitleText& text, Warnings* warnings) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_configuration.Loaded()) return;
  // The font the component asks GDI for, from the very record it is given.
  const TitleTextRecord record(text, 0, 0);
  const platform::FaceRequest request = platform::FaceRequestOf(record.Spec()->font);
  // Face() may forget earlier answers, never while this title uses the one it returned.
  const platform::MatchedFace& face = Face(request);
  const bool asked = std::any_of(face.families.begin(), face.families.end(),
                                 [&](const std::string& family) { return Lower(family) == Lower(text.font); });
  if (!asked) {
    const std::string used = face.families.empty() ? std::string() : face.families.front();
    warnings->Add("the font \"" + text.font + "\" is not installed: " +
                  (used.empty() ? std::string("no font") : "\"" + used + "\"") + " is used instead");
  }
  std::string list;
  int missing = 0;
  for (char32_t c : DrawnCharacters(text)) {
    if (Drawn(request, face, c)) continue;
    if (++missing <= 12) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      if (!list.empty()) list += ' ';
      list += code;
    }
  }
  if (missing > 12) list += " …";
  if (missing > 0)
    warnings->Add(std::to_string(missing) + (missing == 1 ? " character has" : " characters have") +
                  " no glyph in any installed font: " + list);
}

const std::vector<std::string>& FontCheck::Families() {
  const std::lock_guard<std::mutex> hold(m_mutex);
  if (!m_families) m_families = platform::InstalledFamilies(m_configuration);
  return *m_families;
}

namespace {

FontCheck& ProcessFontCheck() {
  static FontCheck check;
  return check;
}

}  // namespace

void CheckFonts(const TitleText& text, Warnings* warnings) { ProcessFontCheck().Check(text, warnings); }

std::vector<std::string> InstalledFontFamilies() { return ProcessFontCheck().Families(); }

}  // namespace vesparo::render
