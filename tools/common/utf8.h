// UTF-8 text as UTF-16 code units, for the title's lines and font name, back again for what the
// tools print, and cut short for messages.
#pragma once

#include <cstddef>
#include <string>

namespace vesparo::render {

// False for malformed input: bad or truncated sequences, overlong forms, surrogates, values past U+10FFFF.
bool Utf8ToUtf16(const std::string& in, std::u16string* out);

// UTF-16 code units as UTF-8: a surrogate pair as its character, a lone surrogate as U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units);

// The longest start of `text` of at most `maxBytes` bytes that does not end inside a character,
// so that a message quoting a long value stays valid UTF-8.
std::string Utf8Prefix(const std::string& text, std::size_t maxBytes);

}  // namespace vesparo::render
