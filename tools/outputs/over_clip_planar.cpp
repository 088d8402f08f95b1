/*
 * Decides whether a clip's frames can go to the encoder in a planar layout, and derives the
 * decoder's filter, the encoder's arguments and the loss warnings from that choice.
 * ChoosePlanarPath fills in the layouts, tags and encoding of a PlanarPath, and TakeHdrMetadata
 * adds the HDR fields. The other functions only read the path, so the x265 parameters and the HDR
 * warning are complete only when TakeHdrMetadata has run before them.
 */
#include "tools/outputs/over_clip_planar.h"

#include <algorithm>

#include "tools/media/graphics_white.h"

namespace vesparo::render {

std::optional<PlanarPath> ChoosePlanarPath(const std::string& clipPixelFormat, const ColourTags& clipTags, int width,
                                           int height, bool scale, const VideoEncoding& encoding) {
  if (scale) return std::nullopt;
  const std::optional<PixelLayout> clip = ParsePixelLayout(clipPixelFormat);
  if (!clip) return std::nullopt;
  PlanarPath path;
  path.clip = *clip;
  path.written = EncodedLayout(*clip, encoding);
  // Sizes the chroma sampling divides, of the clip and of the output.
  const int across = 1 << std::max(clip->chromaShiftX, path.written.chromaShiftX);
  const int down = 1 << std::max(clip->chromaShiftY, path.written.chromaShiftY);
  // For a YUV clip the coarser sampling of the two layouts decides: horizontal shifts of 1 and 0
  // give across = 1 << 1 = 2, so a width of 1919 is turned down and 1920 passes.
  if (!clip->rgb && (width % across != 0 || height % down != 0)) return std::nullopt;
  // An RGB clip has no chroma sampling of its own, so only a YUV output limits its size.
  if (clip->rgb && !path.written.rgb &&
      (width % (1 << path.written.chromaShiftX) != 0 || height % (1 << path.written.chromaShiftY) != 0))
    return std::nullopt;
  path.encoding = encoding;
  // Replaces whatever profile the caller set, in the path's copy of the encoding only; the alpha
  // warning in PlanarLosses relies on 4:2:2 being the other case.
  if (encoding.codec == VideoCodec::kProRes && path.written.chromaShiftX == 0) path.encoding.proresProfile = "4444";
  path.tags = EncodedLayoutColours(clipTags, *clip, path.written, encoding.codec);
  return path;
}

Status TakeHdrMetadata(PlanarPath* path, const ColourTags& clipTags, const std::string& ffprobe,
                       const std::filesystem::path& clip) {
  if (TitleSignalFor(clipTags).transfer == SignalTransfer::kSdr) return std::nullopt;
  std::string error;
  if (!ProbeHdrMetadata(ffprobe, clip, &path->hdr, &error)) return Failure::Failed(error);
  if (path->encoding.codec == VideoCodec::kH265) path->x265Parameters = path->hdr.X265Parameters();
  return std::nullopt;
}

std::string PlanarDecoderFilter(const PlanarPath& path, const ColourTags& clipTags, const std::string& turn) {
  PixelLayout clip = path.clip;
  // A full-range clip is covered by inRange and the last test of the condition below, so the flag
  // is cleared on a copy before the layouts are compared.
  clip.fullRange = false;
  const std::string inRange = path.clip.fullRange ? "pc" : ConversionRange(clipTags.range);
  const bool sameTags = (path.clip.rgb == path.written.rgb) && inRange == ConversionRange(path.tags.range);
  std::string filter = turn;
  if (!(clip == path.written) || !sameTags || path.clip.fullRange) {
    // RGB goes to and from YUV with the matrix of the YUV side.
    const std::string in = ConversionMatrix(path.clip.rgb ? path.tags.matrix : clipTags.matrix);
    // An RGB output repeats the input matrix, so that no change of matrix is asked for besides the
    // step to RGB.
    const std::string out = path.written.rgb ? in : ConversionMatrix(path.tags.matrix);
    filter += std::string(filter.empty() ? "" : ",") + "scale=in_color_matrix=" + in + ":in_range=" + inRange +
              ":out_color_matrix=" + out + ":out_range=" + ConversionRange(path.tags.range) +
              ":flags=bicubic+accurate_rnd+full_chroma_int";
  }
  // A turn alone still gets the format: "transpose=1" becomes "transpose=1,format=" and the
  // layout's name. With neither turn nor conversion the string stays empty and the samples pass as
  // decoded.
  return filter.empty() ? filter : filter + ",format=" + path.written.Name();
}

std::vector<std::string> PlanarLosses(const PlanarPath& path, const std::string& clip) {
  const char* codec = path.encoding.codec == VideoCodec::kH264   ? "H.264"
                      : path.encoding.codec == VideoCodec::kH265 ? "H.265"
                      : path.encoding.codec == VideoCodec::kVp9  ? "VP9"
                                                                 : "ProRes";
  std::vector<std::string> lines;
  if (path.clip.alpha && !path.written.alpha)
    lines.push_back(clip + ": its alpha is dropped, as " + codec +
                    (path.encoding.codec == VideoCodec::kProRes ? " 4:2:2" : "") +
                    " here has none (ProRes 4444, the default of a .mov, keeps it)");
  // ffmpeg decodes every ProRes 4444 at 12 bits, whatever it was coded with: no loss to name.
  if (path.clip.bits > path.written.bits && !(path.encoding.codec == VideoCodec::kProRes && path.clip.bits <= 12))
    lines.push_back(clip + ": its " + std::to_string(path.clip.bits) + "-bit samples are written with " +
                    std::to_string(path.written.bits) + " bits, the most " + codec + " has here");
  if (!path.hdr.Empty() && path.encoding.codec != VideoCodec::kH265)
    lines.push_back(clip +
                    ": its mastering display and content light metadata are not carried: of the codecs "
                    "here only H.265 (--codec h265) writes them");
  return lines;
}

std::vector<std::string> PlanarEncoderArguments(const PlanarPath& path) {
  // --crf 0 is lossless: libx264 is so at 8 bits only (deeper, its CRF 0 still quantises), and
  // libx265 never is without its own switch.
  const bool lossless =
      path.encoding.crf == 0 && (path.encoding.codec == VideoCodec::kH264 || path.encoding.codec == VideoCodec::kH265);
  std::string x265 = path.x265Parameters;
  // The switch goes in front of the HDR parameters with a colon between, the separator of x265's
  // list, so that both fit in one string.
  if (lossless && path.encoding.codec == VideoCodec::kH265) x265 = "lossless=1" + (x265.empty() ? "" : ":" + x265);
  std::vector<std::string> arguments = RawEncoderArguments(path.encoding, path.tags, path.written.Name(), x265);
  // Only the option's name changes and its value stays: "-crf 0" becomes "-qp 0", which is
  // lossless in libx264 at the greater depths too.
  if (lossless && path.encoding.codec == VideoCodec::kH264 && path.written.bits > 8)
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
      if (arguments[i] == "-crf") arguments[i] = "-qp";
  return arguments;
}

}  // namespace vesparo::render
