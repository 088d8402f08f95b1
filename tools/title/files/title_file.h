// The title file: a JSON description of one title, its effect, the frames to render and the
// background. Reading it checks every field; a bad one is reported with the file, the field as
// a JSON pointer and what was expected.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/title/title_document.h"

namespace vesparo::render {

// A title file that cannot be used; what() names the file, the field and what was expected.
class TitleFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks a title file. Throws TitleFileError for a missing or unreadable file, bad JSON
// or a bad field. Background images are read here too (PNG).
TitleDocument ReadTitleFile(const std::filesystem::path& path);
// The same from text already read; path names the file in messages and resolves relative images.
TitleDocument ParseTitleDocument(const std::string& text, const std::filesystem::path& path);

}  // namespace vesparo::render
