#include "tools/title/cue_wrap.h"

#include <algorithm>
#include <utility>

#include "tools/title/component_host.h"
#include "tools/title/title_records.h"

namespace vesparo::render {

namespace {

// A piece of a line that is never broken, and whether a space stood before it.
struct Piece {
  std::u16string text;
  bool spaced = false;
};

// Characters of scripts written without spaces, between which a line may break.
bool BreaksAround(char16_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF01 && c <= 0xFF60);
}

// Punctuation that does not begin a line (closing brackets, stops, small kana) or end one (opening
// brackets).
bool NoBreakBefore(char16_t c) {
  return std::u16string_view(u"、。，．・：；？！）」』】〉》〕ー…ぁぃぅぇぉっゃゅょァィゥェォッャュョ!?),.:;")
             .find(c) != std::u16string_view::npos;
}
bool NoBreakAfter(char16_t c) { return std::u16string_view(u"（「『【〈《〔(").find(c) != std::u16string_view::npos; }

std::vector<Piece> PiecesOf(const std::u16string& line) {
  std::vector<Piece> pieces;
  bool spaced = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u' ' || c == u'\u3000') {
      spaced = true;
      continue;
    }
    const bool joins = !pieces.empty() && !spaced &&
                       !((BreaksAround(c) || BreaksAround(pieces.back().text.back())) && !NoBreakBefore(c) &&
                         !NoBreakAfter(pieces.back().text.back()));
    // A surrogate pair, or a mark after its letter, stays whole.
    if (joins || (!pieces.empty() && !spaced && c >= 0xDC00 && c <= 0xDFFF))
      pieces.back().text += c;
    else
      pieces.push_back(Piece{std::u16string(1, c), spaced && !pieces.empty()});
    spaced = false;
  }
  return pieces;
}

class LineMeasure {
 public:
  LineMeasure(IVesparo* component, const TitleText& text) : m_component(component), m_text(text) {}
  // The title's width with line as its only line.
  Result<int> Width(const std::u16string& line) {
    m_text.lines.assign(1, line);
    const TitleTextRecord record(m_text, 0, 0);
    INT32 width = 0, height = 0;
    const HRESULT result = m_component->MeasureTitle(record.Spec(), &width, &height);
    if (FAILED(result)) return Failure::Failed("MeasureTitle failed: " + DescribeHresult(result));
    return TitleSizeFromMeasurement(m_text, width, height)[0];
  }

 private:
  IVesparo* m_component;
  TitleText m_text;
};

std::u16string Joined(const std::vector<Piece>& pieces, std::size_t from, std::size_t to) {
  std::u16string line;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from && pieces[i].spaced) line += u' ';
    line += pieces[i].text;
  }
  return line;
}

// The pieces filled greedily into lines no wider than limit (a piece wider on its own a line of
// its own).
Result<std::vector<std::u16string>> Fill(LineMeasure& measure, const std::vector<Piece>& pieces, int limit) {
  std::vector<std::u16string> lines;
  std::size_t from = 0;
  for (std::size_t to = 1; to < pieces.size(); ++to) {
    const Result<int> width = measure.Width(Joined(pieces, from, to + 1));
    if (!width) return width.Error();
    if (*width <= limit) continue;
    lines.push_back(Joined(pieces, from, to));
    from = to;
  }
  lines.push_back(Joined(pieces, from, pieces.size()));
  return lines;
}

}  // namespace

int SafeWidth(const TitleFrame& frame) { return frame.width - 2 * (frame.width / 20); }

Result<WrappedLines> WrapCueLines(IVesparo* component, const TitleText& text, int maxWidth) {
  WrappedLines wrapped;
  LineMeasure measure(component, text);
  for (const std::u16string& line : text.lines) {
    const Result<int> whole = measure.Width(line);
    if (!whole) return whole.Error();
    const std::vector<Piece> pieces = PiecesOf(line);
    if (*whole <= maxWidth || pieces.size() < 2) {
      if (*whole > maxWidth) wrapped.unfit.push_back(line);
      wrapped.lines.push_back(line);
      continue;
    }
    Result<std::vector<std::u16string>> fewest = Fill(measure, pieces, maxWidth);
    if (!fewest) return fewest.Error();
    // The narrowest limit that needs no more lines, found to within a hundredth of the width,
    // evens the lines out.
    int low = *whole / static_cast<int>(fewest->size()), high = maxWidth;
    std::vector<std::u16string> best = std::move(*fewest);
    while (high - low > std::max(1, maxWidth / 100)) {
      const int middle = low + (high - low) / 2;
      Result<std::vector<std::u16string>> tried = Fill(measure, pieces, middle);
      if (!tried) return tried.Error();
      if (tried->size() <= best.size()) {
        best = std::move(*tried);
        high = middle;
      } else {
        low = middle;
      }
    }
    for (std::u16string& part : best) {
      const Result<int> width = measure.Width(part);
      if (!width) return width.Error();
      if (*width > maxWidth) wrapped.unfit.push_back(part);
      wrapped.lines.push_back(std::move(part));
    }
  }
  return wrapped;
}

}  // namespace vesparo::render
