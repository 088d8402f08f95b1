// A stand-in for the manager DLL, for tests: it forwards DllCreateInstance to whatever the test
// installs (so the manager and its device are test doubles in the test program), and tells the test
// when it is unloaded.
#include "host/host_interfaces.h"

namespace {

using CreateHook = HRESULT(WINAPI*)(REFCLSID clsid, REFIID iid, void** out);
using UnloadHook = void(WINAPI*)(void* context);

CreateHook g_create = nullptr;
UnloadHook g_unload = nullptr;
void* g_context = nullptr;

struct UnloadNotifier {
  ~UnloadNotifier() {
    if (g_unload != nullptr) g_unload(g_context);
  }
} g_notifier;

}  // namespace

extern "C" VESPARO_EXPORT void WINAPI TestManagerInstall(CreateHook create, UnloadHook unload, void* context) {
  g_create = create;
  g_unload = unload;
  g_context = context;
}

extern "C" VESPARO_EXPORT HRESULT WINAPI DllCreateInstance(REFCLSID clsid, REFIID iid, void** out) {
  if (g_create == nullptr) return E_FAIL;
  return g_create(clsid, iid, out);
}
