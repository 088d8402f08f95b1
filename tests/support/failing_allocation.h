// A switch that makes the program's non-throwing operator new fail, for the paths that handle an
// allocation that cannot be obtained. It reaches code linked into the test program.
#pragma once

#include <cstddef>

namespace testing_support {

// While an object of this class lives, new (std::nothrow) returns null.
class NothrowNewFails {
 public:
  NothrowNewFails();
  ~NothrowNewFails();
  NothrowNewFails(const NothrowNewFails&) = delete;
  NothrowNewFails& operator=(const NothrowNewFails&) = delete;
};

// While an object of this class lives, new (std::nothrow) of exactly `size` bytes returns null, so
// that one allocation among others can be made to fail.
class NothrowNewOfSizeFails {
 public:
  explicit NothrowNewOfSizeFails(std::size_t size);
  ~NothrowNewOfSizeFails();
  NothrowNewOfSizeFails(const NothrowNewOfSizeFails&) = delete;
  NothrowNewOfSizeFails& operator=(const NothrowNewOfSizeFails&) = delete;
};

}  // namespace testing_support
