// The component loaded by full path as a host loads it, with the forwarding manager DLL beside it
// handing out a TestManager whose device is a TestDevice (or a device of the caller's). One at a
// time per program.
#pragma once

#include <memory>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "tests/doubles/test_device.h"
#include "tests/doubles/test_manager.h"
#include "tests/support/module_folder.h"

namespace vesparo::test_support {

class ComponentWithDoubles {
 public:
  ComponentWithDoubles() : ComponentWithDoubles(nullptr) {}
  // The manager hands out managerDevice instead of the test device (which is then unused).
  explicit ComponentWithDoubles(IDirect3DDevice9* managerDevice);
  // Releases the doubles; the test's component objects must be gone by then.
  ~ComponentWithDoubles();
  ComponentWithDoubles(const ComponentWithDoubles&) = delete;
  ComponentWithDoubles& operator=(const ComponentWithDoubles&) = delete;

  bool Loaded() const { return m_create != nullptr; }
  // A new component object, or empty when the creation failed.
  ComPtr<IVesparo> Create();

  vesparo::test_doubles::TestDevice* device = nullptr;
  vesparo::test_doubles::TestManager* manager = nullptr;

 private:
  TempFolder m_folder;
  std::unique_ptr<LoadedLibrary> m_managerLibrary;
  std::unique_ptr<LoadedLibrary> m_component;
  DllCreateInstanceFn m_create = nullptr;
};

}  // namespace vesparo::test_support
