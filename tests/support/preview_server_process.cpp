#include "tests/support/preview_server_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/support/module_folder.h"

extern char** environ;

namespace vesparo::test_support {

namespace {

// Bounds for a server that hangs, far above what a slow run needs.
constexpr int kStartSeconds = 120;
constexpr int kStopSeconds = 60;

}  // namespace

PreviewServerProcess::~PreviewServerProcess() {
  if (m_pid > 0) StopWith(SIGKILL);
  if (m_output >= 0) close(m_output);
}

bool PreviewServerProcess::Start(const std::filesystem::path& titleFile, std::string* error, int port) {
  return Start(std::vector<std::string>{titleFile.string()}, error, port);
}

bool PreviewServerProcess::Start(const std::vector<std::string>& inputs, std::string* error, int port) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    *error = "no pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const std::string program = (BinDirectory() / "vesparo-render").string();
  const std::string portText = std::to_string(port);
  std::vector<std::string> arguments = {program, "--serve"};
  arguments.insert(arguments.end(), inputs.begin(), inputs.end());
  arguments.insert(arguments.end(), {"--port", portText});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  m_output = pipeEnds[0];
  if (spawned != 0) {
    m_pid = -1;
    *error = "cannot start " + program;
    return false;
  }
  // The first line names the address. The wait only bounds a server that never starts: under the
  // sanitizers on a loaded machine of two cores the start alone can take many seconds.
  std::string printed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  const std::regex address("http://127\\.0\\.0\\.1:([0-9]+)/\\?token=([0-9a-f]+)");
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{m_output, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t got = read(m_output, chunk, sizeof chunk);
    if (got <= 0) break;
    printed.append(chunk, static_cast<std::size_t>(got));
    std::smatch match;
    if (printed.find('\n') != std::string::npos && std::regex_search(printed, match, address)) {
      m_port = std::stoi(match[1]);
      m_token = match[2];
      return true;
    }
  }
  *error = "vesparo-render --serve printed no address: " + printed;
  m_exitStatus = StopWith(SIGKILL);
  return false;
}

std::vector<std::string> PreviewServerProcess::ListeningAddresses() const {
  std::set<std::string> inodes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd")) {
    std::error_code ignored;
    const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  // The kernel's tables are read in pieces while other tests open and close sockets, so one socket
  // can be listed twice; each listening socket is counted once, by its inode.
  std::map<std::string, std::string> addressOfInode;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state != "0A" || inodes.count(inode) == 0) continue;  // 0A: LISTEN
      const std::string hex = local.substr(0, local.find(':'));
      const int port = std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
      std::string host;
      if (hex.size() == 8) {
        // IPv4 in the kernel's byte order, least significant byte first.
        const unsigned long value = std::stoul(hex, nullptr, 16);
        host = std::to_string(value & 0xFF) + "." + std::to_string((value >> 8) & 0xFF) + "." +
               std::to_string((value >> 16) & 0xFF) + "." + std::to_string(value >> 24);
      } else {
        host = "[" + hex + "]";
      }
      addressOfInode[inode] = host + ":" + std::to_string(port);
    }
  }
  std::vector<std::string> addresses;
  for (const auto& [inode, address] : addressOfInode) addresses.push_back(address);
  return addresses;
}

int PreviewServerProcess::StopWith(int signal) {
  if (m_pid <= 0) return -1;
  kill(m_pid, signal);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStopSeconds);
  int status = 0;
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
      m_pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vesparo::test_support
