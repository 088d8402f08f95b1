// The manager DLL, loaded from the component's own directory, and its exported entry point.
#pragma once

#include "host/host_interfaces.h"
#include "platform/win32_kernel.h"

class ManagerLibrary {
 public:
  // Loads the manager DLL beside the given module; both fields stay null when that fails.
  explicit ManagerLibrary(HMODULE ownModule);
  ~ManagerLibrary() { Free(); }
  ManagerLibrary(const ManagerLibrary&) = delete;
  ManagerLibrary& operator=(const ManagerLibrary&) = delete;

  // Frees the library if it was loaded and clears both fields.
  void Free();

  HMODULE m_module = nullptr;
  DllCreateInstanceFn m_createInstance = nullptr;
};

// The component's own file name, by which it finds its module, and the manager's path beside it.
inline constexpr WCHAR kComponentFileName[] = VESPARO_WIDE("Vesparo.DLL");
inline constexpr WCHAR kManagerRelativePath[] = VESPARO_WIDE("NorvaneManager.DLL");

// Builds the manager's full path from the component's module path as the loader does: the
// directory of modulePath, the relative path's "..\" and ".\" prefixes applied, then "\" and the
// rest. False when the path cannot be formed or would not fit in MAX_PATH characters with its NUL.
bool ManagerPathBeside(const WCHAR* modulePath, const WCHAR* relativePath, WCHAR (&out)[MAX_PATH]);
