#include "tools/preview/preview_title_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "tools/common/unique_name.h"

namespace vesparo::render {

namespace {

constexpr const char* kTemporaryMark = ".tmp-";

// What a path is when it is not a regular file.
std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  return "it is not a regular file";
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Closes a descriptor and removes a temporary file unless told it is kept.
class Temporary {
 public:
  explicit Temporary(std::filesystem::path path) : m_path(std::move(path)) {
    m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  ~Temporary() {
    if (m_fd >= 0) close(m_fd);
    if (!m_renamed) unlink(m_path.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  int Fd() const { return m_fd; }
  const std::filesystem::path& Path() const { return m_path; }
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
  }
  void Renamed() { m_renamed = true; }

 private:
  std::filesystem::path m_path;
  int m_fd = -1;
  bool m_renamed = false;
};

}  // namespace

Result<std::string> ReadPreviewedFile(const std::filesystem::path& path) {
  const std::string prefix = path.string() + ": cannot be read: ";
  // Not blocking: a FIFO opens at once, and is then refused for what it is.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failure::BadInput(prefix + std::strerror(errno));
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const std::string why = S_ISREG(status.st_mode) ? std::strerror(errno) : NotAFile(status.st_mode);
    close(fd);
    return Failure::BadInput(prefix + why);
  }
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      return Failure::BadInput(prefix + std::strerror(error));
    }
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

Result<bool> SavePreviewedFile(const std::filesystem::path& path, const std::string& text,
                               const std::string* expected) {
  std::error_code ignored;
  std::filesystem::path target = std::filesystem::weakly_canonical(path, ignored);
  if (target.empty()) target = path;
  const auto fail = [&](const std::string& what, int error) -> Result<bool> {
    return Failure::Failed(what + " " + target.string() + ": " + std::strerror(error));
  };
  // Whether the file still holds the text the edit was made from.
  const auto unchanged = [&](const std::filesystem::path& file) {
    if (expected == nullptr) return true;
    const Result<std::string> now = ReadPreviewedFile(file);
    return now && *now == *expected;
  };
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return Failure::Failed(target.string() + ": " + NotAFile(old.st_mode));

  std::filesystem::path temporaryPath = target;
  temporaryPath += kTemporaryMark + UniqueName();
  Temporary temporary(temporaryPath);
  if (temporary.Fd() < 0) return fail("cannot create a temporary file beside", errno);
  if (!WriteAll(temporary.Fd(), text) || fsync(temporary.Fd()) != 0) return fail("cannot write beside", errno);

  bool inPlace = exists && old.st_nlink > 1;
  if (exists && !inPlace) {
    inPlace = fchown(temporary.Fd(), old.st_uid, old.st_gid) != 0 &&
              (old.st_uid != geteuid() || fchown(temporary.Fd(), static_cast<uid_t>(-1), old.st_gid) != 0);
    if (fchmod(temporary.Fd(), old.st_mode & 07777) != 0) return fail("cannot give the mode of", errno);
  }
  if (!temporary.Close()) return fail("cannot write beside", errno);
  if (!inPlace) {
    // The new text and the old file trade places in one step; the old one is then checked, so that
    // a save made elsewhere while this one was being written is put back, not lost.
    if (exists && renameat2(AT_FDCWD, temporary.Path().c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
      if (unchanged(temporary.Path())) return true;
      renameat2(AT_FDCWD, temporary.Path().c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
      return false;
    }
    if (!unchanged(target)) return false;
    if (rename(temporary.Path().c_str(), target.c_str()) != 0) return fail("cannot rename onto", errno);
    temporary.Renamed();
    return true;
  }
  if (!unchanged(target)) return false;
  // The same file, its inode and so its links, owner and mode, given the new text.
  const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail("cannot write", errno);
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  const int error = errno;
  if (close(fd) != 0 || !written) return fail("cannot write", written ? errno : error);
  return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
  if (target.empty()) target = path;
  const std::string prefix = target.filename().string() + kTemporaryMark;
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    // "<process id>-<clock ticks>-<serial>": a temporary file of a process that still runs may be
    // one of its saves under way.
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789-") != std::string::npos) continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // it runs, maybe as another user
    std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace vesparo::render
