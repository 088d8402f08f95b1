// A child program started from an argument list (never through a shell), for the tool's encoders,
// decoder and probe: its input fed from us, its output read by us, its error messages kept for
// our own message. Linux only, as the tool is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vesparo::render {

// Which of the child's standard streams are ours; those that are not are shared with this program
// (standard output goes nowhere when the child's output is not read).
struct ChildStreams {
  bool feedInput = true;       // we write its standard input
  bool readOutput = false;     // we read its standard output
  bool captureErrors = false;  // its standard error is kept for ErrorText()

  // No input, its output read and its errors kept: a probe's or a decoder's.
  static ChildStreams ReadingOutput() {
    ChildStreams streams;
    streams.feedInput = false;
    streams.readOutput = true;
    streams.captureErrors = true;
    return streams;
  }
};

// The child runs in a process group of its own; one still running when its ChildProcess goes
// without Finish() is killed.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts arguments[0], found on PATH, with the arguments as they are. False with the reason in
  // *error (errorNumber ENOENT when the program is not installed).
  bool Start(const std::vector<std::string>& arguments, std::string* error, int* errorNumber = nullptr) {
    return Start(arguments, ChildStreams{}, error, errorNumber);
  }
  bool Start(const std::vector<std::string>& arguments, const ChildStreams& streams, std::string* error,
             int* errorNumber = nullptr);
  // Writes all bytes to the child's input; false when it has gone (no signal is raised).
  bool Write(const void* data, std::size_t size);
  // Reads exactly size bytes of the child's output: true when they came, false at the end of the
  // output or on an error (*ended says which; a partial last block counts as the end).
  bool ReadExactly(void* data, std::size_t size, bool* ended);
  // Reads the child's output to its end.
  bool ReadAll(std::string* text);
  // Ends the input and the output and waits: the child's exit status, or -1 when it was killed or
  // never started.
  int Finish();
  // Kills a child still running and waits for it: for a child whose work is no longer wanted.
  void Stop();
  // What the child wrote to its standard error (when captured), without trailing blank lines.
  std::string ErrorText() const;
  // The child's process id (its process group's too), or -1 when it is not running.
  int Pid() const { return m_pid; }

 private:
  int m_input = -1;
  int m_output = -1;
  int m_errors = -1;  // an unnamed temporary file
  int m_pid = -1;
};

}  // namespace vesparo::render
