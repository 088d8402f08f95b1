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

  // Starts bin/vesparo-render --serve titleFile --port PORT (0: any free one) and waits for the
  // address it prints; false with what it printed in *error (and the process ended) when it prints
  // none.
  bool Start(const std::filesystem::path& titleFile, std::string* error, int port = 0);
  // The same with other inputs: bin/vesparo-render --serve INPUTS... --port PORT (a track file,
  // --subtitles F --style S, --over CLIP).
  bool Start(const std::vector<std::string>& inputs, std::string* error, int port = 0);
  int Port() const { return m_port; }
  // The address as printed, with the server's token.
  std::string Url() const { return Origin() + "/?token=" + m_token; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  const std::string& Token() const { return m_token; }
  // The Cookie header the page sends once it has traded the token.
  std::string Cookie() const { return "vesparo_preview_" + std::to_string(m_port) + "=" + m_token; }
  // The local addresses ("127.0.0.1:PORT", "[::]:PORT", ...) of every listening TCP socket the
  // process holds, read from /proc: its descriptors' socket inodes found in /proc/net/tcp and tcp6.
  std::vector<std::string> ListeningAddresses() const;
  // Sends the signal and waits up to a minute: the exit status, or -1 when it did not exit so (it
  // is then killed).
  int StopWith(int signal);
  bool Running() const { return m_pid > 0; }
  // After a Start that failed: the exit status of the process, -1 when it had to be killed.
  int ExitStatus() const { return m_exitStatus; }

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  int m_port = 0;
  std::string m_token;
  int m_exitStatus = -1;
};

}  // namespace vesparo::test_support
