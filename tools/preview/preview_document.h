// The title file as the preview page sees it: its text as last read from disk or saved from the
// page, the message of its first fault when it does not parse, and the last text that did parse,
// ready to draw frames through the component exactly as the other outputs do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/failure.h"
#include "tools/title/component_host.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_session.h"

namespace vesparo::render {

// A fault's message (after the title file's path) with every quoted value of more than 64 bytes,
// and every run of more than 160 bytes without a space (a long field name in a JSON pointer), cut to
// its start and its length, and the whole cut so to 1000 bytes: a fault quoting a long string of the
// file stays short.
std::string ShortenedFault(const std::string& message, const std::string& path);

class PreviewDocument {
 public:
  // Nothing is read or loaded until the first Refresh.
  PreviewDocument(std::filesystem::path titleFile, std::filesystem::path component);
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
  // What the page shows: the version, text (and whether it is UTF-8, so that the page may edit it)
  // and fault, and of the title drawn its frame size, rate, frame count and each effect's name and
  // stretch of frames. Serialise it with JsonForPage.
  nlohmann::json State() const;
  // The state as JSON text, whatever bytes the title file holds.
  static std::string JsonForPage(const nlohmann::json& state);
  // JsonForPage(State()), made once a version.
  const std::string& StateJson();

  // The frame at a time in seconds, as --at chooses it.
  int FrameAt(double seconds) const;
  int FrameCount() const;
  // Frame index of the drawn title as PNG bytes, the same bytes a single-frame output writes; a
  // failure when there is no title yet or the component failed.
  Result<std::vector<std::uint8_t>> FramePng(int index);

 private:
  struct Title;
  void Take(std::string text);

  std::filesystem::path m_titleFile;
  std::filesystem::path m_component;
  std::uint64_t m_version = 0;
  std::string m_text;
  bool m_read = false;      // m_text holds what the file held at some point
  std::string m_fault;      // of m_text
  std::string m_readFault;  // the file cannot be read now
  std::unique_ptr<Title> m_title;
  std::string m_stateJson;
  std::uint64_t m_stateJsonVersion = 0;  // of m_stateJson; 0: none yet
};

}  // namespace vesparo::render
