/*
 * Reads an ffmpeg pixel format name into a PixelLayout, picks the layout a codec can write for it
 * and adapts the colour tags to that choice. ParsePixelLayout peels off a family prefix and hands
 * the rest to Sampling and Depth, which fill in a fresh layout. EncodedLayout then narrows such a
 * layout to the codec, and EncodedLayoutColours compares the clip's layout with the written one to
 * see whether the matrix or range changes. Nothing is kept between calls.
 */
#include "tools/media/pixel_layout.h"

#include <cstdlib>

namespace vesparo::render {

namespace {

// "420", "422" or "444" into the chroma shifts; false for other sampling.
bool Sampling(const std::string& text, PixelLayout* layout) {
  // Only shifts of 1 are written, so layout must come in with both at 0; "444" changes nothing.
  if (text == "420")
    layout->chromaShiftX = layout->chromaShiftY = 1;
  else if (text == "422")
    layout->chromaShiftX = 1;
  else if (text != "444")
    return false;
  return true;
}

// What follows the "p" of a planar name: "" for 8 bits, or a depth with its byte order.
bool Depth(const std::string& text, PixelLayout* layout) {
  if (text.empty()) return true;
  // The shortest valid text is like "9le"; this also keeps size() - 2 from wrapping round.
  if (text.size() < 3) return false;
  const std::string order = text.substr(text.size() - 2);
  if (order != "le" && order != "be") return false;
  const std::string digits = text.substr(0, text.size() - 2);
  // Only listed depths pass, so atoi below sees nothing but digits; "8le" is refused.
  if (digits != "9" && digits != "10" && digits != "12" && digits != "14" && digits != "16") return false;
  layout->bits = std::atoi(digits.c_str());
  return true;
}

bool StartsWith(const std::string& text, const char* start, std::string* rest) {
  const std::string prefix = start;
  // Searching back from position 0 can match only there. On a mismatch rest is untouched, so
  // callers can try one prefix after another.
  if (text.rfind(prefix, 0) != 0) return false;
  *rest = text.substr(prefix.size());
  return true;
}

// The deepest of the codec's depths for bits: the next one up, or the deepest it has.
int CodecDepth(int bits, std::initializer_list<int> depths) {
  // The list must ascend: with {8, 10, 12}, 9 bits give 10, and 16 bits run off the end and give
  // 12.
  int deepest = 8;
  for (int depth : depths) {
    if (bits <= depth) return depth;
    deepest = depth;
  }
  return deepest;
}

}  // namespace

std::string PixelLayout::Name() const {
  const std::string depth = bits > 8 ? std::to_string(bits) + "le" : "";
  if (rgb) return std::string(alpha ? "gbrap" : "gbrp") + depth;
  const char* sampling = chromaShiftY ? "420" : chromaShiftX ? "422" : "444";
  return std::string(alpha ? "yuva" : "yuv") + sampling + "p" + depth;
}

std::optional<PixelLayout> ParsePixelLayout(const std::string& pixelFormat) {
  PixelLayout layout;
  std::string rest;
  if (pixelFormat == "nv12" || pixelFormat == "nv21") {
    layout.chromaShiftX = layout.chromaShiftY = 1;
    return layout;
  }
  if (pixelFormat == "p010le" || pixelFormat == "p010be") {
    layout.chromaShiftX = layout.chromaShiftY = 1;
    layout.bits = 10;
    return layout;
  }
  // This has to come before the plain "yuv" test, which would leave "j420p" and refuse the name.
  if (StartsWith(pixelFormat, "yuvj", &rest)) {
    layout.fullRange = true;
    if (rest.size() != 4 || rest[3] != 'p' || !Sampling(rest.substr(0, 3), &layout)) return std::nullopt;
    return layout;
  }
  if (StartsWith(pixelFormat, "gbrap", &rest) || StartsWith(pixelFormat, "gbrp", &rest)) {
    layout.rgb = true;
    // The test above doesn't tell which prefix matched, so the name is looked at again.
    layout.alpha = pixelFormat.rfind("gbrap", 0) == 0;
    if (!Depth(rest, &layout)) return std::nullopt;
    return layout;
  }
  if (StartsWith(pixelFormat, "yuva", &rest))
    layout.alpha = true;
  else if (!StartsWith(pixelFormat, "yuv", &rest))
    return std::nullopt;
  // The size is tested first so that rest[3] exists: "yuva420p10le" leaves "420p10le", giving
  // 4:2:0 and 10 bits.
  if (rest.size() < 4 || rest[3] != 'p' || !Sampling(rest.substr(0, 3), &layout) || !Depth(rest.substr(4), &layout))
    return std::nullopt;
  return layout;
}

PixelLayout EncodedLayout(const PixelLayout& clip, const VideoEncoding& encoding) {
  PixelLayout out = clip;
  out.fullRange = false;
  switch (encoding.codec) {
    case VideoCodec::kProRes: {
      // 4:4:4 (and alpha) is ProRes 4444's, taken instead of the default HQ; a lighter profile
      // asked for by --quality is 4:2:2.
      const bool fourFourFour = (encoding.proresProfile == "hq" || encoding.proresProfile == "4444") &&
                                (clip.rgb || clip.alpha || clip.chromaShiftX == 0);
      out.bits = 10;
      out.rgb = false;
      // A 4:2:0 clip therefore gains chroma rows and is written as 4:2:2.
      out.chromaShiftX = fourFourFour ? 0 : 1;
      out.chromaShiftY = 0;
      out.alpha = fourFourFour && clip.alpha;
      break;
    }
    case VideoCodec::kH264:
      out.bits = CodecDepth(clip.bits, {8, 10});
      if (out.rgb) out.chromaShiftX = out.chromaShiftY = 0;
      out.rgb = false;
      out.alpha = false;
      break;
    case VideoCodec::kH265:
      out.bits = CodecDepth(clip.bits, {8, 10, 12});
      out.alpha = false;
      break;
    case VideoCodec::kVp9:
      out.bits = CodecDepth(clip.bits, {8, 10, 12});
      // This reads out.bits, so it must follow the depth choice.
      out.alpha = out.alpha && !out.rgb && out.bits == 8 && out.chromaShiftY == 1;
      break;
  }
  return out;
}

ColourTags EncodedLayoutColours(const ColourTags& clip, const PixelLayout& clipLayout, const PixelLayout& written,
                                VideoCodec codec) {
  ColourTags tags = clip;
  // An explicit range tag wins over the range implied by a yuvj name.
  if (clipLayout.fullRange && (tags.range.empty() || tags.range == "unknown")) tags.range = "pc";
  if (written.rgb) {
    tags.matrix = "gbr";
    tags.range = "pc";
  } else if (clipLayout.rgb) {
    tags.matrix = "bt709";
    tags.range = "tv";
  }
  if (codec == VideoCodec::kProRes && tags.range == "pc") tags.range = "tv";
  return tags;
}

}  // namespace vesparo::render
