/*
 * Maps a title's 8-bit sRGB colour to the signal levels of an SDR, PQ or HLG clip. TitleSignalFor
 * picks the transfer and primaries from the clip's tags, and Encode then applies them to one
 * colour at a time.
 */
#include "tools/media/graphics_white.h"

#include <algorithm>
#include <cmath>

namespace vesparo::render {

namespace {

// Level 128 is 128 / 255 = 0.502, which gives about 0.216 of linear light.
double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// SMPTE ST 2084's inverse EOTF of a luminance relative to 10,000 nits.
double PqSignal(double relative) {
  const double m1 = 2610.0 / 16384.0, m2 = 2523.0 / 4096.0 * 128.0;
  const double c1 = 3424.0 / 4096.0, c2 = 2413.0 / 4096.0 * 32.0, c3 = 2392.0 / 4096.0 * 32.0;
  // The clamp keeps pow from a negative base, which would give NaN, and holds anything above
  // 10,000 nits at full signal.
  const double p = std::pow(std::clamp(relative, 0.0, 1.0), m1);
  return std::pow((c1 + c2 * p) / (1.0 + c3 * p), m2);
}

// BT.2100's HLG OETF of scene light from 0 to 1.
double HlgSignal(double scene) {
  const double a = 0.17883277, b = 1.0 - 4.0 * a, c = 0.5 - a * std::log(4.0 * a);
  scene = std::clamp(scene, 0.0, 1.0);
  // The two branches meet at 1/12, where both give 0.5.
  return scene <= 1.0 / 12.0 ? std::sqrt(3.0 * scene) : a * std::log(12.0 * scene - b) + c;
}

}  // namespace

TitleSignal TitleSignalFor(const ColourTags& tags, double whiteNits) {
  TitleSignal signal;
  signal.transfer = tags.transfer == "smpte2084"      ? SignalTransfer::kPq
                    : tags.transfer == "arib-std-b67" ? SignalTransfer::kHlg
                                                      : SignalTransfer::kSdr;
  signal.bt2020 = tags.primaries == "bt2020";
  signal.whiteNits = whiteNits;
  return signal;
}

void TitleSignal::Encode(const std::uint8_t rgb[3], double signal[3]) const {
  if (transfer == SignalTransfer::kSdr) {
    for (int c = 0; c < 3; ++c) signal[c] = rgb[c] / 255.0;
    return;
  }
  double linear[3];
  for (int c = 0; c < 3; ++c) linear[c] = SrgbToLinear(rgb[c] / 255.0);
  if (bt2020) {
    // BT.709 to BT.2020 primaries (ITU-R BT.2087).
    const double r = linear[0], g = linear[1], b = linear[2];
    // Each row sums to 1, so white and greys keep their values. The copies above are needed
    // because linear is overwritten in place.
    linear[0] = 0.6274 * r + 0.3293 * g + 0.0433 * b;
    linear[1] = 0.0691 * r + 0.9195 * g + 0.0114 * b;
    linear[2] = 0.0164 * r + 0.0880 * g + 0.8956 * b;
  }
  // HLG's reference display shows scene light E at 1000 nits × E^1.2.
  const double scale = transfer == SignalTransfer::kPq ? whiteNits / 10000.0 : std::pow(whiteNits / 1000.0, 1.0 / 1.2);
  // White is 1 in linear light, so it is encoded at scale itself: at 203 nits, 0.0203 for PQ and
  // about 0.265 for HLG.
  for (int c = 0; c < 3; ++c)
    signal[c] = transfer == SignalTransfer::kPq ? PqSignal(linear[c] * scale) : HlgSignal(linear[c] * scale);
}

}  // namespace vesparo::render
