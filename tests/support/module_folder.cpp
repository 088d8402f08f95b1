/*
 * Gives each test its own temporary folder, copies the libraries into it and loads them by path.
 * The loader calls are the same on each platform; only the path's character type, its separators
 * and the process id call differ.
 */
#include "tests/support/module_folder.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>

namespace vesparo::test_support {

WideString WidePath(const std::filesystem::path& path) {
#ifdef _WIN32
  return path.wstring();
#else
  return path.u16string();
#endif
}

std::filesystem::path BinDirectory() {
  WCHAR buffer[4096] = {};
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
  WideString path(buffer, n);
#ifndef _WIN32
  // Elsewhere a backslash is an ordinary character, and parent_path would not find the folder.
  for (auto& c : path)
    if (c == u'\\') c = u'/';
#endif
  return std::filesystem::path(path).parent_path();
}

TempFolder::TempFolder() {
  // ctest runs many test programs at once: the process id keeps their folders apart, and a folder
  // that is there already (a name left by an earlier process of the same id) is never shared.
#ifdef _WIN32
  const long long process = _getpid();
#else
  const long long process = getpid();
#endif
  static std::atomic<int> serial{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // create_directories returns false for a folder that exists, so the next serial is tried; a real
  // failure throws.
  do {
    m_path = std::filesystem::temp_directory_path() / ("vesparo-test-" + std::to_string(process) + "-" +
                                                       std::to_string(stamp) + "-" + std::to_string(serial++));
  } while (!std::filesystem::create_directories(m_path));
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

LoadedLibrary::LoadedLibrary(const std::filesystem::path& path) {
  const WideString wide = WidePath(path);
  // With this flag the library's dependencies are looked for in its own folder instead of the
  // program's, which needs a full path. A failed load leaves m_module null.
  m_module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void LoadedLibrary::Free() {
  if (m_module != nullptr) FreeLibrary(m_module);
  // Makes a second call, such as the destructor's after an early release, do nothing.
  m_module = nullptr;
}

std::filesystem::path PlaceComponent(const std::filesystem::path& folder, const std::string& managerFile) {
  std::filesystem::create_directories(folder);
  const auto component = folder / "Vesparo.DLL";
  std::filesystem::copy_file(BinDirectory() / "Vesparo.DLL", component,
                             std::filesystem::copy_options::overwrite_existing);
  // An empty name copies nothing, but a manager already in the folder stays there.
  if (!managerFile.empty())
    std::filesystem::copy_file(BinDirectory() / managerFile, folder / "NorvaneManager.DLL",
                               std::filesystem::copy_options::overwrite_existing);
  return component;
}

}  // namespace vesparo::test_support
