// The lines of a subtitle file and what SRT and WebVTT read alike in them: blank lines, the text's
// repairs (bytes not in UTF-8, NUL), timing lines, a cue's text with its markup, and the warnings,
// one per kind. A problem with a cue drops or repairs it with a warning, as players do; read
// strictly it is a bad-input failure "FILE:LINE: cue N: expected ..." instead.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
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

// A timing line read: its times in seconds and what follows the end time, trimmed.
struct CueTiming {
  double start = 0.0, end = 0.0;
  std::string rest;
};

// "START --> END[ rest]" in the form's timestamps, white space around the arrow optional; nothing
// when the line is not one.
std::optional<CueTiming> ReadTiming(const std::string& line, const CueForm& form);

// The file's lines (UTF-8 text, after a byte-order mark), split at line feeds, carriage returns and CR LF pairs; a last
// line only when it is not empty.
class CueLines {
 public:
  CueLines(const std::string& text, std::filesystem::path path, const CueForm& form, bool strict);

  std::size_t Count() const { return m_lines.size(); }
  const std::string& Line(std::size_t index) const { return m_lines[index]; }
  // True past the last line too.
  bool Blank(std::size_t index) const;
  bool Strict() const { return m_strict; }

  // "FILE:LINE: LABEL: expected EXPECTED" for the line at index, control characters escaped; no
  // label outside cues.
  Failure Fail(std::size_t index, const std::string& label, const std::string& expected) const;

  // A problem at the line at index: read strictly its failure, otherwise nothing, with the warning
  // what counted against the cue named label (a file's warning when label is empty).
  Status Problem(std::size_t index, const std::string& label, const std::string& expected, const std::string& what);

  // A cue dropped for why, the problem at the line at index: read strictly its failure, otherwise
  // nothing, with the warning "cue dropped: WHY" and the cue kept among the dropped.
  Status DropCue(std::size_t index, const std::string& label, const std::string& expected, const std::string& why);
  const std::vector<DroppedCue>& Dropped() const { return m_dropped; }

  // The line at index in UTF-8 without NUL; otherwise a problem, repaired with U+FFFD in their
  // place.
  Status CheckText(std::size_t index, const std::string& label);

  // Checks a cue whose timing line is at timing and whose text is the lines at text, and fills
  // *cue, whose label and line are set: true when it is kept, false when it was dropped (with a
  // warning), a failure when read strictly.
  Result<bool> FinishCue(std::size_t timing, const CueTiming& times, const std::vector<std::size_t>& text,
                         SubtitleCue* cue);
  // The same for a cue whose text lines are not lines of the file (an SSA event's, UTF-8 checked),
  // its problems found at its timing line.
  Result<bool> FinishCueText(std::size_t timing, const CueTiming& times, const std::vector<std::string>& raw,
                             SubtitleCue* cue);
  // The size of the coordinates of {\pos}: 384 x 288 unless the file gives its own.
  void SetScriptSize(double width, double height) { m_scriptWidth = width, m_scriptHeight = height; }

  // One warning per kind, with the number of cues and the first of them.
  void Warn(const std::string& what, const std::string& label, std::size_t index);
  // A warning about the file rather than a cue.
  void WarnFile(const std::string& what);
  // After the last cue: "no cue" when none was kept (a failure when read strictly).
  Status CheckAnyCue(const Subtitles& subtitles);
  std::vector<std::string> Warnings() const;

 private:
  struct Tally {
    int cues;
    std::string firstLabel;
    int firstLine;
  };
  void AddWarning(const std::string& what, const Tally& first);
  // The cue's times and its number of lines: true when they may be kept.
  Result<bool> CheckTimes(std::size_t timing, const CueTiming& times, std::size_t lineCount, SubtitleCue* cue);
  // The cue's markup, lines and place read from raw, the lines at text of the file (or none).
  Result<bool> KeepText(std::size_t timing, const CueTiming& times, const std::vector<std::string>& raw,
                        const std::vector<std::size_t>& text, SubtitleCue* cue);

  std::vector<std::string> m_lines;
  std::filesystem::path m_path;
  CueForm m_form;
  bool m_strict;
  std::map<std::string, Tally> m_warnings;
  std::vector<std::string> m_order;
  std::vector<DroppedCue> m_dropped;
  double m_scriptWidth = 384.0, m_scriptHeight = 288.0;
};

bool IsBlank(const std::string& line);
// Without the white space at either end.
std::string Trim(const std::string& text);
// The text with each byte that is not part of a UTF-8 character, and each NUL, as U+FFFD; says
// which were found.
std::string RepairUtf8(const std::string& line, bool* badBytes, bool* nul);
// A line as it may appear in a message: valid UTF-8, at most 60 bytes, cut between characters,
// control characters escaped, quoted.
std::string Quoted(const std::string& line);
// Control characters as \r, \t, \xNN, so that a message cannot garble the terminal.
std::string EscapeControls(const std::string& text);

}  // namespace vesparo::render
