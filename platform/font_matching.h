// Font matching on fontconfig, as a font mapper does: a face name with a weight and a slant gives the
// best installed face (another family when it is missing), and a character the face lacks gives the
// installed face that fontconfig prefers for it.
#pragma once

#include <string>

namespace vesparo::platform {

struct MatchedFace {
  std::string file;  // empty when nothing matched
  int index = 0;     // face index within the file
  bool syntheticBold = false;
  bool syntheticItalic = false;
};

// family in UTF-8 (empty: the default family); weight as LOGFONTW's lfWeight (0: normal).
MatchedFace MatchFace(const std::string& family, long weight, bool italic);

// The face fontconfig prefers for character among those that have it, other than excludeFile's face;
// file empty when no installed face has it.
MatchedFace MatchFallbackFace(const std::string& family, long weight, bool italic, unsigned character,
                              const std::string& excludeFile, int excludeIndex);

}  // namespace vesparo::platform
