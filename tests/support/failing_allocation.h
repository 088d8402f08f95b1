// A switch that makes the program's non-throwing operator new fail, for the paths that handle an
// allocation that cannot be obtained. It reaches code linked into the test program.
#pragma once

namespace testing_support {

// While an object of this class lives, new (std::nothrow) returns null.
class NothrowNewFails {
 public:
  NothrowNewFails();
  ~NothrowNewFails();
  NothrowNewFails(const NothrowNewFails&) = delete;
  NothrowNewFails& operator=(const NothrowNewFails&) = delete;
};

}  // namespace testing_support
