/*
 * Sets up a throwaway folder with copies of the DLLs, loads the component from it and creates
 * objects through its exported function. PlacedComponent ties the steps together: the folder is
 * made, PlaceComponent fills it, LoadedLibrary loads the copy, and Create calls into it.
 */
#include "tests/support/module_folder.h"

#include "tools/common/unique_name.h"

namespace vesparo::test_support {

// The result must be made of WCHAR units: wchar_t on Windows, 16-bit units elsewhere, hence the
// two conversions.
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
  // Outside Windows a backslash is an ordinary character in a path, and parent_path() would not
  // split there.
  for (auto& c : path)
    if (c == u'\\') c = u'/';
#endif
  return std::filesystem::path(path).parent_path();
}

TempFolder::TempFolder() {
  // ctest runs many test programs at once: a unique name keeps their folders apart, and a folder
  // that is there already (a name left by an earlier process) is never shared.
  do {
    // create_directories returns false for a folder that exists, which leads to another name; a
    // real failure throws and so ends the loop.
    m_path = std::filesystem::temp_directory_path() / ("vesparo-test-" + vesparo::render::UniqueName());
  } while (!std::filesystem::create_directories(m_path));
}

TempFolder::~TempFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

LoadedLibrary::LoadedLibrary(const std::filesystem::path& path) {
  const WideString wide = WidePath(path);
  m_module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Clearing the handle makes a second call, such as the destructor's, do nothing. Function pointers
// from Proc must not be called after this.
void LoadedLibrary::Free() {
  if (m_module != nullptr) FreeLibrary(m_module);
  m_module = nullptr;
}

std::filesystem::path PlaceComponent(const std::filesystem::path& folder, const std::string& managerFile) {
  std::filesystem::create_directories(folder);
  const auto component = folder / "Vesparo.DLL";
  std::filesystem::copy_file(BinDirectory() / "Vesparo.DLL", component,
                             std::filesystem::copy_options::overwrite_existing);
  // With an empty managerFile, a manager already in the folder stays there.
  if (!managerFile.empty())
    std::filesystem::copy_file(BinDirectory() / managerFile, folder / "NorvaneManager.DLL",
                               std::filesystem::copy_options::overwrite_existing);
  return component;
}

// m_folder is declared before m_library, so it exists before the copy and is removed only after
// the library is freed; Windows does not delete a loaded DLL.
PlacedComponent::PlacedComponent(const std::string& managerFile)
    : m_library(std::make_unique<LoadedLibrary>(PlaceComponent(m_folder.Path(), managerFile))) {
  m_create = m_library->Proc<DllCreateInstanceFn>("DllCreateInstance");
}

ComPtr<IVesparo> PlacedComponent::Create() const {
  ComPtr<IVesparo> vesparo;
  if (m_create == nullptr) return vesparo;
  // Any result but S_OK, even another success code, gives an empty pointer.
  if (m_create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(vesparo.Put())) != S_OK) vesparo.Reset();
  return vesparo;
}

}  // namespace vesparo::test_support
