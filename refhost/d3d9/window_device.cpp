// The device and its hidden window. Direct3D 9 needs a window even when nothing is presented;
// one window of the module's own class serves every device and stays until the process ends.
#include <d3d9.h>

#include <mutex>

#include "host/com_ptr.h"
#include "refhost/d3d9/direct3d_runtime.h"

namespace vesparo::refhost::d3d9 {

namespace {

HWND HiddenWindow() {
  static HWND window = nullptr;
  static std::once_flag made;
  std::call_once(made, [] {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&HiddenWindow), &module);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.lpszClassName = L"VesparoReferenceDevice";
    RegisterClassW(&windowClass);
    // Never shown: WS_POPUP without WS_VISIBLE.
    window = CreateWindowExW(0, windowClass.lpszClassName, L"Vesparo reference device", WS_POPUP, 0, 0, 16, 16, nullptr,
                             nullptr, module, nullptr);
  });
  return window;
}

}  // namespace

HRESULT CreateWindowDevice(UINT width, UINT height, IUnknown** device) {
  if (device == nullptr) return E_POINTER;
  *device = nullptr;
  if (width == 0 || height == 0) return E_INVALIDARG;
  const HWND window = HiddenWindow();
  // Without a display (or with Wine's null driver) there is no window, and no device.
  if (window == nullptr) return E_FAIL;
  auto direct3d = ComPtr<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION));
  if (!direct3d) return E_FAIL;
  D3DPRESENT_PARAMETERS present{};
  present.BackBufferWidth = width;
  present.BackBufferHeight = height;
  present.BackBufferFormat = D3DFMT_A8R8G8B8;
  present.BackBufferCount = 1;
  present.SwapEffect = D3DSWAPEFFECT_DISCARD;
  present.hDeviceWindow = window;
  present.Windowed = TRUE;
  present.EnableAutoDepthStencil = FALSE;
  present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  ComPtr<IDirect3DDevice9> created;
  // FPU_PRESERVE: the runtime would otherwise switch the x87 unit to single precision for the
  // whole thread.
  const HRESULT result =
      direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                             D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &present, created.Put());
  if (FAILED(result)) return result;
  if (!created) return E_FAIL;
  *device = created.Detach();
  return S_OK;
}

}  // namespace vesparo::refhost::d3d9
