// A file read whole into memory, the one way the tools read their inputs: a file that cannot be
// opened or read gives a failure with the system's reason ("No such file or directory"), a folder or
// a device one that names what it is. A FIFO or a pipe (such as <(...) gives) is read to its end,
// waiting for its writer as any reader of a pipe does.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"

namespace vesparo::render {

// The bytes of the file; a bad-input failure "<path>: cannot be read: <reason>" when it cannot be
// read (a missing file, no permission; "it is a folder, not a file", "it is a device, not a file").
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace vesparo::render
