// What fontconfig says about a title's font and characters, checked before anything is drawn: the
// font asked for that is not installed (another is used instead), and characters that no installed
// font has a glyph for. Each is one warning.
#pragma once

#include "tools/title/title_document.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

void CheckFonts(const TitleText& text, Warnings* warnings);

}  // namespace vesparo::render
