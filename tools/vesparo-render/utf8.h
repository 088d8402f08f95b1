// UTF-8 text as UTF-16 code units, for the title's lines and font name.
#pragma once

#include <string>

namespace vesparo::render {

// False for malformed input: bad or truncated sequences, overlong forms, surrogates, values past U+10FFFF.
bool Utf8ToUtf16(const std::string& in, std::u16string* out);

}  // namespace vesparo::render
