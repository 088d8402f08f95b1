// What fontconfig says about a title's font and characters, checked before anything is drawn: the
// font asked for that is not installed (another is used instead), and characters that no installed
// font has a glyph for. Each is one warning.
#pragma once

#include "tools/vesparo-render/title_file.h"
#include "tools/vesparo-render/warnings.h"

namespace vesparo::render {

void CheckFonts(const TitleText& text, Warnings* warnings);

}  // namespace vesparo::render
