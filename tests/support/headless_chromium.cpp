/*
 * Runs the browser as a child process and talks to it over two pipes, one command at a time: each
 * call writes a JSON message and then reads until the reply with the same id arrives. Start has to
 * succeed before Open, and Open stores the session id that later page commands carry. After a
 * successful start, failures of commands surface as DevToolsError. The destructor ends the browser
 * before it closes the pipes and removes the profile.
 */
#include "tests/support/headless_chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace vesparo::test_support {

namespace {

// A bound for a browser that hangs; a loaded machine of two cores can be slow to answer.
constexpr int kReplySeconds = 120;

// Collects six bits per character and emits a byte whenever eight are there. "TWE=" gives 19, 22
// and 4: after W twelve bits are held and 0x4D goes out, after E ten are held and 0x61 goes out.
// The padding is skipped like any other foreign character, and the two bits left over are dropped.
std::vector<std::uint8_t> DecodeBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    // Old bits are never cleared; they shift out at the top, and at most the low twelve still
    // count.
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace

HeadlessChromium::HeadlessChromium() {
  // mkdtemp writes the final name into this array, so it cannot be a constant. If it fails,
  // m_profile stays empty and Start reports that.
  char pattern[] = "/tmp/vesparo-chromium-XXXXXX";
  if (mkdtemp(pattern) != nullptr) m_profile = pattern;
}

HeadlessChromium::~HeadlessChromium() {
  if (m_pid > 0) {
    // The browser may already be gone, and an exception leaving a destructor would end the test
    // program.
    try {
      Send("Browser.close", nlohmann::json::object(), "");
    } catch (const DevToolsError&) {
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // waitpid returns 0 only while the browser still runs. After ten seconds it is killed, and the
    // second waitpid collects it so that no zombie remains.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (m_commands >= 0) close(m_commands);
  if (m_replies >= 0) close(m_replies);
  std::error_code ignored;
  // Comes last, as a running browser could still write to its profile. The error code keeps a
  // failed removal from throwing.
  if (!m_profile.empty()) std::filesystem::remove_all(m_profile, ignored);
}

bool HeadlessChromium::Start(std::string* error) {
  if (m_profile.empty()) {
    *error = "no profile folder";
    return false;
  }
  int commands[2], replies[2];
  // Close-on-exec keeps the original pipe ends out of the browser, which is meant to get only the
  // copies on 3 and 4. A stray copy of a write end there would keep the reader from ever seeing
  // end of file.
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) {
    *error = "no pipes";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
  posix_spawn_file_actions_adddup2(&actions, replies[1], 4);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> arguments = {"chromium",
                                        "--headless",
                                        "--disable-gpu",
                                        "--disable-quic",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + m_profile.string(),
                                        "--remote-debugging-pipe",
                                        "--force-color-profile=srgb",
                                        "--force-device-scale-factor=1",
                                        "--hide-scrollbars",
                                        "--mute-audio"};
  // The sandbox cannot start as root; everyone else keeps it.
  if (geteuid() == 0) arguments.push_back("--no-sandbox");
  arguments.push_back("about:blank");
  // These pointers lead into the strings of arguments, so that vector must not change from here
  // until the spawn. The null ends the list.
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&m_pid, "chromium", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The browser has its own copies of these ends. Were replies[1] left open here, read would not
  // report end of file when the browser exits.
  close(commands[0]);
  close(replies[1]);
  // Stored before the result is checked, so the destructor closes them after a failed spawn too.
  m_commands = commands[1];
  m_replies = replies[0];
  if (spawned != 0) {
    // Keeps the destructor from waiting for or killing a process that was never started.
    m_pid = -1;
    *error = "chromium is not installed";
    return false;
  }
  // A successful spawn does not show that the browser speaks the protocol; a first exchange does.
  // If it fails, m_pid stays set and the destructor still ends the browser.
  try {
    Send("Browser.getVersion", nlohmann::json::object(), "");
  } catch (const DevToolsError& e) {
    *error = std::string("chromium does not answer: ") + e.what();
    return false;
  }
  return true;
}

// An empty session addresses the browser itself; otherwise the message goes to the attached page.
nlohmann::json HeadlessChromium::Send(const std::string& method, const nlohmann::json& params,
                                      const std::string& session) {
  const int id = m_nextId++;
  nlohmann::json message = {{"id", id}, {"method", method}, {"params", params}};
  if (!session.empty()) message["sessionId"] = session;
  // The added NUL counts in size(), so the loop sends it too; it marks the end of the message.
  const std::string text = message.dump() + '\0';
  std::size_t sent = 0;
  // write may take only part of a long message, so each pass continues at the first unsent byte.
  while (sent < text.size()) {
    const ssize_t n = write(m_commands, text.data() + sent, text.size() - sent);
    if (n <= 0) throw DevToolsError("chromium has gone (" + method + ")");
    sent += static_cast<std::size_t>(n);
  }
  return Receive(id);
}

nlohmann::json HeadlessChromium::Receive(int id) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReplySeconds);
  for (;;) {
    // Events come in between; only the reply to this command counts.
    for (std::size_t end; (end = m_buffer.find('\0')) != std::string::npos;) {
      // With exceptions off, malformed text gives a value that is not an object and is skipped
      // below.
      const nlohmann::json message = nlohmann::json::parse(m_buffer.substr(0, end), nullptr, false);
      // Removed before it is examined, so an error reply is not met again by the next command.
      // Bytes after the NUL stay for later.
      m_buffer.erase(0, end + 1);
      if (!message.is_object() || !message.contains("id") || message["id"] != id) continue;
      if (message.contains("error")) throw DevToolsError(message["error"].dump());
      return message.value("result", nlohmann::json::object());
    }
    // Worked out anew each time round, so a stream of events cannot extend the limit. A negative
    // timeout would make poll wait without end, hence the check before it.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait{m_replies, POLLIN, 0};
    if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
      throw DevToolsError("no reply from chromium in " + std::to_string(kReplySeconds) + " s");
    char chunk[65536];
    const ssize_t got = read(m_replies, chunk, sizeof chunk);
    if (got <= 0) throw DevToolsError("chromium has gone");
    // A chunk can end inside a message or hold several; the search for NUL above sorts that out.
    m_buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

// The page starts blank so that its size is set before url loads and is laid out. Navigation
// returns before loading is complete, so callers wait with WaitUntil.
void HeadlessChromium::Open(const std::string& url, int width, int height) {
  const nlohmann::json target = Send("Target.createTarget", {{"url", "about:blank"}}, "");
  const nlohmann::json attached =
      Send("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}}, "");
  m_session = attached["sessionId"].get<std::string>();
  Call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
  Call("Page.navigate", {{"url", url}});
}

nlohmann::json HeadlessChromium::Call(const std::string& method, const nlohmann::json& params) {
  return Send(method, params, m_session);
}

nlohmann::json HeadlessChromium::Evaluate(const std::string& expression) {
  const nlohmann::json result =
      Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  // A JavaScript exception arrives inside a successful reply, so Receive does not throw for it.
  if (result.contains("exceptionDetails")) throw DevToolsError(result["exceptionDetails"].dump());
  // An undefined result carries no value and comes back as JSON null.
  return result["result"].value("value", nlohmann::json());
}

// Only a JSON true ends the wait; 1 or a non-empty string does not. The limit is tested between
// evaluations, so a slow reply can overrun it.
bool HeadlessChromium::WaitUntil(const std::string& expression, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    try {
      if (Evaluate(expression) == true) return true;
    } catch (const DevToolsError&) {
      // The page is still loading.
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::vector<std::uint8_t> HeadlessChromium::Screenshot(int x, int y, int width, int height) {
  const nlohmann::json shot =
      Call("Page.captureScreenshot",
           {{"format", "png"}, {"clip", {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"scale", 1}}}});
  return DecodeBase64(shot["data"].get<std::string>());
}

}  // namespace vesparo::test_support
