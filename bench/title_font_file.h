// The font file that fontconfig matches for the full-screen title's family, for the benchmarks that
// call FreeType or libass with the same file the component draws with.
#pragma once

#include <string>

namespace vesparo::bench {

// Empty when fontconfig matches nothing.
std::string TitleFontFile();

}  // namespace vesparo::bench
