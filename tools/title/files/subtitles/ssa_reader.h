// SSA and ASS subtitles read into cues: the Dialogue events of the [Events] section, each its start,
// end and text, in the fields its Format line names. In the text, \N breaks the line, \n is a space
// and \h a no-break space; override blocks of only {\an} and {\pos} tags are read, in the
// coordinates of [Script Info]'s PlayResX and PlayResY. The file's styles are replaced by --style,
// with a warning; an event that cannot be shown is dropped with a warning, the rest kept.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// The cues of an SSA or ASS file's text (UTF-8); path names the file in messages. Read strictly,
// every problem is a bad-input failure "FILE:LINE: event N: expected ..." instead of a warning.
Result<Subtitles> ParseSsa(const std::string& text, const std::filesystem::path& path, bool strict = false);

}  // namespace vesparo::render
