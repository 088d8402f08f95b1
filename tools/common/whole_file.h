// A file read whole into memory, the one way the tools read their inputs: a file that cannot be
// opened or read gives a failure with the system's reason ("No such file or directory").
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"

namespace vesparo::render {

// The bytes of the file; a bad-input failure "<path>: cannot be read: <reason>" when it cannot be
// read (a missing file, a folder, no permission).
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace vesparo::render
