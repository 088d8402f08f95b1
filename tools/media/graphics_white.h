// How a title's colours become a clip's signal. An SDR clip takes them as they are (the title's
// sRGB levels are the clip's R'G'B'). A PQ or HLG clip takes the title's white at graphics white,
// 203 nits by default (ITU-R BT.2408), so that white text does not stand at the display's peak:
// each colour is made linear from sRGB, converted from BT.709 to the clip's primaries (BT.2020),
// scaled so that white is graphics white, and encoded with the clip's transfer. For HLG the scale
// takes BT.2100's reference display of 1000 nits (system gamma 1.2), so 203 nits is 75 % signal;
// in PQ it is about 58 %.
#pragma once

#include <cstdint>

#include "tools/media/video_encoding.h"

namespace vesparo::render {

constexpr double kGraphicsWhiteNits = 203.0;

enum class SignalTransfer { kSdr, kPq, kHlg };

struct TitleSignal {
  SignalTransfer transfer = SignalTransfer::kSdr;
  bool bt2020 = false;  // the clip's primaries are BT.2020's
  double whiteNits = kGraphicsWhiteNits;

  // The signal (0 to 1 for each of R', G', B') of a title colour of sRGB levels.
  void Encode(const std::uint8_t rgb[3], double signal[3]) const;
};

// The clip's transfer from its tags: PQ (smpte2084), HLG (arib-std-b67) or SDR for any other.
TitleSignal TitleSignalFor(const ColourTags& tags, double whiteNits = kGraphicsWhiteNits);

}  // namespace vesparo::render
