/*
 * Start spawns the program with one end of a socket pair as its standard input, Write sends bytes
 * into the other end, and Finish closes that end and collects the exit status. A negative m_input
 * or m_pid means there is no socket or no child, which lets the destructor call Finish again after
 * an explicit call.
 */
#include "tools/vesparo-render/child_process.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vesparo_render {

ChildProcess::~ChildProcess() { Finish(); }

bool ChildProcess::Start(const std::vector<std::string>& arguments, std::string* error, int* errorNumber) {
  if (arguments.empty()) return false;
  // A socket pair rather than a pipe: sending with MSG_NOSIGNAL reports a vanished reader as
  // EPIPE instead of killing us with SIGPIPE.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on descriptor 0 does not inherit close-on-exec, so it outlives the exec while
  // both original descriptors close in the child.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy still open here, a write after the child's exit would fill the buffer and block
  // instead of failing.
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    if (errorNumber != nullptr) *errorNumber = spawned;
    *error = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
    return false;
  }
  shutdown(ends[0], SHUT_RD);
  m_input = ends[0];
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

int ChildProcess::Finish() {
  // Closing comes before waiting, since a child that reads to the end of its input would otherwise
  // never exit.
  if (m_input >= 0) close(m_input);
  m_input = -1;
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

}  // namespace vesparo_render
