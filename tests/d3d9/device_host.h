// The component on the Direct3D 9 reference host, as a Windows host runs it: Vesparo.DLL copied
// into a fresh folder beside the Direct3D 9 NorvaneManager.DLL, the host's own manager of that DLL
// for the device (made with a back buffer of the frame size), and the host's layer and renderer on
// that device. The software reference host draws the same scenes for comparison.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "refhost/d3d9/device_renderer.h"
#include "refhost/d3d9/device_title_layer.h"
#include "tests/support/module_folder.h"
#include "tools/title/component_host.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_records.h"

namespace vesparo::d3d9_test {

// The device's reference count, read by a pair of AddRef and Release.
ULONG ReferenceCount(IUnknown* object);

class DeviceHost {
 public:
  DeviceHost(int width, int height);
  ~DeviceHost();
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;

  // False with the reason in *error when a DLL, the device or the component cannot be had.
  bool Start(std::string* error);

  IVesparo* Vesparo() const { return m_component ? m_component->Vesparo() : nullptr; }
  IDirect3DDevice9* Device() const { return m_device.Get(); }
  vesparo::refhost::d3d9::DeviceTitleLayer* Layer() const { return m_layer.Get(); }
  vesparo::refhost::d3d9::DeviceRenderer* Renderer() const { return m_renderer.Get(); }
  // The NorvaneLiveObjects of the Direct3D 9 manager DLL.
  long ManagerLiveObjects() const;

  // Sets the document's background and prepares its title into the layer (its size measured when
  // "auto"); the effect
  // request of its first effect and the effect's frame count come back.
  bool PrepareDocument(const vesparo::render::TitleTrack& title, EffectParams* params, int* frameCount,
                       std::string* error);
  // One frame through DrawEffect, read back; null with the reason in *error.
  const std::vector<std::uint8_t>* DrawFrame(int time, int duration, const EffectParams& params, std::string* error);

  // Releases the component, the layer, the renderer and the host's manager, and last the host's own
  // device reference; answers what that last Release returned (0 when nothing else holds the device).
  ULONG Stop();

 private:
  int m_width;
  int m_height;
  vesparo::test_support::TempFolder m_folder;
  std::unique_ptr<vesparo::test_support::LoadedLibrary> m_managerLibrary;
  ComPtr<IEffectManager> m_manager;
  ComPtr<IDirect3DDevice9> m_device;
  ComPtr<vesparo::refhost::d3d9::DeviceTitleLayer> m_layer;
  ComPtr<vesparo::refhost::d3d9::DeviceRenderer> m_renderer;
  std::unique_ptr<vesparo::render::ComponentHost> m_component;
};

}  // namespace vesparo::d3d9_test
