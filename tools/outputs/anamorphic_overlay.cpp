#include "tools/outputs/anamorphic_overlay.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace vesparo::render {

namespace {

// A shown column's two nearest stored columns and the second's weight in 256ths.
struct Between {
  int first = 0, second = 0, weight = 0;
};

// A shown column's share of a stored column, in units of 1 ÷ (shown width × stored width) of a row.
struct Share {
  int column = 0;
  long long weight = 0;
};

class Resampler {
 public:
  Resampler(int stored, int shown, int height) : m_stored(stored), m_shown(shown), m_height(height) {
    // Shown column j's centre falls at ((2j + 1) × stored ÷ shown − 1) ÷ 2 in stored columns.
    for (int j = 0; j < shown; ++j) {
      const long long twice256 = (2LL * j + 1) * stored * 256 - 256LL * shown;
      long long at = twice256 < 0 ? 0 : twice256 / (2LL * shown);
      at = std::min<long long>(at, 256LL * (stored - 1));
      const int first = static_cast<int>(at / 256);
      m_between.push_back({first, std::min(first + 1, stored - 1), static_cast<int>(at % 256)});
    }
    // Stored column x covers [x × shown, (x + 1) × shown) and shown column j covers
    // [j × stored, (j + 1) × stored), both in units of 1 ÷ stored of a shown column.
    m_shares.resize(static_cast<std::size_t>(stored));
    for (int x = 0; x < stored; ++x) {
      const long long begin = static_cast<long long>(x) * shown, end = begin + shown;
      for (long long j = begin / stored; j < shown && j * stored < end; ++j) {
        const long long overlap = std::min(end, (j + 1) * stored) - std::max(begin, j * stored);
        if (overlap > 0) m_shares[static_cast<std::size_t>(x)].push_back({static_cast<int>(j), overlap});
      }
    }
  }

  // The stored frame stretched (or narrowed) to the shown width.
  void Stretch(const std::uint8_t* stored, std::uint8_t* shown) const {
    for (int y = 0; y < m_height; ++y) {
      const std::uint8_t* in = stored + static_cast<std::size_t>(y) * m_stored * 4;
      std::uint8_t* out = shown + static_cast<std::size_t>(y) * m_shown * 4;
      for (int j = 0; j < m_shown; ++j) {
        const Between& b = m_between[static_cast<std::size_t>(j)];
        for (int c = 0; c < 4; ++c)
          out[j * 4 + c] = static_cast<std::uint8_t>(
              (in[b.first * 4 + c] * (256 - b.weight) + in[b.second * 4 + c] * b.weight + 128) >> 8);
      }
    }
  }

  // The drawn shown frame brought back to the stored width: the clip's own pixels where the title
  // changed none of the shown pixels a stored one covers.
  void Narrow(const std::uint8_t* stored, const std::uint8_t* under, const std::uint8_t* drawn,
              std::uint8_t* out) const {
    for (int y = 0; y < m_height; ++y) {
      const std::size_t storedRow = static_cast<std::size_t>(y) * m_stored * 4;
      const std::size_t shownRow = static_cast<std::size_t>(y) * m_shown * 4;
      for (int x = 0; x < m_stored; ++x) {
        const std::vector<Share>& shares = m_shares[static_cast<std::size_t>(x)];
        bool changed = false;
        for (const Share& share : shares)
          changed = changed || std::memcmp(under + shownRow + share.column * 4, drawn + shownRow + share.column * 4, 4);
        std::uint8_t* pixel = out + storedRow + static_cast<std::size_t>(x) * 4;
        if (!changed) {
          std::memcpy(pixel, stored + storedRow + static_cast<std::size_t>(x) * 4, 4);
          continue;
        }
        for (int c = 0; c < 4; ++c) {
          long long total = 0;
          for (const Share& share : shares) total += share.weight * drawn[shownRow + share.column * 4 + c];
          pixel[c] = static_cast<std::uint8_t>((total + m_shown / 2) / m_shown);
        }
      }
    }
  }

 private:
  int m_stored, m_shown, m_height;
  std::vector<Between> m_between;
  std::vector<std::vector<Share>> m_shares;
};

// What the overlay keeps between frames: the resampling and the shown frames it draws.
struct State {
  State(TitleOverlay drawTitle, int stored, int shown, int height)
      : title(std::move(drawTitle)),
        resampler(stored, shown, height),
        storedWidth(stored),
        storedHeight(height),
        under(static_cast<std::size_t>(shown) * height * 4),
        drawn(under.size()),
        out(static_cast<std::size_t>(stored) * height * 4) {}
  TitleOverlay title;
  Resampler resampler;
  int storedWidth, storedHeight;
  std::vector<std::uint8_t> under, drawn, out;
};

}  // namespace

TitleOverlay AnamorphicOverlay(TitleOverlay title, int storedWidth, int shownWidth, int height) {
  const auto state = std::make_shared<State>(std::move(title), storedWidth, shownWidth, height);
  return [state](int titleIndex, const FrameInto& into) -> Status {
    // The stretch reads the whole stored frame, so a caller that fills in only what the title
    // reaches is asked for all of it.
    if (!into.whole && into.ready) into.ready(RECT{0, 0, state->storedWidth, state->storedHeight});
    state->resampler.Stretch(into.under, state->under.data());
    FrameInto shown;
    shown.under = state->under.data();
    shown.target = state->drawn.data();
    if (Status failed = state->title(titleIndex, shown)) return failed;
    // Narrowed apart from the target, which may be the stored frame itself.
    state->resampler.Narrow(into.under, state->under.data(), state->drawn.data(), state->out.data());
    std::memcpy(into.target, state->out.data(), state->out.size());
    return {};
  };
}

}  // namespace vesparo::render
