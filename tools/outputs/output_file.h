// An output written whole or not at all: bytes go to a temporary file beside the target, which is
// renamed onto the target only when complete. A failed or abandoned output removes its
// temporary file, so the target's name never holds a truncated file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace vesparo::render {

class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file; false with the system's reason in Error().
  bool Open();
  // Creates the temporary file and closes it again, for another program to write under
  // TemporaryPath(); Commit then renames it.
  bool Reserve();
  bool Write(const void* data, std::size_t size);
  // Flushes, closes and renames onto the target; false with the reason in Error().
  bool Commit();
  // Closes and removes the temporary file, if there is one; the target is left as it was.
  void Discard();
  const std::string& Error() const { return m_error; }
  const std::filesystem::path& Target() const { return m_target; }
  const std::filesystem::path& TemporaryPath() const { return m_temporary; }

 private:
  void Fail(const std::string& what, int error);

  std::filesystem::path m_target;
  std::filesystem::path m_temporary;
  std::FILE* m_file = nullptr;
  std::string m_error;
};

// Writes bytes to target through an OutputFile; false with the reason in *error.
bool WriteWholeFile(const std::filesystem::path& target, const void* data, std::size_t size, std::string* error);

}  // namespace vesparo::render
