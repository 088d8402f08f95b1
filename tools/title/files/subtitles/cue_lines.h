// The lines of a subtitle file and what SRT and WebVTT read alike in them: blank lines, UTF-8,
// timing lines, a cue's text with its markup, and the warnings, one per kind. A malformed line
// gives a bad-input failure "FILE:LINE: cue N: expected ..."; nothing is skipped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/cue_markup.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// What a cue's timing and text look like in one syntax.
struct CueForm {
  CueSyntax syntax;
  bool hoursOptional;            // "MM:SS.mmm" as well as "H:MM:SS.mmm"
  const char* millisecondMarks;  // what may stand before the milliseconds
  const char* timingExample;     // a timing line as messages show it, quoted
  const char* settingsWarning;   // the warning for text after the end time
};

// The file's lines, after a byte-order mark, split at line feeds with a carriage return before one
// dropped; a last line only when it is not empty.
class CueLines {
 public:
  CueLines(const std::string& bytes, std::filesystem::path path, const CueForm& form);

  std::size_t Count() const { return m_lines.size(); }
  const std::string& Line(std::size_t index) const { return m_lines[index]; }
  // True past the last line too.
  bool Blank(std::size_t index) const;

  // "FILE:LINE: LABEL: expected EXPECTED" for the line at index, up to a NUL byte if it holds one;
  // no label outside cues.
  Failure Fail(std::size_t index, const std::string& label, const std::string& expected) const;
  Status CheckUtf8(std::size_t index, const std::string& label) const;

  // Reads the timing line at index and the text lines after it into *cue, whose label and line
  // are set; gives the index past the cue.
  Result<std::size_t> ReadCue(std::size_t index, SubtitleCue* cue);

  // One warning per kind, with the number of cues and the first of them.
  void Warn(const std::string& what, const SubtitleCue& cue);
  // A warning about the file rather than a cue.
  void WarnFile(const std::string& what);
  std::vector<std::string> Warnings() const;

 private:
  struct Tally {
    int cues;
    std::string firstLabel;
    int firstLine;
  };
  void AddWarning(const std::string& what, const Tally& first);

  std::vector<std::string> m_lines;
  std::filesystem::path m_path;
  CueForm m_form;
  std::map<std::string, Tally> m_warnings;
  std::vector<std::string> m_order;
};

bool IsBlank(const std::string& line);
// Without the white space at either end.
std::string Trim(const std::string& text);
// A line as it may appear in a message: at most 60 bytes, cut between characters, quoted.
std::string Quoted(const std::string& line);

}  // namespace vesparo::render
