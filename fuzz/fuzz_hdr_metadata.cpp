// The reading of ffprobe's report on an HDR clip's first frame, with arbitrary bytes as the report
// (its mastering display and light levels are the clip author's): it either accepts the report,
// with values inside what the metadata holds and libx265's parameters made only of numbers and
// their punctuation, or refuses it with a message. Any exception escapes and ends the run.
#include <string>

#include "fuzz/fuzz_host.h"
#include "tools/media/hdr_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string report(reinterpret_cast<const char*>(data), size);
  vesparo::render::HdrMetadata metadata;
  std::string error;
  if (!vesparo::render::ParseHdrReport(report, &metadata, &error)) {
    if (error.empty()) vesparo::fuzzing::Finding("a refused report with no message");
    return 0;
  }
  if (metadata.display) {
    const auto& d = *metadata.display;
    for (const long* xy : {d.green, d.blue, d.red, d.white})
      if (xy[0] < 0 || xy[0] > 50000 || xy[1] < 0 || xy[1] > 50000)
        vesparo::fuzzing::Finding("a chromaticity outside 0 to 1 accepted");
    if (d.minLuminance < 0 || d.minLuminance > d.maxLuminance || d.maxLuminance > 100000000)
      vesparo::fuzzing::Finding("a luminance outside 0 to 10,000 nits, or its least above its most, accepted");
  }
  if (metadata.maxContent && (*metadata.maxContent < 0 || *metadata.maxContent > 65535))
    vesparo::fuzzing::Finding("a light level beyond 16 bits accepted");
  for (const char c : metadata.X265Parameters())
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '(' || c == ')' ||
          c == ',' || c == '=' || c == ':' || c == '-'))
      vesparo::fuzzing::Finding("libx265's parameters hold a character beyond numbers and their punctuation");
  return 0;
}
