// Switches that make the program's operator new fail, for the paths that handle an allocation that
// cannot be obtained. They reach code linked into the test program and, on Linux, the DLLs it loads
// (which share the program's allocator).
#pragma once

#include <cstddef>

namespace vesparo::test_support {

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

// While an object of this class lives, the allocation by the throwing operator new (or new[]) on
// this thread that comes after `allocationsBefore` successful ones throws std::bad_alloc; the later
// ones succeed.
class NewThrowsAfter {
 public:
  explicit NewThrowsAfter(std::size_t allocationsBefore);
  ~NewThrowsAfter();
  NewThrowsAfter(const NewThrowsAfter&) = delete;
  NewThrowsAfter& operator=(const NewThrowsAfter&) = delete;

  // Whether the armed allocation was reached and thrown.
  bool Threw() const;
};

}  // namespace vesparo::test_support
