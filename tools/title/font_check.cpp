#include "tools/title/font_check.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>

namespace vesparo::render {

namespace {

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The family of the font that a request for the title's font gets: matched as the text code's
// font stand-in matches it (family, weight, slant, scalable, the configuration's substitutions).
std::string UsedFamily(FcConfig* config, const TitleText& text, bool* asked) {
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern) return {};
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(text.font.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(text.bold ? 700 : 400));
  FcPatternAddInteger(pattern.get(), FC_SLANT, text.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, PatternDeleter> font(FcFontMatch(config, pattern.get(), &result));
  if (!font) return {};
  std::string first;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    const std::string name = reinterpret_cast<const char*>(family);
    if (first.empty()) first = name;
    if (Lower(name) == Lower(text.font)) *asked = true;
  }
  return first;
}

// Every character that some installed font covers.
std::unique_ptr<FcCharSet, CharSetDeleter> InstalledCharacters(FcConfig* config) {
  std::unique_ptr<FcCharSet, CharSetDeleter> all(FcCharSetCreate());
  std::unique_ptr<FcPattern, PatternDeleter> any(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_CHARSET, nullptr));
  if (!all || !any || !objects) return all;
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config, any.get(), objects.get()));
  if (!fonts) return all;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch && charset != nullptr)
      FcCharSetMerge(all.get(), charset, nullptr);
  }
  return all;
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

void CheckFonts(const TitleText& text, Warnings* warnings) {
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) return;
  bool asked = false;
  const std::string used = UsedFamily(config.get(), text, &asked);
  if (!asked)
    warnings->Add("the font \"" + text.font + "\" is not installed: " +
                  (used.empty() ? std::string("no font") : "\"" + used + "\"") + " is used instead");
  const std::set<char32_t> characters = DrawnCharacters(text);
  if (characters.empty()) return;
  const auto installed = InstalledCharacters(config.get());
  std::string list;
  int missing = 0;
  for (char32_t c : characters) {
    // A character beyond U+FFFF is drawn as its two UTF-16 halves, which no font has.
    if (c <= 0xFFFF && installed && FcCharSetHasChar(installed.get(), c) == FcTrue) continue;
    if (++missing <= 12) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      list += (list.empty() ? "" : " ") + std::string(code);
    }
  }
  if (missing > 12) list += " …";
  if (missing > 0)
    warnings->Add(std::to_string(missing) + (missing == 1 ? " character has" : " characters have") +
                  " no glyph in any installed font: " + list);
}

}  // namespace vesparo::render
