// The planar way of a title over a clip: the frames go over the pipes in the layout the output is
// written in (its depth, chroma sampling, RGB or YUV, alpha), which is the clip's own wherever the
// encoder takes it (pixel_layout.h), and the title is blended into them at that depth
// (planar_frame.h). Where the clip's layout and tags are the output's, the decoder gives its
// samples as they are, so that what the title does not touch comes back bit for bit from a
// lossless encoder; where they differ, the decoder converts them once, with accurate rounding.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/media/hdr_metadata.h"
#include "tools/media/pixel_layout.h"
#include "tools/media/video_encoding.h"

namespace vesparo::render {

struct PlanarPath {
  PixelLayout clip;            // the clip's layout
  PixelLayout written;         // the layout over the pipes and in the output
  ColourTags tags;             // the output's tags, which the title's colours are converted with
  VideoEncoding encoding;      // the encoding, ProRes 4444 where the layout is 4:4:4
  HdrMetadata hdr;             // a PQ or HLG clip's mastering display and light levels
  std::string x265Parameters;  // more for libx265 (HDR metadata), or empty
  double whiteNits = 203.0;    // graphics white of a PQ or HLG clip
};

// The planar path for a clip, when it takes one: a planar pixel format (ParsePixelLayout), not
// scaled, of a size its chroma sampling divides. Nothing otherwise (the clip then goes as RGBA).
std::optional<PlanarPath> ChoosePlanarPath(const std::string& clipPixelFormat, const ColourTags& clipTags, int width,
                                           int height, bool scale, const VideoEncoding& encoding);

// For a PQ or HLG clip, reads its mastering display and content light levels (ffprobe, the first
// frame), to be carried where the encoder can (libx265); fails (kFailed) when they cannot be read.
// Nothing is asked of an SDR clip.
Status TakeHdrMetadata(PlanarPath* path, const ColourTags& clipTags, const std::string& ffprobe,
                       const std::filesystem::path& clip);

// The decoder's conversion from the clip's layout and tags to the path's, after the turn (empty
// for none): nothing where they are the same.
std::string PlanarDecoderFilter(const PlanarPath& path, const ColourTags& clipTags, const std::string& turn);

// What the output cannot keep of the clip, one line each for a warning: its alpha where the codec
// has none, a depth beyond the codec's, and HDR metadata where the encoder cannot carry it.
std::vector<std::string> PlanarLosses(const PlanarPath& path, const std::string& clip);

// The encoder's arguments after the inputs for the path's frames.
std::vector<std::string> PlanarEncoderArguments(const PlanarPath& path);

}  // namespace vesparo::render
