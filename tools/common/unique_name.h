// Names that no other process, and no other call in this one, uses at the same time: for temporary
// files beside an output and for the tests' folders.
#pragma once

#include <string>

namespace vesparo::render {

// "<process id>-<clock ticks>-<serial>": the process id keeps runs apart, the serial the calls of
// one run; the clock separates a process from an earlier one that had the same id.
std::string UniqueName();

}  // namespace vesparo::render
