// The render tool's title-file reader with arbitrary bytes as the file: it either accepts the file,
// with every field inside the range it promises, or reports a TitleFileError. Any other exception
// escapes and ends the run with a finding.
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
  try {
    vesparo::fuzzing::CheckAccepted(vesparo::render::ParseTitleDocument(text, kTitlePath));
  } catch (const vesparo::render::TitleFileError& error) {
    // A reported error names the file first.
    if (std::string(error.what()).rfind(kTitlePath.string() + ": ", 0) != 0)
      vesparo::fuzzing::Finding("error without the file name");
  }
  return 0;
}
