// The title file as the preview page sees it: its text as last read from disk or saved from the
// page, the message of its first fault when it does not parse, and the last text that did parse,
// ready to draw frames through the component exactly as the other outputs do. The file is a title
// file, a track file, or the style of subtitles read once at the start; the frames are drawn over
// the title's background or over a clip's frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/failure.h"
#include "tools/preview/preview_clip.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// A fault's message (after the title file's path) with every quoted value of more than 64 bytes,
// and every run of more than 160 bytes without a space (a long field name in a JSON pointer), cut to
// its start and its length, and the whole cut so to 1000 bytes: a fault quoting a long string of the
// file stays short.
std::string ShortenedFault(const std::string& message, const std::string& path);

// What --serve previews: the file the page edits and what goes with it.
struct PreviewInputs {
  std::filesystem::path titleFile;  // a title or track file, or with subtitles their style
  std::filesystem::path component;
  // --subtitles, read once at the start (a FIFO such as <(...) gives its text only once).
  std::optional<Subtitles> subtitles;
  std::filesystem::path subtitlesFile;
  std::optional<PreviewClip> clip;  // --over: the frames drawn over
};

class PreviewDocument {
 public:
  // Nothing is read or loaded until the first Refresh.
  explicit PreviewDocument(PreviewInputs inputs);
  ~PreviewDocument();
  PreviewDocument(const PreviewDocument&) = delete;
  PreviewDocument& operator=(const PreviewDocument&) = delete;

  // Reads the title file again; when its text changed, parses it and makes it the drawn title if it
  // is good. A change of the text or of the fault's message counts as a new version.
  void Refresh();
  // Saves text as the title file and takes it as Refresh would: true; false when the file no longer
  // holds the document's text by the time the new one is written (saved elsewhere meanwhile), and
  // then nothing is saved and the document is refreshed; on a failure the file and the document
  // stay as they were.
  Result<bool> Save(const std::string& text);

  // Counts up from 1 with every change of the text or of the fault.
  std::uint64_t Version() const { return m_version; }
  const std::string& Text() const { return m_text; }
  // The fault of the text, as the command line reports it for the same file; empty when none.
  const std::string& Fault() const;
  // Whether some text parsed since the start, so that frames can be drawn.
  bool HasTitle() const { return m_title != nullptr; }
  // What the page shows: the version, text (and whether it is UTF-8, so that the page may edit it),
  // fault and warnings, the effect names and the installed font families, and of the title drawn
  // its kind (title, track or subtitles), frame size, rate and frame count, the clip under it, and
  // each effect's (a title file) or each title's or cue's (a track) name and stretch of frames,
  // with a title file's placement once its first frame is drawn. Serialise it with JsonForPage.
  nlohmann::json State() const;
  // The state as JSON text, whatever bytes the title file holds.
  static std::string JsonForPage(const nlohmann::json& state);
  // JsonForPage(State()), made once for each tag.
  const std::string& StateJson();
  // The state's ETag: its version, the warnings given so far and whether the title was prepared (a
  // title gives its placement and the warnings of its size with its first frame, a track's titles
  // theirs as they are first drawn). Only the version counts for edits.
  std::string StateTag() const;
  // The warnings of the drawn title, as the command line gives them for the same input.
  const std::vector<std::string>& WarningTexts() const;

  // The frame at a time in seconds, as --at chooses it (kept within the frames).
  int FrameAt(double seconds) const;
  // The title's or track's frames; over a clip as many as the clip has when it has more.
  int FrameCount() const;
  // Frame index of the drawn title as PNG bytes, the same bytes a single-frame output writes (over
  // a clip, the frame the clip output writes); past the title's end the clip's frame as it is. A
  // failure when there is no title yet, the component failed or the clip cannot be decoded.
  Result<std::vector<std::uint8_t>> FramePng(int index);
  // The titles on screen in the frame FramePng drew last, with their start rectangles, for the page
  // to drag them: "TITLE:LEFT,TOP,RIGHT,BOTTOM" each (TITLE the place in the track, 0 for a title
  // file), separated by ";", in drawing order.
  std::string FramePlaces() const;

 private:
  struct Title;
  void Take(std::string text);

  PreviewInputs m_inputs;
  const std::filesystem::path& m_titleFile;
  std::uint64_t m_version = 0;
  std::string m_text;
  bool m_read = false;      // m_text holds what the file held at some point
  std::string m_fault;      // of m_text
  std::string m_readFault;  // the file cannot be read now
  std::unique_ptr<Title> m_title;
  std::string m_stateJson;
  std::string m_stateJsonTag;  // of m_stateJson; empty: none yet
  int m_lastFrame = -1;        // drawn by FramePng, of m_title
};

}  // namespace vesparo::render
