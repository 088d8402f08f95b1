/*
 * Turns a family name, weight and slant into installed font files through fontconfig. Single
 * matches and fallback orders start from the same request pattern, and their answers are copied
 * out of fontconfig's patterns into a MatchedFace that stays valid after those patterns are freed.
 * When the configuration did not load, matching, sorting and listing all come back empty instead
 * of failing.
 */
#include "platform/font_matching.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <set>

#include "platform/utf16.h"

namespace vesparo::platform {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern RequestPattern(FcConfig* config, const std::string& family, long weight, bool italic) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return pattern;
  if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Zero or negative weights become 400 and those above 1000 become 1000, so 1200 is asked for as
  // 1000. The result is then converted, because fontconfig counts weight on its own scale: 400
  // becomes 80 and 700 becomes 200.
  const long openTypeWeight = weight <= 0 ? 400 : (weight > 1000 ? 1000 : weight);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(openTypeWeight)));
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Both substitutions must run before a match or sort: the first applies the configuration's
  // rules, such as family aliases, and the second fills in what is still unset. With an empty
  // family, the family comes from here.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

MatchedFace Describe(FcPattern* font) {
  MatchedFace face;
  FcChar8* file = nullptr;
  // A pattern without a file gives an empty MatchedFace, which Find skips and callers read as no
  // match.
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return face;
  face.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    face.families.emplace_back(reinterpret_cast<const char*>(family));
  FcCharSet* characters = nullptr;
  // The character set belongs to the pattern. FcCharSetCopy takes another reference to it, which
  // the shared pointer's deleter gives back, so the set can outlive the pattern.
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch && characters != nullptr)
    face.characters.reset(FcCharSetCopy(characters), FcCharSetDestroy);
  return face;
}

}  // namespace

FontConfiguration::FontConfiguration() : m_config(FcInitLoadConfigAndFonts()) {}

FontConfiguration::~FontConfiguration() {
  if (m_config != nullptr) FcConfigDestroy(m_config);
}

FaceRequest FaceRequestOf(const LOGFONTW& font) {
  FaceRequest request;
  // One element more than the 32 that are read, so a name that fills all 32 without a NUL still
  // ends in one.
  WCHAR face[33] = {};
  for (int i = 0; i < 32 && font.lfFaceName[i] != 0; ++i) face[i] = font.lfFaceName[i];
  request.family = Utf16ToUtf8(face);
  request.weight = font.lfWeight;
  request.italic = font.lfItalic != 0;
  return request;
}

MatchedFace MatchFace(const FontConfiguration& config, const std::string& family, long weight, bool italic) {
  if (config.Get() == nullptr) return {};
  Pattern pattern = RequestPattern(config.Get(), family, weight, italic);
  if (!pattern) return {};
  FcResult result = FcResultNoMatch;
  Pattern font(FcFontMatch(config.Get(), pattern.get(), &result));
  if (!font) return {};
  return Describe(font.get());
}

MatchedFace MatchFallbackFace(const FontConfiguration& config, const std::string& family, long weight, bool italic,
                              unsigned character, const std::string& excludeFile, int excludeIndex) {
  // Sorts the faces for this one character and discards the order; for several characters, keeping
  // a FallbackOrder avoids repeating the sort.
  return FallbackOrder(config, family, weight, italic).Find(character, excludeFile, excludeIndex);
}

FallbackOrder::FallbackOrder(const FontConfiguration& config, const std::string& family, long weight, bool italic) {
  if (config.Get() == nullptr) return;
  Pattern pattern = RequestPattern(config.Get(), family, weight, italic);
  if (!pattern) return;
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off. A trimmed order leaves out faces that add no characters to the
  // earlier ones, so Find, having skipped the excluded face, could miss a later one that also has
  // the character.
  m_sorted = FcFontSort(config.Get(), pattern.get(), FcFalse, nullptr, &result);
}

FallbackOrder::~FallbackOrder() {
  if (m_sorted != nullptr) FcFontSetDestroy(m_sorted);
}

MatchedFace FallbackOrder::Find(unsigned character, const std::string& excludeFile, int excludeIndex) const {
  if (m_sorted == nullptr) return {};
  for (int i = 0; i < m_sorted->nfont; ++i) {
    FcPattern* candidate = m_sorted->fonts[i];
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch || charset == nullptr) continue;
    if (FcCharSetHasChar(charset, character) != FcTrue) continue;
    FcBool scalable = FcFalse;
    // Sorting ranks faces without filtering them, so bitmap fonts can be in the order despite the
    // request for scalable ones. A face that does not state the property is kept.
    if (FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable != FcTrue) continue;
    MatchedFace face = Describe(candidate);
    // File and index must both agree to exclude a face, so another face of the same collection
    // file can still be the answer.
    if (face.file.empty() || (face.file == excludeFile && face.index == excludeIndex)) continue;
    return face;
  }
  return {};
}

bool HasCharacter(const MatchedFace& face, unsigned character) {
  // An unknown character set counts as not having the character.
  return face.characters != nullptr && FcCharSetHasChar(face.characters.get(), character) == FcTrue;
}

std::vector<std::string> InstalledFamilies(const FontConfiguration& config) {
  if (config.Get() == nullptr) return {};
  Pattern pattern(FcPatternCreate());
  if (!pattern) return {};
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // The variable argument list must end in a null pointer, which is how FcObjectSetBuild finds its
  // end.
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> fields(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                     FcObjectSetDestroy);
  if (!fields) return {};
  const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config.Get(), pattern.get(), fields.get()));
  if (!fonts) return {};
  // The set merges faces that share a first family name, such as a regular and a bold, and puts
  // the names in byte order.
  std::set<std::string> families;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
      families.insert(reinterpret_cast<const char*>(family));
  }
  return {families.begin(), families.end()};
}

}  // namespace vesparo::platform
