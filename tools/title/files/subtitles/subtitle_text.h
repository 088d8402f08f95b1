// The bytes of a subtitle file as UTF-8 text: a byte-order mark says UTF-8 or UTF-16 (LE or BE);
// without one the charset named on the command line, or UTF-8 when the bytes are UTF-8, or else
// the charset libuchardet detects, converted with iconv.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"

namespace vesparo::render {

struct SubtitleText {
  std::string utf8;     // without a byte-order mark
  std::string warning;  // what was guessed or replaced, empty for nothing
};

// charset: an iconv name, empty to detect. A bad-input failure names a charset iconv does not know.
Result<SubtitleText> DecodeSubtitleBytes(const std::string& bytes, const std::string& charset,
                                         const std::filesystem::path& path);

}  // namespace vesparo::render
