#include "tools/outputs/timed_frames.h"

namespace vesparo::render {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Id(Bytes* out, std::uint32_t id) {
  for (int shift = 24; shift >= 0; shift -= 8)
    if ((id >> shift) != 0) out->push_back(static_cast<std::uint8_t>(id >> shift));
}

// A size in eight bytes (the first 0x01), which holds any size the elements here have.
void Size(Bytes* out, std::uint64_t size) {
  out->push_back(0x01);
  for (int shift = 48; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(size >> shift));
}

void Element(Bytes* out, std::uint32_t id, const Bytes& body) {
  Id(out, id);
  Size(out, body.size());
  out->insert(out->end(), body.begin(), body.end());
}

void Unsigned(Bytes* out, std::uint32_t id, std::uint64_t value) {
  Bytes body;
  for (int shift = 56; shift >= 0; shift -= 8) body.push_back(static_cast<std::uint8_t>(value >> shift));
  Element(out, id, body);
}

void Text(Bytes* out, std::uint32_t id, const std::string& text) { Element(out, id, Bytes(text.begin(), text.end())); }

}  // namespace

Bytes TimedFramesHeader(int width, int height, const std::string& fourcc) {
  Bytes out, header;
  Unsigned(&header, 0x4286, 1);  // EBMLVersion
  Unsigned(&header, 0x42F7, 1);  // EBMLReadVersion
  Unsigned(&header, 0x42F2, 4);  // EBMLMaxIDLength
  Unsigned(&header, 0x42F3, 8);  // EBMLMaxSizeLength
  Text(&header, 0x4282, "matroska");
  Unsigned(&header, 0x4287, 4);  // DocTypeVersion
  Unsigned(&header, 0x4285, 2);  // DocTypeReadVersion
  Element(&out, 0x1A45DFA3, header);
  // The segment runs to the end of the stream: its size unknown.
  Id(&out, 0x18538067);
  out.insert(out.end(), {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  Bytes info;
  Unsigned(&info, 0x2AD7B1, 1000);  // TimestampScale: a microsecond
  Element(&out, 0x1549A966, info);
  Bytes video;
  Unsigned(&video, 0xB0, static_cast<std::uint64_t>(width));       // PixelWidth
  Unsigned(&video, 0xBA, static_cast<std::uint64_t>(height));      // PixelHeight
  Element(&video, 0x2EB524, Bytes(fourcc.begin(), fourcc.end()));  // ColourSpace
  Bytes track;
  Unsigned(&track, 0xD7, 1);    // TrackNumber
  Unsigned(&track, 0x73C5, 1);  // TrackUID
  Unsigned(&track, 0x83, 1);    // TrackType: video
  Unsigned(&track, 0x9C, 0);    // FlagLacing
  Text(&track, 0x86, "V_UNCOMPRESSED");
  Element(&track, 0xE0, video);
  Bytes tracks;
  Element(&tracks, 0xAE, track);
  Element(&out, 0x1654AE6B, tracks);
  return out;
}

std::string TimedFramesFourcc(const PixelLayout& layout) {
  // 8-bit YUV without alpha has its older names only.
  if (!layout.rgb && !layout.alpha && layout.bits == 8)
    return layout.chromaShiftY ? "I420" : layout.chromaShiftX ? "Y42B" : "444P";
  const char sampling = layout.rgb || layout.chromaShiftX == 0 ? 0 : layout.chromaShiftY ? 11 : 10;
  return {layout.rgb ? 'G' : 'Y', layout.alpha ? '4' : '3', sampling, static_cast<char>(layout.bits)};
}

Bytes TimedFramePrefix(long long micros, std::size_t bytes) {
  Bytes timestamp;
  Unsigned(&timestamp, 0xE7, static_cast<std::uint64_t>(micros < 0 ? 0 : micros));
  // The block: track 1, no offset from the cluster's time, a key frame; the frame's bytes follow.
  const Bytes block = {0x81, 0x00, 0x00, 0x80};
  Bytes out;
  Id(&out, 0x1F43B675);  // Cluster
  Size(&out, timestamp.size() + 1 + 8 + block.size() + bytes);
  out.insert(out.end(), timestamp.begin(), timestamp.end());
  Id(&out, 0xA3);  // SimpleBlock
  Size(&out, block.size() + bytes);
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

}  // namespace vesparo::render
