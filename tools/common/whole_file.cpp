#include "tools/common/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vesparo::render {

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  // Read with the C library, whose errno gives the reason.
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
