// Loading the component as a host does: the DLLs are copied into a fresh folder (with the manager
// of a test's choice beside the component), then loaded by full path.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "platform/win32_kernel.h"

namespace vesparo::test_support {

using WideString = std::basic_string<WCHAR>;

WideString WidePath(const std::filesystem::path& path);

// The folder of the test program, where the build puts both DLLs and the test libraries.
std::filesystem::path BinDirectory();

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A library loaded by full path and freed on destruction (unless released early).
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::filesystem::path& path);
  ~LoadedLibrary() { Free(); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool Loaded() const { return m_module != nullptr; }
  void Free();
  template <class Function>
  Function Proc(const char* name) const {
    return m_module == nullptr ? nullptr : ProcAs<Function>(GetProcAddress(m_module, name));
  }

 private:
  HMODULE m_module = nullptr;
};

// Copies Vesparo.DLL into folder, and managerFile (a file name in BinDirectory(); empty for none)
// beside it as NorvaneManager.DLL. Returns the component's path.
std::filesystem::path PlaceComponent(const std::filesystem::path& folder, const std::string& managerFile);

// The component placed in a fresh folder beside managerFile (as PlaceComponent) and loaded from there.
class PlacedComponent {
 public:
  explicit PlacedComponent(const std::string& managerFile);
  PlacedComponent(const PlacedComponent&) = delete;
  PlacedComponent& operator=(const PlacedComponent&) = delete;

  bool Loaded() const { return m_create != nullptr; }
  // A new component object, or empty when its creation did not give S_OK.
  ComPtr<IVesparo> Create() const;

 private:
  TempFolder m_folder;
  std::unique_ptr<LoadedLibrary> m_library;
  DllCreateInstanceFn m_create = nullptr;
};

}  // namespace vesparo::test_support
