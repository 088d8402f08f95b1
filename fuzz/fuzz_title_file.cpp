// The render tool's title-file reader with arbitrary bytes as the file: it either accepts the file,
// as one title with every field inside the range it promises, or reports a bad-input failure that
// names the file. Any exception escapes and ends the run with a finding.
#include <string>

#include "fuzz/fuzz_host.h"
#include "fuzz/title_checks.h"
#include "tools/title/files/title_file.h"

namespace {

// The file lives in a folder that does not exist, so relative background images never resolve.
const std::filesystem::path kTitlePath = "/nonexistent-vesparo-fuzz/title.json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const vesparo::render::Result<vesparo::render::TitleTrack> title = vesparo::render::ParseTitleFile(text, kTitlePath);
  if (title) {
    if (title->titles.size() != 1) vesparo::fuzzing::Finding("a title file read as other than one title");
    vesparo::fuzzing::CheckAccepted(title->frame);
    for (const vesparo::render::TrackTitle& one : title->titles) vesparo::fuzzing::CheckAccepted(one.document);
  } else {
    // A reported failure names the file first.
    if (title.Error().kind != vesparo::render::FailureKind::kBadInput)
      vesparo::fuzzing::Finding("a bad title file reported as other than bad input");
    if (title.Error().message.rfind(kTitlePath.string() + ": ", 0) != 0)
      vesparo::fuzzing::Finding("error without the file name");
  }
  return 0;
}
