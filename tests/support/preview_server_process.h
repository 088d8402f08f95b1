// vesparo-render --serve started as its own process on a free port, for the preview tests: the
// address it prints, its listening sockets as the kernel lists them, and a stop by signal.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vesparo::test_support {

class PreviewServerProcess {
 public:
  PreviewServerProcess() = default;
  ~PreviewServerProcess();
  PreviewServerProcess(const PreviewServerProcess&) = delete;
  PreviewServerProcess& operator=(const PreviewServerProcess&) = delete;

  // Starts bin/vesparo-render --serve titleFile --port 0 and waits for the address it prints;
  // false with what it printed in *error.
  bool Start(const std::filesystem::path& titleFile, std::string* error);
  int Port() const { return m_port; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
  // The local addresses ("127.0.0.1:PORT", "[::]:PORT", ...) of every listening TCP socket the
  // process holds, read from /proc: its descriptors' socket inodes found in /proc/net/tcp and tcp6.
  std::vector<std::string> ListeningAddresses() const;
  // Sends the signal and waits up to a minute: the exit status, or -1 when it did not exit so (it
  // is then killed).
  int StopWith(int signal);
  bool Running() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  int m_port = 0;
};

}  // namespace vesparo::test_support
