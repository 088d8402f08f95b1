// How video frames are encoded: the codec and its quality, the pixel format, and the colour
// conversion from the tool's RGBA frames with the matrix and range the output is tagged with. The
// one place that chooses these for both video outputs, plain and over a clip.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesparo::render {

enum class VideoCodec { kH264, kH265, kVp9, kProRes };

// A video's colour description as ffprobe names it (color_space, color_range, color_primaries,
// color_trc); an empty or "unknown" value is untagged.
struct ColourTags {
  std::string matrix = "bt709";
  std::string range = "tv";
  std::string primaries = "bt709";
  std::string transfer = "bt709";
};

struct VideoEncoding {
  VideoCodec codec = VideoCodec::kH264;
  int crf = 18;                      // h264, h265, vp9
  std::string proresProfile = "hq";  // "4444" for transparent titles
  std::string preset;                // empty: the codec's default
  // A part of a video cut on whole seconds (--segment): ffmpeg's -force_key_frames expression for
  // a keyframe at each of them, empty for a whole video. The encoder then starts a closed group of
  // pictures at each keyframe and takes the crf as a constant quantiser, so that nothing of the
  // frames before a cut changes the frames after it: the parts joined decode as the whole does.
  std::string keyframes;
  // ffmpeg's threads for the encoder and its filters (and over a clip its decoder), 0 for its own
  // choice (one per core). A cut h264 or h265 keeps its 4 frame threads.
  int threads = 0;
};

// The encoding for a container from the command line's --codec, --crf, --quality and --preset
// (empty or unset for the defaults); a transparent title needs a codec with alpha (ProRes 4444,
// VP9). False with what is wrong in *error.
bool ChooseVideoEncoding(const std::string& container, const std::string& codec, std::optional<int> crf,
                         const std::string& quality, const std::string& preset, bool transparent,
                         VideoEncoding* encoding, std::string* error);

// The pixel format the encoder writes. alpha asks for a plane of transparency where the codec has one.
std::string EncoderPixelFormat(VideoCodec codec, bool alpha);

// Checks a clip's tags as ffprobe names them: each one of the names ffmpeg gives (or untagged:
// empty, unknown, unspecified, reserved), and a matrix that the conversions to and from RGB take
// (not YCgCo, BT.2020 constant luminance, SMPTE 2085, the chroma-derived ones or ICtCp). False
// with what is wrong in *error.
bool CheckColourTags(const ColourTags& tags, std::string* error);

// The tags of the encoded video for a clip's: the encoders write YUV, so an RGB clip (matrix "gbr")
// is converted to limited-range BT.709 and tagged so; ProRes carries no range, so a full-range
// clip is converted to limited range for it; any other tag is kept.
ColourTags EncodedColours(const ColourTags& tags, VideoCodec codec);

// swscale's name for the conversion matrix of a matrix tag; untagged video is converted as BT.601,
// as ffmpeg does by default, so that a clip comes back as it went in.
std::string ConversionMatrix(const std::string& matrixTag);
// swscale's name for a range tag: "pc" for full range, "tv" otherwise.
std::string ConversionRange(const std::string& rangeTag);

// The arguments after the inputs for encoding RGBA frames: even sizes for H.264 and H.265, the conversion to the
// encoder's pixel format with the tags' matrix and range, the codec with its options, and the
// tags (as EncodedColours gives them, every tag by the name the encoder's options take). alpha keeps the frames' alpha
// where the codec has a plane for it (straight colours).
std::vector<std::string> EncoderArguments(const VideoEncoding& encoding, const ColourTags& tags, bool alpha = false);
// The same for frames that are yuv420p already (for an encoding whose pixel format is yuv420p, of
// even size): no conversion, only the tags.
std::vector<std::string> Yuv420EncoderArguments(const VideoEncoding& encoding, const ColourTags& tags);
// The same for frames in the pixel format the encoder writes (pixelFormat, one it takes), tagged
// with tags as they are (the caller has chosen them); x265Parameters, when not empty, go to
// libx265 after its own (such as "master-display=...:max-cll=...").
std::vector<std::string> RawEncoderArguments(const VideoEncoding& encoding, const ColourTags& tags,
                                             const std::string& pixelFormat, const std::string& x265Parameters = "");

}  // namespace vesparo::render
