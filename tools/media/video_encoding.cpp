/*
 * Settles how a video is encoded and spells that out as ffmpeg arguments. ChooseVideoEncoding
 * checks the user's options and fills a VideoEncoding, and CheckColourTags refuses clip tags that
 * can't be carried through. Three builders then turn the encoding and tags into arguments:
 * EncoderArguments converts the frames with filters, while Yuv420EncoderArguments and
 * RawEncoderArguments only tag them. Each puts its filters and pixel format first and appends what
 * CodecArguments returns. Tag values are joined into the filter text as they stand, so
 * CheckColourTags belongs before the builders.
 */
#include "tools/media/video_encoding.h"

#include <algorithm>

namespace vesparo::render {

namespace {

// The result is always false, so a caller can set the message and fail in one return statement.
bool Refuse(const std::string& message, std::string* error) {
  *error = message;
  return false;
}

// The comparison is by content, as value is a std::string; case matters.
bool OneOf(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

// The placeholder names count as no tag at all: CheckColourTags lets them pass and the argument
// builders leave them out.
bool Tagged(const std::string& tag) { return !OneOf(tag, {"", "unknown", "unspecified", "reserved"}); }

// The encoders' options name two transfers differently from ffprobe (and the setparams filter), and
// the RGB matrix "rgb" where ffprobe says "gbr".
std::string EncoderTransferName(const std::string& transfer) {
  if (transfer == "bt470m") return "gamma22";
  if (transfer == "bt470bg") return "gamma28";
  return transfer;
}

}  // namespace

// Returns false with *error set when options don't fit together. By then encoding->codec may
// already be changed, so encoding is only meaningful after true. An empty codec, quality or preset
// and an absent crf mean that the user gave none.
bool ChooseVideoEncoding(const std::string& container, const std::string& codec, std::optional<int> crf,
                         const std::string& quality, const std::string& preset, bool transparent,
                         VideoEncoding* encoding, std::string* error) {
  if (codec.empty()) {
    // Any container other than webm and mov, Matroska included, defaults to H.264.
    encoding->codec = container == "webm"  ? VideoCodec::kVp9
                      : container == "mov" ? VideoCodec::kProRes
                                           : VideoCodec::kH264;
  } else if (codec == "h264") {
    encoding->codec = VideoCodec::kH264;
  } else if (codec == "h265") {
    encoding->codec = VideoCodec::kH265;
  } else if (codec == "vp9") {
    encoding->codec = VideoCodec::kVp9;
  } else if (codec == "prores") {
    encoding->codec = VideoCodec::kProRes;
  } else {
    return Refuse("--codec: expected h264, h265, vp9 or prores, got \"" + codec + "\"", error);
  }
  // The checks from here on apply to a defaulted codec as well as a named one: a transparent title
  // with no codec and an MP4 container gets H.264 above and is refused below.
  const VideoCodec chosen = encoding->codec;
  if (container == "webm" && chosen != VideoCodec::kVp9) return Refuse("--codec: a .webm output holds vp9 only", error);
  if (chosen == VideoCodec::kProRes && container != "mov" && container != "matroska")
    return Refuse("--codec: prores goes into a .mov or .mkv output", error);
  if (transparent && chosen != VideoCodec::kProRes && chosen != VideoCodec::kVp9)
    return Refuse("--codec: a transparent title needs prores (.mov) or vp9 (.webm), which keep its alpha", error);
  if (chosen == VideoCodec::kProRes) {
    if (crf) return Refuse("--crf applies to h264, h265 and vp9; ProRes takes --quality", error);
    if (transparent) {
      if (!quality.empty()) return Refuse("--quality: a transparent title is written as ProRes 4444", error);
      // The 4444 profile is the one here that carries alpha, so a transparent title leaves no
      // choice of quality.
      encoding->proresProfile = "4444";
      return true;
    }
    if (!preset.empty()) return Refuse("--preset applies to h264, h265 and vp9", error);
    if (!quality.empty() && !OneOf(quality, {"proxy", "lt", "standard", "hq"}))
      return Refuse("--quality: expected proxy, lt, standard or hq, got \"" + quality + "\"", error);
    // Without a quality the profile already in encoding stands.
    if (!quality.empty()) encoding->proresProfile = quality;
    return true;
  }
  if (!quality.empty()) return Refuse("--quality applies to prores; h264, h265 and vp9 take --crf", error);
  // The two scales differ: libvpx quantisers run to 63, those of x264 and x265 to 51. So 55 is
  // accepted for vp9 and refused for h264.
  const int most = chosen == VideoCodec::kVp9 ? 63 : 51;
  if (crf && *crf > most)
    return Refuse("--crf: expected a whole number from 0 to " + std::to_string(most) + ", got " + std::to_string(*crf),
                  error);
  // VP9's alpha plane is coded like its picture: a transparent title gets a finer default.
  encoding->crf = crf ? *crf : chosen == VideoCodec::kVp9 ? (transparent ? 20 : 31) : 18;
  if (!preset.empty()) {
    // For VP9 the preset is a libvpx deadline and ends up in -deadline; the other list holds
    // preset names that x264 and x265 share.
    const bool known = chosen == VideoCodec::kVp9 ? OneOf(preset, {"realtime", "good", "best"})
                                                  : OneOf(preset, {"ultrafast", "superfast", "veryfast", "faster",
                                                                   "fast", "medium", "slow", "slower", "veryslow"});
    if (!known)
      return Refuse(std::string("--preset: expected ") +
                        (chosen == VideoCodec::kVp9 ? "realtime, good or best"
                                                    : "ultrafast, superfast, veryfast, faster, fast, medium, slow, "
                                                      "slower or veryslow") +
                        ", got \"" + preset + "\"",
                    error);
    // When no preset is given this stays as it was, and CodecArguments puts "medium" or "good" in
    // place of an empty one.
    encoding->preset = preset;
  }
  return true;
}

// Alpha matters only for ProRes and VP9. EncoderArguments clears it for the other codecs first, so
// that this name and the codec options agree.
std::string EncoderPixelFormat(VideoCodec codec, bool alpha) {
  switch (codec) {
    case VideoCodec::kProRes: return alpha ? "yuva444p10le" : "yuv422p10le";
    case VideoCodec::kVp9: return alpha ? "yuva420p" : "yuv420p";
    case VideoCodec::kH264:
    case VideoCodec::kH265: break;
  }
  return "yuv420p";  // most players want 4:2:0 chroma
}

bool CheckColourTags(const ColourTags& tags, std::string* error) {
  // One row per tag, so that all four go through the same check. The value refers into tags and
  // isn't copied, so a row is good only for the length of the call.
  struct Kind {
    const char* name;
    const std::string& value;
    std::initializer_list<const char*> known;
  };
  const Kind kinds[] = {
      {"matrix (color_space)",
       tags.matrix,
       {"gbr", "bt709", "fcc", "bt470bg", "smpte170m", "smpte240m", "bt2020nc", "ycgco", "bt2020c", "smpte2085",
        "chroma-derived-nc", "chroma-derived-c", "ictcp"}},
      {"range (color_range)", tags.range, {"tv", "pc"}},
      {"primaries (color_primaries)",
       tags.primaries,
       {"bt709", "bt470m", "bt470bg", "smpte170m", "smpte240m", "film", "bt2020", "smpte428", "smpte431", "smpte432",
        "ebu3213", "jedec-p22"}},
      {"transfer (color_transfer)",
       tags.transfer,
       {"bt709", "bt470m", "bt470bg", "smpte170m", "smpte240m", "linear", "log100", "log316", "iec61966-2-4", "bt1361e",
        "iec61966-2-1", "bt2020-10", "bt2020-12", "smpte2084", "smpte428", "arib-std-b67"}},
  };
  for (const Kind& kind : kinds) {
    if (!Tagged(kind.value) || OneOf(kind.value, kind.known)) continue;
    // The tag comes from the clip and may hold anything, so the message shows at most 40 bytes of
    // it, with every byte outside printable ASCII as a question mark. A two-byte UTF-8 letter
    // shows as two.
    std::string shown = kind.value.substr(0, 40);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return Refuse("the clip's colour " + std::string(kind.name) + " tag \"" + shown + "\" is not one ffmpeg knows",
                  error);
  }
  // ffmpeg knows these names, so the loop lets them pass. Without this test ConversionMatrix would
  // quietly take "ycgco" or "ictcp" as BT.601 and "bt2020c" as the non-constant BT.2020, and the
  // colours would shift.
  if (OneOf(tags.matrix, {"ycgco", "bt2020c", "smpte2085", "chroma-derived-nc", "chroma-derived-c", "ictcp"}))
    return Refuse("the clip's colour matrix " + tags.matrix +
                      " cannot be converted to RGB and back; supported: BT.601, BT.709, BT.2020 (non-constant "
                      "luminance), FCC, SMPTE 240M and RGB",
                  error);
  return true;
}

// The tags for a clip whose RGB is turned into YUV: "gbr" becomes limited-range BT.709. Primaries
// and transfer stay, since a change of matrix doesn't touch them. A full-range YUV clip keeps "pc"
// except in ProRes.
ColourTags EncodedColours(const ColourTags& tags, VideoCodec codec) {
  ColourTags encoded = tags;
  if (tags.matrix == "gbr") {
    encoded.matrix = "bt709";
    encoded.range = "tv";
  }
  if (codec == VideoCodec::kProRes && encoded.range == "pc") encoded.range = "tv";
  return encoded;
}

// Gives the matrix in the scale filter's spelling, which differs from the tag's for "bt470bg" and
// "bt2020nc". PlanarFrame picks its luma weights by the same names, so a name changed here must
// change there too. Missing and unlisted tags fall to BT.601.
std::string ConversionMatrix(const std::string& matrixTag) {
  if (matrixTag == "bt709") return "bt709";
  if (matrixTag == "smpte170m") return "smpte170m";
  if (matrixTag == "bt470bg") return "bt470";
  if (matrixTag == "fcc") return "fcc";
  if (matrixTag == "smpte240m") return "smpte240m";
  if (matrixTag == "bt2020nc" || matrixTag == "bt2020c") return "bt2020";
  return "bt601";
}

// A missing or unknown range counts as limited.
std::string ConversionRange(const std::string& rangeTag) { return rangeTag == "pc" ? "pc" : "tv"; }

namespace {

// The frames' own tags, for setparams: some encoders (ProRes) write the frame's, not the stream's.
std::string FrameTags(const ColourTags& tags) {
  // Each part starts with a colon and the first colon is cut off at the end: matrix bt709 with
  // range tv gives "setparams=colorspace=bt709:range=tv". With nothing tagged the result is empty,
  // and callers must then leave the filter out.
  std::string frameTags;
  if (Tagged(tags.matrix)) frameTags += ":colorspace=" + tags.matrix;
  if (Tagged(tags.primaries)) frameTags += ":color_primaries=" + tags.primaries;
  if (Tagged(tags.transfer)) frameTags += ":color_trc=" + tags.transfer;
  if (Tagged(tags.range)) frameTags += ":range=" + tags.range;
  return frameTags.empty() ? frameTags : "setparams=" + frameTags.substr(1);
}

// The codec with its options, then the stream's tags.
std::vector<std::string> CodecArguments(const VideoEncoding& encoding, const ColourTags& tags, bool alpha,
                                        const std::string& x265Parameters = "") {
  // The stream's tags by the encoders' option names.
  std::vector<std::string> arguments;
  switch (encoding.codec) {
    case VideoCodec::kH264:
    case VideoCodec::kH265: {
      // Keyframes are given when the video is encoded in parts to be joined, which calls for the
      // stricter settings below.
      const bool cut = !encoding.keyframes.empty();
      const bool h264 = encoding.codec == VideoCodec::kH264;
      arguments.insert(arguments.end(), {"-c:v", h264 ? "libx264" : "libx265"});
      // A crf's quantisers follow the frames before (their complexity, the lookahead), which a part
      // cut off from them does not have; a constant quantiser does not.
      if (!cut || h264) arguments.insert(arguments.end(), {cut ? "-qp" : "-crf", std::to_string(encoding.crf)});
      arguments.insert(arguments.end(), {"-preset", encoding.preset.empty() ? "medium" : encoding.preset});
      // Cut: keyframes only where forced (none of the encoder's own), each one closing its group;
      // no B-frames, which at a part's end would be chosen without the frames past the cut; and a
      // fixed count of frame threads, which bound the motion search, so that a part is the same on
      // every machine.
      if (cut && h264)
        arguments.insert(arguments.end(),
                         {"-threads", "4", "-x264-params", "scenecut=0:open-gop=0:keyint=infinite:bframes=0"});
      else if (h264 && encoding.threads > 0)
        arguments.insert(arguments.end(), {"-threads", std::to_string(encoding.threads)});
      // x265 takes its threads as a pool of its own, not ffmpeg's -threads.
      const std::string pools = encoding.threads > 0 ? ":pools=" + std::to_string(encoding.threads) : "";
      const std::string x265 = cut ? "log-level=error:qp=" + std::to_string(encoding.crf) +
                                         ":scenecut=0:open-gop=0:keyint=-1:bframes=0:frame-threads=4"
                                   : std::string("log-level=error");
      const std::string extra = x265Parameters.empty() ? "" : ":" + x265Parameters;
      // All x265 settings have to share one colon-separated option; a whole video with 8 threads
      // and no extras gets "log-level=error:pools=8". The hvc1 tag is what Apple's players expect
      // of H.265 in MP4 and MOV.
      if (!h264) arguments.insert(arguments.end(), {"-x265-params", x265 + extra + pools, "-tag:v", "hvc1"});
      if (cut) arguments.insert(arguments.end(), {"-force_key_frames", encoding.keyframes});
      break;
    }
    case VideoCodec::kVp9:
      // The zero bitrate puts libvpx into constant quality; with a target bitrate, -crf would only
      // bound the quality.
      arguments.insert(arguments.end(),
                       {"-c:v", "libvpx-vp9", "-crf", std::to_string(encoding.crf), "-b:v", "0", "-deadline",
                        encoding.preset.empty() ? "good" : encoding.preset, "-cpu-used", "4", "-row-mt", "1"});
      break;
    case VideoCodec::kProRes: {
      // The encoder's profile numbers. Any name not listed, "hq" among them, gives "3".
      const std::string profile = encoding.proresProfile == "proxy"      ? "0"
                                  : encoding.proresProfile == "lt"       ? "1"
                                  : encoding.proresProfile == "standard" ? "2"
                                  : encoding.proresProfile == "4444"     ? "4"
                                                                         : "3";
      // Every ProRes frame is coded on its own: any cut is clean.
      arguments.insert(arguments.end(), {"-c:v", "prores_ks", "-profile:v", profile, "-vendor", "apl0"});
      // ProRes 4444 keeps the alpha at full resolution (16 bits).
      if (alpha) arguments.insert(arguments.end(), {"-alpha_bits", "16"});
      break;
    }
  }
  // H.264 and H.265 are left out because the switch has already settled their threads, by -threads
  // or by the x265 pool.
  if (encoding.threads > 0 && (encoding.codec == VideoCodec::kVp9 || encoding.codec == VideoCodec::kProRes))
    arguments.insert(arguments.end(), {"-threads", std::to_string(encoding.threads)});
  if (encoding.threads > 0) arguments.insert(arguments.end(), {"-filter_threads", std::to_string(encoding.threads)});
  // Players can't tell straight alpha from premultiplied by the stream alone, so the file says
  // which it holds.
  if (alpha) arguments.insert(arguments.end(), {"-metadata", "comment=alpha: straight (not premultiplied)"});
  // These tag the stream, while FrameTags marks the frames; both come from the same tags and so
  // agree.
  if (Tagged(tags.matrix))
    arguments.insert(arguments.end(), {"-colorspace", tags.matrix == "gbr" ? "rgb" : tags.matrix});
  if (Tagged(tags.primaries)) arguments.insert(arguments.end(), {"-color_primaries", tags.primaries});
  if (Tagged(tags.transfer)) arguments.insert(arguments.end(), {"-color_trc", EncoderTransferName(tags.transfer)});
  if (Tagged(tags.range)) arguments.insert(arguments.end(), {"-color_range", tags.range});
  return arguments;
}

}  // namespace

std::vector<std::string> EncoderArguments(const VideoEncoding& encoding, const ColourTags& clipTags, bool alpha) {
  // Worked out first, because the conversion, the frame tags and the stream tags must all describe
  // the same output colours.
  const ColourTags tags = EncodedColours(clipTags, encoding.codec);
  alpha = alpha && (encoding.codec == VideoCodec::kProRes || encoding.codec == VideoCodec::kVp9);
  const std::string pixelFormat = EncoderPixelFormat(encoding.codec, alpha);
  // Even sizes for H.264's and H.265's subsampled chroma (VP9 and ProRes take odd ones); the
  // conversion rounds accurately so that flat colours come back to the level they went in with.
  const bool even = encoding.codec == VideoCodec::kH264 || encoding.codec == VideoCodec::kH265;
  // The padding goes first so that scale sees even sizes: 1279 × 719 becomes 1280 × 720. The
  // format filter closes the chain, so the frames leave it in the format that -pix_fmt names.
  const std::string filter = std::string(even ? "pad=ceil(iw/2)*2:ceil(ih/2)*2," : "") +
                             "scale=out_color_matrix=" + ConversionMatrix(tags.matrix) +
                             ":out_range=" + ConversionRange(tags.range) +
                             ":flags=bicubic+accurate_rnd+full_chroma_int,format=" + pixelFormat;
  const std::string frameTags = FrameTags(tags);
  // The tags come after the conversion, so that they describe the converted frames and not the RGB
  // ones that went in.
  std::vector<std::string> arguments = {"-vf", frameTags.empty() ? filter : filter + "," + frameTags, "-pix_fmt",
                                        pixelFormat};
  const std::vector<std::string> codec = CodecArguments(encoding, tags, alpha);
  arguments.insert(arguments.end(), codec.begin(), codec.end());
  return arguments;
}

// For frames that are already 8-bit 4:2:0 YUV, so there is no alpha. The tags still go through
// EncodedColours, as those of an RGB clip must name the YUV that was made from it.
std::vector<std::string> Yuv420EncoderArguments(const VideoEncoding& encoding, const ColourTags& clipTags) {
  const ColourTags tags = EncodedColours(clipTags, encoding.codec);
  // No conversion: the frames are the encoder's format already and only need their tags.
  std::vector<std::string> arguments;
  const std::string frameTags = FrameTags(tags);
  if (!frameTags.empty()) arguments.insert(arguments.end(), {"-vf", frameTags});
  arguments.insert(arguments.end(), {"-pix_fmt", "yuv420p"});
  const std::vector<std::string> codec = CodecArguments(encoding, tags, false);
  arguments.insert(arguments.end(), codec.begin(), codec.end());
  return arguments;
}

// The tags are taken as those of the frames handed over, without EncodedColours, so "gbr" survives
// for RGB output and reaches the encoder as "rgb". A caller has to adapt the clip's tags
// beforehand, as EncodedLayoutColours does. The x265Parameters have an effect for H.265 only.
std::vector<std::string> RawEncoderArguments(const VideoEncoding& encoding, const ColourTags& tags,
                                             const std::string& pixelFormat, const std::string& x265Parameters) {
  std::vector<std::string> arguments;
  const std::string frameTags = FrameTags(tags);
  if (!frameTags.empty()) arguments.insert(arguments.end(), {"-vf", frameTags});
  arguments.insert(arguments.end(), {"-pix_fmt", pixelFormat});
  // Alpha is read off the start of the name: "yuva444p10le" and "gbrap" have it, "yuv420p" and
  // "gbrp" don't. It adds the straight-alpha note and, for ProRes, the alpha depth.
  const bool alpha = pixelFormat.find("yuva") == 0 || pixelFormat.find("gbrap") == 0;
  const std::vector<std::string> codec = CodecArguments(encoding, tags, alpha, x265Parameters);
  arguments.insert(arguments.end(), codec.begin(), codec.end());
  return arguments;
}

}  // namespace vesparo::render
