// Font matching on fontconfig, as a font mapper does: a face name with a weight and a slant gives the
// best installed face (another family when it is missing), and a character the face lacks gives the
// installed face that fontconfig prefers for it.
#pragma once

#include <string>

struct _FcConfig;

namespace vesparo::platform {

// The fontconfig configuration the stand-in matches with: loaded for it alone, so the process's own
// fontconfig state is neither used nor changed, and freed with it.
class FontConfiguration {
 public:
  FontConfiguration();
  ~FontConfiguration();
  FontConfiguration(const FontConfiguration&) = delete;
  FontConfiguration& operator=(const FontConfiguration&) = delete;
  _FcConfig* Get() const { return m_config; }

 private:
  _FcConfig* m_config = nullptr;
};

struct MatchedFace {
  std::string file;  // empty when nothing matched
  int index = 0;     // face index within the file
};

// family in UTF-8 (empty: the default family); weight as LOGFONTW's lfWeight (0: normal).
MatchedFace MatchFace(const FontConfiguration& config, const std::string& family, long weight, bool italic);

// The face fontconfig prefers for character among those that have it, other than excludeFile's face;
// file empty when no installed face has it.
MatchedFace MatchFallbackFace(const FontConfiguration& config, const std::string& family, long weight, bool italic,
                              unsigned character, const std::string& excludeFile, int excludeIndex);

}  // namespace vesparo::platform
