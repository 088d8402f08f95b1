// What the GDI stand-in's font matching makes of a title's font and characters, checked before
// anything is drawn: the font asked for that is not installed (another is used instead), and
// characters that neither the matched face nor any fallback face has a glyph for. Each is one warning.
// Also the families installed, for the preview's font list.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/font_matching.h"
#include "tools/title/title_document.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

// One fontconfig configuration, loaded when the check is made, and the answers it gave: the titles
// of a track mostly share one font and most of their characters, so each title costs little more
// than a look-up. Safe to use from several threads.
class FontCheck {
 public:
  FontCheck() = default;
  FontCheck(const FontCheck&) = delete;
  FontCheck& operator=(const FontCheck&) = delete;

  void Check(const TitleText& text, Warnings* warnings);
  // The families a title's font may name (platform::InstalledFamilies), listed once.
  const std::vector<std::string>& Families();

 private:
  using RequestKey = std::tuple<std::string, long, bool>;
  const platform::MatchedFace& Face(const platform::FaceRequest& request);
  bool Drawn(const platform::FaceRequest& request, const platform::MatchedFace& face, char32_t character);

  std::mutex m_mutex;
  platform::FontConfiguration m_configuration;
  std::map<RequestKey, platform::MatchedFace> m_faces;
  // For characters the matched face lacks: whether a fallback face has them.
  std::map<std::tuple<std::string, long, bool, char32_t>, bool> m_fallbacks;
  std::optional<std::vector<std::string>> m_families;
};

// Check with the process's one FontCheck, made on the first call.
void CheckFonts(const TitleText& text, Warnings* warnings);
// The installed families, from the same FontCheck.
std::vector<std::string> InstalledFontFamilies();

}  // namespace vesparo::render
