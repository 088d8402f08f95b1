#include "tools/common/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace vesparo::render {

namespace {

// What the path is when it is neither a file nor a pipe: a folder or a device (a device such as
// /dev/zero would be read without end). Empty for a file, a FIFO, or a path that does not exist
// (whose open then gives the system's reason).
std::string NotAFile(const std::filesystem::path& path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::directory: return "it is a folder, not a file";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return "it is a device, not a file";
    case std::filesystem::file_type::socket: return "it is a socket, not a file";
    default: return std::string();
  }
}

}  // namespace

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  if (const std::string what = NotAFile(path); !what.empty())
    return Failure::BadInput(path.string() + ": cannot be read: " + what);
  // Read with the C library, whose errno gives the reason. A FIFO (and a pipe, as <(...) gives)
  // opens once a writer has it open, and is read to its end.
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return Failure::BadInput(path.string() + ": cannot be read: " + std::strerror(errno));
  std::string text;
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const int readError = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (readError != 0) return Failure::BadInput(path.string() + ": cannot be read: " + std::strerror(readError));
  return text;
}

}  // namespace vesparo::render
