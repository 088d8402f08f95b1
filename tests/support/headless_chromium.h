// Debian's chromium, headless, driven over its DevTools protocol on a pipe (descriptors 3 and 4 of
// the browser, NUL-separated JSON messages), for the tests of the preview page. A fresh profile
// folder each time, removed afterwards; no network beyond what the page asks for. A test whose
// browser does not start ends with SkipOrFailForMissingTool("chromium", "chromium", error).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/missing_tool.h"

namespace vesparo::test_support {

class DevToolsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessChromium {
 public:
  HeadlessChromium();
  ~HeadlessChromium();
  HeadlessChromium(const HeadlessChromium&) = delete;
  HeadlessChromium& operator=(const HeadlessChromium&) = delete;

  // Starts "chromium" from PATH; false when it is not installed or does not answer.
  bool Start(std::string* error);
  // Opens url in a new page of width × height CSS pixels at one device pixel each, and attaches to it.
  void Open(const std::string& url, int width, int height);
  // A command to the page; its result, or DevToolsError.
  nlohmann::json Call(const std::string& method, const nlohmann::json& params = nlohmann::json::object());
  // The value of a JavaScript expression in the page (promises awaited).
  nlohmann::json Evaluate(const std::string& expression);
  // Evaluates the expression every 20 ms until it is true; false after the given seconds.
  bool WaitUntil(const std::string& expression, double seconds);
  // A PNG of the page's pixels in the rectangle, at one pixel per CSS pixel.
  std::vector<std::uint8_t> Screenshot(int x, int y, int width, int height);

 private:
  nlohmann::json Send(const std::string& method, const nlohmann::json& params, const std::string& session);
  nlohmann::json Receive(int id);

  pid_t m_pid = -1;
  int m_commands = -1;  // our end of the browser's descriptor 3
  int m_replies = -1;   // our end of its descriptor 4
  int m_nextId = 1;
  std::string m_buffer;
  std::string m_session;
  std::filesystem::path m_profile;
};

}  // namespace vesparo::test_support
