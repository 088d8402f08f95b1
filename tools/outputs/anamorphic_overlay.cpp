#include "tools/outputs/anamorphic_overlay.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "tools/outputs/block_stretches.h"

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
    // The stored columns each shown column is part of, in order.
    m_coveredBy.assign(static_cast<std::size_t>(shown), {stored, 0});
    for (int x = 0; x < stored; ++x)
      for (const Share& share : m_shares[static_cast<std::size_t>(x)]) {
        std::pair<int, int>& covered = m_coveredBy[static_cast<std::size_t>(share.column)];
        covered = {std::min(covered.first, x), std::max(covered.second, x + 1)};
      }
  }

  // The stored frame stretched (or narrowed) to the shown width.
  void Stretch(const std::uint8_t* stored, std::uint8_t* shown) const {
    for (int y = 0; y < m_height; ++y) Stretch(stored, shown, y, 0, m_shown);
  }
  // The same for the shown columns [first, end) of row y alone.
  void Stretch(const std::uint8_t* stored, std::uint8_t* shown, int y, int first, int end) const {
    const std::uint8_t* in = stored + static_cast<std::size_t>(y) * m_stored * 4;
    std::uint8_t* out = shown + static_cast<std::size_t>(y) * m_shown * 4;
    for (int j = first; j < end; ++j) {
      const Between& b = m_between[static_cast<std::size_t>(j)];
      for (int c = 0; c < 4; ++c)
        out[j * 4 + c] = static_cast<std::uint8_t>(
            (in[b.first * 4 + c] * (256 - b.weight) + in[b.second * 4 + c] * b.weight + 128) >> 8);
    }
  }

  // The drawn shown frame brought back to the stored width: the clip's own pixels where the title
  // changed none of the shown pixels a stored one covers.
  void Narrow(const std::uint8_t* stored, const std::uint8_t* under, const std::uint8_t* drawn,
              std::uint8_t* out) const {
    for (int y = 0; y < m_height; ++y) Narrow(stored, under, drawn, out, y, 0, m_stored);
  }
  // The same for the stored columns [first, end) of row y alone, which read only the shown columns
  // ShownOf gives for them. Each stored pixel reads only its own in stored, so out may be stored.
  void Narrow(const std::uint8_t* stored, const std::uint8_t* under, const std::uint8_t* drawn, std::uint8_t* out,
              int y, int first, int end) const {
    const std::size_t storedRow = static_cast<std::size_t>(y) * m_stored * 4;
    const std::size_t shownRow = static_cast<std::size_t>(y) * m_shown * 4;
    for (int x = first; x < end; ++x) {
      const std::vector<Share>& shares = m_shares[static_cast<std::size_t>(x)];
      bool changed = false;
      for (const Share& share : shares)
        changed = changed || std::memcmp(under + shownRow + share.column * 4, drawn + shownRow + share.column * 4, 4);
      std::uint8_t* pixel = out + storedRow + static_cast<std::size_t>(x) * 4;
      if (!changed) {
        if (out != stored) std::memcpy(pixel, stored + storedRow + static_cast<std::size_t>(x) * 4, 4);
        continue;
      }
      for (int c = 0; c < 4; ++c) {
        long long total = 0;
        for (const Share& share : shares) total += share.weight * drawn[shownRow + share.column * 4 + c];
        pixel[c] = static_cast<std::uint8_t>((total + m_shown / 2) / m_shown);
      }
    }
  }

  // The stored columns [first, end) whose pixels cover some of the shown columns [shownFirst,
  // shownEnd) (not empty, inside the shown width).
  std::pair<int, int> StoredOf(int shownFirst, int shownEnd) const {
    return {m_coveredBy[static_cast<std::size_t>(shownFirst)].first,
            m_coveredBy[static_cast<std::size_t>(shownEnd - 1)].second};
  }
  // The shown columns the stored columns [first, end) cover (not empty).
  std::pair<int, int> ShownOf(int first, int end) const {
    return {m_shares[static_cast<std::size_t>(first)].front().column,
            m_shares[static_cast<std::size_t>(end - 1)].back().column + 1};
  }
  // The stored columns the stretch of the shown columns [first, end) reads (not empty).
  std::pair<int, int> StretchReads(int first, int end) const {
    return {m_between[static_cast<std::size_t>(first)].first, m_between[static_cast<std::size_t>(end - 1)].second + 1};
  }

 private:
  int m_stored, m_shown, m_height;
  std::vector<Between> m_between;
  std::vector<std::vector<Share>> m_shares;
  std::vector<std::pair<int, int>> m_coveredBy;
};

// What the overlay keeps between frames: the resampling and the shown frames it draws.
struct State {
  State(TitleOverlay drawTitle, int stored, int shown, int height)
      : title(std::move(drawTitle)),
        resampler(stored, shown, height),
        storedWidth(stored),
        storedHeight(height),
        shownWidth(shown),
        under(static_cast<std::size_t>(shown) * height * 4),
        drawn(under.size()),
        out(static_cast<std::size_t>(stored) * height * 4),
        narrowed(stored, height, 1, 1) {}

  // A caller that fills in only what the title reaches: the title is drawn over the shown frame
  // stretched only where it can reach, and only the stored pixels covering that are narrowed.
  Status DrawReached(int titleIndex, const FrameInto& into) {
    narrowed.Clear();
    FrameInto shown;
    shown.under = under.data();
    shown.target = drawn.data();
    shown.whole = false;
    shown.ready = [&](const RECT& bounds) { Reach(bounds, into); };
    if (Status failed = title(titleIndex, shown)) return failed;
    narrowed.ForEach([&](int y, int first, int end) {
      resampler.Narrow(into.under, under.data(), drawn.data(), into.target, y, first, end);
    });
    return {};
  }

  // The shown pixels under bounds made ready: the stored columns covering them are added to those
  // narrowed, and for each new stretch of them the shown columns they cover are stretched from the
  // stored frame (the caller asked to fill in what that reads first) and copied into what the
  // title draws over. A stretch added before is left alone, as a track's earlier title drew there.
  void Reach(const RECT& bounds, const FrameInto& into) {
    const int left = std::max(0, static_cast<int>(bounds.left)),
              right = std::min(shownWidth, static_cast<int>(bounds.right));
    if (left >= right) return;
    const auto [first, end] = resampler.StoredOf(left, right);
    parts.clear();
    narrowed.Add(RECT{first, bounds.top, end, bounds.bottom}, [&](int y, int partFirst, int partEnd) {
      parts.push_back({y, partFirst, partEnd});
    });
    if (parts.empty()) return;
    RECT needed{storedWidth, parts.front().y, 0, parts.back().y + 1};
    for (const Part& part : parts) {
      const auto [shownFirst, shownEnd] = resampler.ShownOf(part.first, part.end);
      const auto [readFirst, readEnd] = resampler.StretchReads(shownFirst, shownEnd);
      needed.left = std::min<LONG>(needed.left, std::min(readFirst, part.first));
      needed.right = std::max<LONG>(needed.right, std::max(readEnd, part.end));
    }
    if (into.ready) into.ready(needed);
    const std::size_t rowBytes = static_cast<std::size_t>(shownWidth) * 4;
    for (const Part& part : parts) {
      const auto [shownFirst, shownEnd] = resampler.ShownOf(part.first, part.end);
      resampler.Stretch(into.under, under.data(), part.y, shownFirst, shownEnd);
      const std::size_t at = static_cast<std::size_t>(part.y) * rowBytes + static_cast<std::size_t>(shownFirst) * 4;
      std::memcpy(drawn.data() + at, under.data() + at, static_cast<std::size_t>(shownEnd - shownFirst) * 4);
    }
  }

  TitleOverlay title;
  Resampler resampler;
  int storedWidth, storedHeight, shownWidth;
  std::vector<std::uint8_t> under, drawn, out;
  // The stored pixels of the frame being drawn that are narrowed, and the stretches one Reach added.
  BlockStretches narrowed;
  struct Part {
    int y, first, end;
  };
  std::vector<Part> parts;
};

}  // namespace

TitleOverlay AnamorphicOverlay(TitleOverlay title, int storedWidth, int shownWidth, int height) {
  const auto state = std::make_shared<State>(std::move(title), storedWidth, shownWidth, height);
  return [state](int titleIndex, const FrameInto& into) -> Status {
    if (!into.whole) return state->DrawReached(titleIndex, into);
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
