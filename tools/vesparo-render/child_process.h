// A child program fed through its standard input, started from an argument list (never through a
// shell), for the tools' encoders. Linux only.
#pragma once

#include <string>
#include <vector>

namespace vesparo_render {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts arguments[0], found on PATH, with the arguments as they are; its standard output and
  // error are ours. False with the reason in *error (ENOENT when the program is not installed).
  bool Start(const std::vector<std::string>& arguments, std::string* error, int* errorNumber = nullptr);
  // Writes all bytes to the child's input; false when it has gone (no signal is raised).
  bool Write(const void* data, std::size_t size);
  // Ends the input and waits: the child's exit status, or -1 when it was killed or never started.
  int Finish();

 private:
  int m_input = -1;
  int m_pid = -1;
};

}  // namespace vesparo_render
