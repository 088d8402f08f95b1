// The module's only export and, on Windows, its start-up routine.
#include "component/factory.h"

extern "C" VESPARO_EXPORT HRESULT WINAPI DllCreateInstance(REFCLSID clsid, REFIID iid, void** out) {
  return CreateFromFactoryTable(clsid, iid, out);
}

#ifdef _WIN32
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
#endif
