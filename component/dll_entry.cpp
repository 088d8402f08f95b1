// The module's only export and, on Windows, its start-up routine.
#include <type_traits>

#include "component/factory.h"
#include "host/host_interfaces.h"

extern "C" VESPARO_EXPORT HRESULT WINAPI DllCreateInstance(REFCLSID clsid, REFIID iid, void** out) {
  return CreateFromFactoryTable(clsid, iid, out);
}
// Hosts call the export through this type: on Windows that is __stdcall.
static_assert(std::is_same_v<decltype(&DllCreateInstance), DllCreateInstanceFn>);

#ifdef _WIN32
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
#endif
