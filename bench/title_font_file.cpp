/*
 * Asks fontconfig which installed file best matches the title's family name and returns its path.
 */
#include "bench/title_font_file.h"

#include <fontconfig/fontconfig.h>

#include "bench/full_screen_title.h"

namespace vesparo::bench {

std::string TitleFontFile() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kTitleFace));
  if (pattern == nullptr) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  // The path string belongs to the match pattern, so it is copied into file before that pattern is
  // destroyed below.
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace vesparo::bench
