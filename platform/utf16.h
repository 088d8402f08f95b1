// UTF-8 and UTF-16 conversions for the path arguments of the kernel stand-ins.
#pragma once

#include <string>

#include "host/win32_types.h"

namespace vesparo::platform {

// Invalid sequences become U+FFFD; a surrogate pair becomes one code point.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const WCHAR* text);

}  // namespace vesparo::platform
