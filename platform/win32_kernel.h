// The Win32 kernel calls that the component makes. On Windows they are the system's own; on Linux
// they are supplied here with the same names and meaning, on top of dlopen.
//
// Paths are presented in Windows form on Linux: GetModuleFileNameW answers with backslashes as
// separators, and LoadLibraryExW accepts them, so the component's path handling is one source.
// No call lets an exception out: when memory cannot be obtained a call answers its failure value.
#pragma once

#include "host/win32_types.h"

#ifndef _WIN32
#include <string>
#endif

#ifndef _WIN32

using HMODULE = void*;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
using FARPROC = void (*)();

constexpr DWORD MAX_PATH = 260;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

// A module already loaded into the process whose file name (without directory) equals name,
// compared case-insensitively as Windows does; null if none. Adds no reference.
HMODULE GetModuleHandleW(LPCWSTR name);

// The module's full path (the executable's for a null module), NUL-terminated. Returns the number
// of characters written without the NUL; 0 on failure. A path that does not fit is truncated to
// size - 1 characters and size is returned, as Windows does.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// Loads a library by full path. With LOAD_WITH_ALTERED_SEARCH_PATH the library's own dependencies
// are found beside it (our libraries carry a run path of their own directory). The path and flags
// of the latest call, loaded or not, are kept for LastLibraryLoad.
HMODULE LoadLibraryExW(LPCWSTR path, HANDLE reserved, DWORD flags);

FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

namespace vesparo::platform {

// What the latest LoadLibraryExW call of this module asked for (an empty path and flags 0 before
// any), so that a test can see how a library was loaded.
struct LibraryLoad {
  std::basic_string<WCHAR> path;
  DWORD flags = 0;
};
LibraryLoad LastLibraryLoad();

}  // namespace vesparo::platform

inline LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

#endif  // _WIN32

// An entry point from GetProcAddress as the function type it really has. The cast goes through the
// generic void(*)(), since FARPROC's own signature differs from every entry point's.
template <class Function>
Function ProcAs(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}
