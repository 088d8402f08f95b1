/*
 * Moves an output through three states held in two members: nothing pending, a temporary file open
 * for writing, or one named but closed. Open or Reserve comes first, Write needs the open stream,
 * and Commit takes either pending state. A failed write or rename ends in Discard, as does
 * destruction.
 */
#include "tools/outputs/output_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "tools/common/unique_name.h"

namespace vesparo::render {

OutputFile::OutputFile(std::filesystem::path target) : m_target(std::move(target)) {}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(const std::string& what, int error) {
  m_error = what + " " + m_target.string() + ": " + std::strerror(error);
}

void OutputFile::Discard() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
  if (!m_temporary.empty()) {
    std::error_code ignored;
    std::filesystem::remove(m_temporary, ignored);
    m_temporary.clear();
  }
}

bool OutputFile::Open() {
  Discard();
  m_temporary = m_target;
  // Appended to the whole name, so "a.mp4" gives "a.mp4.tmp-…" in the same folder, and the rename
  // stays within one directory.
  m_temporary += ".tmp-" + UniqueName();
  // "x": never opens a file that already exists.
  m_file = std::fopen(m_temporary.string().c_str(), "wbx");
  if (m_file == nullptr) {
    Fail("cannot create", errno);
    // Forgotten, so that Discard cannot remove a file this object did not create.
    m_temporary.clear();
    return false;
  }
  return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (m_file == nullptr) return false;
  if (size != 0 && std::fwrite(data, 1, size, m_file) != size) {
    Fail("cannot write", errno);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Reserve() {
  if (!Open()) return false;
  std::fclose(m_file);
  m_file = nullptr;
  return true;
}

bool OutputFile::Commit() {
  if (m_temporary.empty()) return false;
  if (m_file != nullptr) {
    const bool flushed = std::fflush(m_file) == 0;
    // Saved because fclose may overwrite errno.
    const int flushError = errno;
    const bool closed = std::fclose(m_file) == 0;
    // fclose ends the stream even when it fails; Discard must not close it again.
    m_file = nullptr;
    if (!flushed || !closed) {
      Fail("cannot write", flushed ? errno : flushError);
      Discard();
      return false;
    }
  }
  std::error_code renameError;
  std::filesystem::rename(m_temporary, m_target, renameError);
  if (renameError) {
    m_error = "cannot rename onto " + m_target.string() + ": " + renameError.message();
    Discard();
    return false;
  }
  // Emptied so the destructor removes nothing; a second Commit returns false.
  m_temporary.clear();
  return true;
}

bool WriteWholeFile(const std::filesystem::path& target, const void* data, std::size_t size, std::string* error) {
  OutputFile file(target);
  if (!file.Open() || !file.Write(data, size) || !file.Commit()) {
    *error = file.Error();
    return false;
  }
  return true;
}

}  // namespace vesparo::render
