// An HDR clip's mastering-display colour volume and content light levels, as ffprobe reports them on
// its first frame, checked (they are the clip author's data) and written in libx265's parameters,
// the one encoder here that carries them (as SEI messages).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesparo::render {

struct HdrMetadata {
  // The display's primaries and white point in units of 0.00002 (x, y), and its luminance in
  // units of 0.0001 nits; set when the clip has them.
  struct MasteringDisplay {
    long green[2], blue[2], red[2], white[2];
    long maxLuminance, minLuminance;
  };
  std::optional<MasteringDisplay> display;
  // The content's maximum and maximum frame-average light level in nits; set when the clip has them.
  std::optional<long> maxContent, maxAverage;

  bool Empty() const { return !display && !maxContent; }
  // As libx265 takes them: "master-display=G(x,y)B(x,y)R(x,y)WP(x,y)L(max,min):max-cll=C,A", or
  // the parts there are; empty for none.
  std::string X265Parameters() const;
};

// The arguments for ffprobe reporting on the side data of the first frame of clip's video as JSON.
std::vector<std::string> HdrProbeArguments(const std::string& ffprobe, const std::filesystem::path& clip);

// Reads ffprobe's report; false with what is wrong in *error (a value that is not a fraction of
// whole numbers, or outside what the metadata can hold).
bool ParseHdrReport(const std::string& report, HdrMetadata* metadata, std::string* error);

// Runs ffprobe on clip; false with its message, or what is wrong with its report, in *error.
bool ProbeHdrMetadata(const std::string& ffprobe, const std::filesystem::path& clip, HdrMetadata* metadata,
                      std::string* error);

}  // namespace vesparo::render
