#include "tools/media/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace vesparo::render {

namespace {

void CloseIfOpen(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// A file without a name for the child's error messages, read back once it has finished.
int UnnamedTemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  const int fd = open(folder != nullptr && *folder != 0 ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  const int copy = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
  std::fclose(file);
  return copy;
}

}  // namespace

ChildProcess::~ChildProcess() {
  // A child still running here was abandoned (a failure or an interruption): it is stopped at once
  // rather than left to finish its work for an output that is about to be removed.
  Stop();
  CloseIfOpen(&m_errors);
}

void ChildProcess::Stop() {
  if (m_pid >= 0) kill(m_pid, SIGKILL);
  Finish();
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const ChildStreams& streams, std::string* error,
                         int* errorNumber) {
  if (arguments.empty() || m_pid >= 0) return false;
  // Socket pairs rather than pipes: sending with MSG_NOSIGNAL reports a vanished reader as EPIPE
  // instead of killing us with SIGPIPE.
  int input[2] = {-1, -1}, output[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* fd : {&input[0], &input[1], &output[0], &output[1]}) CloseIfOpen(fd);
  };
  if ((streams.feedInput && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) ||
      (streams.readOutput && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, output) != 0)) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    closeAll();
    return false;
  }
  if (streams.captureErrors) {
    CloseIfOpen(&m_errors);
    m_errors = UnnamedTemporaryFile();
    if (m_errors < 0) {
      *error = std::string("cannot make a temporary file: ") + std::strerror(errno);
      closeAll();
      return false;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams.feedInput) posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
  if (streams.readOutput) posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  if (streams.captureErrors) posix_spawn_file_actions_adddup2(&actions, m_errors, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // A process group of its own: a Ctrl-C at the terminal reaches this program only, which then
  // stops its children itself instead of finding them gone mid-frame.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  CloseIfOpen(&input[1]);
  CloseIfOpen(&output[1]);
  if (spawned != 0) {
    closeAll();
    if (errorNumber != nullptr) *errorNumber = spawned;
    *error = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
    return false;
  }
  if (input[0] >= 0) shutdown(input[0], SHUT_RD);
  if (output[0] >= 0) shutdown(output[0], SHUT_WR);
  m_input = input[0];
  m_output = output[0];
  m_pid = pid;
  return true;
}

bool ChildProcess::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0 && m_input >= 0) {
    const ssize_t sent = send(m_input, bytes, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return size == 0;
}

bool ChildProcess::ReadExactly(void* data, std::size_t size, bool* ended) {
  auto* bytes = static_cast<char*>(data);
  *ended = false;
  while (size > 0) {
    if (m_output < 0) return false;
    const ssize_t got = read(m_output, bytes, size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) {
      *ended = true;
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ChildProcess::ReadAll(std::string* text) {
  char block[4096];
  while (m_output >= 0) {
    const ssize_t got = read(m_output, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    text->append(block, static_cast<std::size_t>(got));
  }
  return false;
}

int ChildProcess::Finish() {
  CloseIfOpen(&m_input);
  CloseIfOpen(&m_output);
  if (m_pid < 0) return -1;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(m_pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  m_pid = -1;
  if (waited < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string ChildProcess::ErrorText() const {
  std::string text;
  if (m_errors < 0) return text;
  char block[4096];
  off_t offset = 0;
  // Only the first 64 KiB: enough for any message worth showing.
  while (text.size() < 65536) {
    const ssize_t got = pread(m_errors, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace vesparo::render
