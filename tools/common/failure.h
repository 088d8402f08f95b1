// How the tools report that something did not work: one Failure, returned by the function that
// found it (never left in a flag to be read afterwards). Its kind says whose fault it was, and so
// the exit status: bad input (the command line or a file read) is 2, a failure of the component, a
// program or an output is 1, an interruption is 130.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "tools/common/exit_status.h"

namespace vesparo::render {

enum class FailureKind {
  kBadInput,     // what the user gave cannot be used
  kFailed,       // the component, a program or the system failed
  kInterrupted,  // SIGINT, SIGTERM or SIGHUP
};

struct Failure {
  FailureKind kind = FailureKind::kFailed;
  std::string message;  // for the user: what was wrong and what was found

  static Failure BadInput(std::string message) { return {FailureKind::kBadInput, std::move(message)}; }
  static Failure Failed(std::string message) { return {FailureKind::kFailed, std::move(message)}; }
  static Failure Interrupted() { return {FailureKind::kInterrupted, "interrupted"}; }
};

// Nothing when it worked, or what went wrong.
using Status = std::optional<Failure>;

// The exit status a failure ends the run with.
constexpr int ExitStatusOf(FailureKind kind) {
  switch (kind) {
    case FailureKind::kBadInput: return kExitBadInput;
    case FailureKind::kFailed: return kExitFailure;
    case FailureKind::kInterrupted: return kExitInterrupted;
  }
  return kExitFailure;
}

// A value, or the failure that kept it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : m_state(std::move(value)) {}        // NOLINT(google-explicit-constructor)
  Result(Failure failure) : m_state(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  bool Ok() const { return std::holds_alternative<T>(m_state); }
  explicit operator bool() const { return Ok(); }

  T& Value() & { return std::get<T>(m_state); }
  const T& Value() const& { return std::get<T>(m_state); }
  T&& Value() && { return std::get<T>(std::move(m_state)); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }

  const Failure& Error() const { return std::get<Failure>(m_state); }
  // The failure as a Status, or nothing when there is a value.
  Status AsStatus() const { return Ok() ? Status{} : Status{Error()}; }

 private:
  std::variant<T, Failure> m_state;
};

}  // namespace vesparo::render
