// Font matching on fontconfig, as a font mapper does: a face name with a weight and a slant gives the
// best installed face (another family when it is missing), and a character the face lacks gives the
// installed face that fontconfig prefers for it. The GDI stand-in picks its faces with these alone;
// the render tool's font check asks them too, so that its warnings say what is drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/win32_types.h"

struct _FcConfig;
struct _FcCharSet;
struct _FcFontSet;

namespace vesparo::platform {

// The fontconfig configuration the stand-in matches with: loaded for it alone, so the process's own
// fontconfig state is neither used nor changed, and freed with it. Loading reads every font's cache
// (milliseconds), so a user makes one and keeps it; matching with it from several threads is safe.
class FontConfiguration {
 public:
  FontConfiguration();
  ~FontConfiguration();
  FontConfiguration(const FontConfiguration&) = delete;
  FontConfiguration& operator=(const FontConfiguration&) = delete;
  _FcConfig* Get() const { return m_config; }
  // False when fontconfig could not be loaded: then nothing matches.
  bool Loaded() const { return m_config != nullptr; }

 private:
  _FcConfig* m_config = nullptr;
};

// What a LOGFONTW asks the matching for: the face name up to its first NUL, in UTF-8 (empty: the
// default family), and lfWeight (0: normal) and lfItalic.
struct FaceRequest {
  std::string family;
  long weight = 0;
  bool italic = false;
};
FaceRequest FaceRequestOf(const LOGFONTW& font);

struct MatchedFace {
  std::string file;  // empty when nothing matched
  int index = 0;     // face index within the file
  // The face's family names as fontconfig gives them for the request, the preferred one first.
  std::vector<std::string> families;
  // The characters the face has, as fontconfig read them from its character map; null when unknown.
  std::shared_ptr<_FcCharSet> characters;
};

// family in UTF-8 (empty: the default family); weight as LOGFONTW's lfWeight (0: normal).
MatchedFace MatchFace(const FontConfiguration& config, const std::string& family, long weight, bool italic);

// The face fontconfig prefers for character among those that have it, other than excludeFile's face;
// file empty when no installed face has it.
MatchedFace MatchFallbackFace(const FontConfiguration& config, const std::string& family, long weight, bool italic,
                              unsigned character, const std::string& excludeFile, int excludeIndex);

// The installed faces in the order fontconfig prefers them for a request, which MatchFallbackFace
// searches: sorted once, then searched for any number of characters.
class FallbackOrder {
 public:
  FallbackOrder(const FontConfiguration& config, const std::string& family, long weight, bool italic);
  ~FallbackOrder();
  FallbackOrder(const FallbackOrder&) = delete;
  FallbackOrder& operator=(const FallbackOrder&) = delete;
  // False when fontconfig gave no order (nothing is then found).
  bool Sorted() const { return m_sorted != nullptr; }
  // MatchFallbackFace's answer for the request.
  MatchedFace Find(unsigned character, const std::string& excludeFile, int excludeIndex) const;

 private:
  _FcFontSet* m_sorted = nullptr;
};

// Whether fontconfig's character set of face has character (false when it has none).
bool HasCharacter(const MatchedFace& face, unsigned character);

// The families of the scalable faces installed, each once under its first name, sorted: the names
// a title's font may give and be drawn in.
std::vector<std::string> InstalledFamilies(const FontConfiguration& config);

}  // namespace vesparo::platform
