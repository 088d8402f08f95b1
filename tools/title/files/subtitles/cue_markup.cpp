/*
 * Scans a cue's lines byte by byte, copying plain text and stepping over markup. The helpers each
 * judge one construct at a given place: a length of 0 means that the character there is ordinary
 * text. Italic and bold are decided only after the last line, from nesting depths that run on
 * across lines and from flags updated at each visible character. Placement and the list of markup
 * left out gather in the same CueText as the scan goes.
 */
#include "tools/title/files/subtitles/cue_markup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace vesparo::render {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of a tag starting at text[at] ('<'), or 0 when the '<' is plain text: a tag is
// "<name ...>" or "</name>" with a letter first, or a WebVTT timestamp "<00:01.000>".
std::size_t TagLength(const std::string& text, std::size_t at) {
  const std::size_t close = text.find('>', at + 1);
  if (close == std::string::npos) return 0;
  // A second '<' before the '>' makes the first one plain text: in "a < b <i>" the first gives 0,
  // and the scan finds "<i>" later.
  const std::size_t open = text.find('<', at + 1);
  if (open != std::string::npos && open < close) return 0;
  std::size_t first = at + 1;
  if (first < close && text[first] == '/') ++first;
  // "<>" and "</>" have no name, so they stay in the text.
  if (first >= close) return 0;
  if (IsAsciiLetter(text[first])) return close - at + 1;
  const bool timestamp =
      std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.begin() + static_cast<std::ptrdiff_t>(close),
                  [](char c) { return (c >= '0' && c <= '9') || c == ':' || c == '.'; });
  return timestamp ? close - at + 1 : 0;
}

// The tag's name in lower case ("i", "font", "c" for "<c.yellow>"), or "" for a timestamp.
std::string TagName(const std::string& tag, bool* closing) {
  std::size_t i = 1;
  *closing = i < tag.size() && tag[i] == '/';
  if (*closing) ++i;
  std::string name;
  // Stops at the first character that is no letter, which cuts off classes and attributes and
  // leaves a timestamp's name empty.
  for (; i < tag.size() && IsAsciiLetter(tag[i]); ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
  return name;
}

// A WebVTT character reference at text[at] ('&'): its length and its text, or 0.
std::size_t Reference(const std::string& text, std::size_t at, std::string* replacement) {
  static const struct {
    const char* name;
    const char* text;
  } kReferences[] = {{"&amp;", "&"},
                     {"&lt;", "<"},
                     {"&gt;", ">"},
                     {"&nbsp;", "\xC2\xA0"},
                     {"&lrm;", "\xE2\x80\x8E"},
                     {"&rlm;", "\xE2\x80\x8F"},
                     {"&quot;", "\""}};
  for (const auto& reference : kReferences) {
    const std::string name = reference.name;
    // The names include the semicolon, so "&amp" without one stays as it is. Near the end of the
    // text, compare sees a shorter piece and finds no match.
    if (text.compare(at, name.size(), name) == 0) {
      *replacement = reference.text;
      return name.size();
    }
  }
  return 0;
}

// Reads an override block's text (without its braces) into *cue when it holds only \anN and
// \pos(x,y) tags; false otherwise.
bool ReadPlacementBlock(const std::string& block, CueText* cue) {
  // Values are held here until the whole block has been read, so "\an8\b1" returns false and
  // leaves *cue as it was, without the 8.
  int alignment = 0;
  std::optional<std::array<double, 2>> pos;
  for (std::size_t i = 0; i < block.size();) {
    // The digit must end the block or be followed by another tag, so "\an10" is not taken for
    // "\an1".
    if (block.compare(i, 3, "\\an") == 0 && i + 3 < block.size() && block[i + 3] >= '1' && block[i + 3] <= '9' &&
        (i + 4 == block.size() || block[i + 4] == '\\')) {
      if (alignment == 0) alignment = block[i + 3] - '0';
      i += 4;
      continue;
    }
    if (block.compare(i, 5, "\\pos(") == 0) {
      const std::size_t close = block.find(')', i);
      if (close == std::string::npos) return false;
      double x = 0.0, y = 0.0;
      char end = 0;
      const std::string args = block.substr(i + 5, close - i - 5);
      // The last %c catches anything after the second number: "10,20" converts two values and
      // passes, "10,20,5" converts three and fails. The finite check is needed because %lf also
      // accepts "inf" and "nan".
      if (std::sscanf(args.c_str(), "%lf ,%lf %c", &x, &y, &end) != 2 || !std::isfinite(x) || !std::isfinite(y))
        return false;
      if (!pos) pos = std::array<double, 2>{x, y};
      i = close + 1;
      continue;
    }
    return false;
  }
  // An earlier block's value stands, so the first alignment and the first position in the cue win,
  // even from different blocks.
  if (cue->alignment == 0) cue->alignment = alignment;
  if (!cue->pos) cue->pos = pos;
  return true;
}

// The search keeps each entry once, in the order first met.
void NoteLeftOut(CueText* cue, const std::string& what) {
  if (std::find(cue->leftOut.begin(), cue->leftOut.end(), what) == cue->leftOut.end()) cue->leftOut.push_back(what);
}

}  // namespace

CueText ReadCueMarkup(const std::vector<std::string>& lines, CueSyntax syntax) {
  CueText cue;
  // Kept outside the line loop so that an <i> opened on one line still covers the next.
  int italicDepth = 0, boldDepth = 0;
  bool anyItalic = false, anyBold = false;
  bool allItalic = true, allBold = true, anyVisible = false;
  for (const std::string& line : lines) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
      const char c = line[i];
      if (c == '<' && syntax != CueSyntax::kSsa) {
        if (const std::size_t length = TagLength(line, i); length != 0) {
          const std::string tag = line.substr(i, length);
          bool closing = false;
          const std::string name = TagName(tag, &closing);
          if (name == "i" || name == "b") {
            int& depth = name == "i" ? italicDepth : boldDepth;
            (name == "i" ? anyItalic : anyBold) = true;
            // A closing tag with nothing open leaves the depth at 0; a negative depth would cancel
            // the next opening tag.
            depth = closing ? std::max(depth - 1, 0) : depth + 1;
          } else {
            NoteLeftOut(&cue, name.empty() ? "<timestamp>" : "<" + name + ">");
          }
          i += length;
          continue;
        }
      }
      // A brace without a backslash after it, as in "{note}", is text, and so is a block that is
      // never closed.
      if (syntax != CueSyntax::kWebVtt && c == '{' && i + 1 < line.size() && line[i + 1] == '\\') {
        const std::size_t close = line.find('}', i);
        if (close != std::string::npos) {
          // "{\an8}" and "{\pos(10,20)}" are read; a block with anything else is left out.
          if (!ReadPlacementBlock(line.substr(i + 1, close - i - 1), &cue)) NoteLeftOut(&cue, "{\\...}");
          i = close + 1;
          continue;
        }
      }
      std::string replacement(1, c);
      std::size_t length = 1;
      if (syntax == CueSyntax::kWebVtt && c == '&') {
        if (const std::size_t n = Reference(line, i, &replacement); n != 0) length = n;
      }
      // White space is not counted, so "<i>Hi</i> <i>there</i>" is still italic throughout. In
      // "<i>Hi</i> you" the "y" is met at depth 0 and clears allItalic.
      if (!std::isspace(static_cast<unsigned char>(c))) {
        anyVisible = true;
        allItalic = allItalic && italicDepth > 0;
        allBold = allBold && boldDepth > 0;
      }
      out += replacement;
      i += length;
    }
    cue.lines.push_back(out);
  }
  // allItalic starts true, so anyVisible is what keeps a cue with no visible text from being
  // called italic.
  cue.italic = anyItalic && anyVisible && allItalic;
  cue.bold = anyBold && anyVisible && allBold;
  if (anyItalic && !cue.italic) NoteLeftOut(&cue, "<i> over part of the cue");
  if (anyBold && !cue.bold) NoteLeftOut(&cue, "<b> over part of the cue");
  return cue;
}

}  // namespace vesparo::render
