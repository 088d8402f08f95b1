/*
 * Finds the component library on disk, loads it and creates objects through its DllCreateInstance
 * export. Load sets the module and the entry point, then goes through CreateObject for the object
 * the host keeps, so CreateObject fails until Load has found the export. Teardown runs the other
 * way round, the kept object before the library.
 */
#include "tools/title/component_host.h"

#include <cstdio>

namespace vesparo::render {

namespace {

std::basic_string<WCHAR> WidePath(const std::filesystem::path& path) {
#ifdef _WIN32
  return path.wstring();
#else
  return path.u16string();
#endif
}

}  // namespace

std::filesystem::path ProgramDirectory() {
  WCHAR buffer[4096] = {};
  // A path that does not fit returns the buffer's size, 4096, so that value is treated like the 0
  // of a failure: the path is empty and so is the folder.
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
  std::basic_string<WCHAR> path(buffer, n < 4096 ? n : 0);
#ifndef _WIN32
  // Backslashes are no separators to std::filesystem here, so parent_path would not find the
  // folder without this.
  for (auto& c : path)
    if (c == u'\\') c = u'/';
#endif
  return std::filesystem::path(path).parent_path();
}

std::filesystem::path DefaultComponent() {
  const std::filesystem::path folder = ProgramDirectory();
  std::error_code ignored;
  if (std::filesystem::exists(folder / "Vesparo.DLL", ignored)) return folder / "Vesparo.DLL";
#ifdef VESPARO_COMPONENT_FROM_BIN
  // Not checked for existence; a missing file shows up as a failure of Load.
  return (folder / VESPARO_COMPONENT_FROM_BIN / "Vesparo.DLL").lexically_normal();
#else
  return folder / "Vesparo.DLL";
#endif
}

std::string DescribeHresult(HRESULT result) {
  struct Known {
    HRESULT code;
    const char* words;
  };
  static constexpr Known kKnown[] = {
      {E_FAIL, "unspecified failure"},
      {E_POINTER, "invalid pointer"},
      {E_NOINTERFACE, "interface not supported"},
      {E_OUTOFMEMORY, "out of memory"},
      {E_NOTIMPL, "not implemented"},
      {CLASS_E_CLASSNOTAVAILABLE, "class not available"},
      {static_cast<HRESULT>(0x80070006u), "the manager DLL or its entry point is missing"},
  };
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  for (const Known& known : kKnown)
    if (known.code == result) return std::string(known.words) + " (" + code + ")";
  return std::string("error ") + code;
}

ComponentHost::~ComponentHost() {
  m_vesparo.Reset();  // the object goes before its code
  if (m_module != nullptr) FreeLibrary(m_module);
}

Status ComponentHost::Load(const std::filesystem::path& component) {
  const std::filesystem::path absolute = std::filesystem::absolute(component);
  // The altered search path looks for the component's own dependencies in its folder, and it needs
  // an absolute path.
  m_module = LoadLibraryExW(WidePath(absolute).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (m_module == nullptr) return Failure::Failed("cannot load the component " + absolute.string());
  m_create = ProcAs<DllCreateInstanceFn>(GetProcAddress(m_module, "DllCreateInstance"));
  if (m_create == nullptr) return Failure::Failed(absolute.string() + " has no DllCreateInstance");
  Result<ComPtr<IVesparo>> object = CreateObject();
  if (!object) return object.Error();
  m_vesparo = std::move(object).Value();
  return {};
}

Result<ComPtr<IVesparo>> ComponentHost::CreateObject() const {
  if (m_create == nullptr) return Failure::Failed("the component is not loaded");
  ComPtr<IVesparo> object;
  const HRESULT created = m_create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(object.Put()));
  // A success code with a null object fails too; for code 0 the message ends in "error
  // 0x00000000".
  if (FAILED(created) || !object)
    return Failure::Failed("the component could not be created: " + DescribeHresult(created));
  return object;
}

}  // namespace vesparo::render
