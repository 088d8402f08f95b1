// The title file as the preview reads and saves it. Reading never waits on something that is not a
// regular file (a FIFO, a device) and names what it is instead; saving keeps the file's mode, owner
// and hard links; the temporary files a killed server left beside it are removed at the start.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"

namespace vesparo::render {

// The bytes of the file; "<path>: cannot be read: <reason>" when it cannot be, the reason being the
// system's or what the path is instead of a file ("it is a folder", "it is a FIFO"...).
Result<std::string> ReadPreviewedFile(const std::filesystem::path& path);

// Saves text as the file at path (links followed). A regular file of one link whose owner this
// process can give the new file is replaced whole: the text goes to a temporary file beside it with
// the old one's mode and owner, which is then renamed over it, so that the file always holds either
// text in full. A file of several hard links, or of an owner this process cannot give, is written
// in place once the text is complete in the temporary file, so that the links and the owner stay.
// With expected, the text the new one was made from: false, and the file left as it is, when the
// file no longer holds it (a save made elsewhere meanwhile); the check is made once the new text is
// complete, and the old file and the new trade places in one step before the old is checked, so
// that a save made elsewhere during this one is put back. On a failure the file is as it was,
// except for a failure while writing in place.
Result<bool> SavePreviewedFile(const std::filesystem::path& path, const std::string& text, const std::string* expected);

// Removes the temporary files of saves beside path whose process no longer runs.
void RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace vesparo::render
