// What a test does when a program it needs (ffmpeg, chromium...) is not there: under CI=true, where
// every such program is installed, it fails and names the program; elsewhere it is skipped and says
// which Debian package to install.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <source_location>
#include <string>
#include <string_view>

namespace vesparo::test_support {

// True when the environment says CI=true.
inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// Ends the test, as the first thing it does: `if (!HaveFfmpeg()) return SkipOrFailForMissingTool("ffmpeg",
// "ffmpeg");`. reason replaces "PROGRAM is not installed" when there is more to say. The failure is
// reported at the caller's line.
inline void SkipOrFailForMissingTool(std::string_view program, std::string_view package, std::string_view reason = {},
                                     std::source_location where = std::source_location::current()) {
  const std::string what = reason.empty() ? std::string(program) + " is not installed" : std::string(reason);
  if (UnderCi()) {
    GTEST_FAIL_AT(where.file_name(), static_cast<int>(where.line()))
        << what << ": under CI=true every program the tests use must be there (Debian package " << package << ")";
    return;
  }
  GTEST_SKIP() << what << ": skipped (install the Debian package " << package << " to run it)";
}

}  // namespace vesparo::test_support
