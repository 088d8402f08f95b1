// The component as this tool loads it: Vesparo.DLL from a path (by default beside the program or
// where it is installed), with NorvaneManager.DLL beside the component, through its only export.
#pragma once

#include <filesystem>
#include <string>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "platform/win32_kernel.h"
#include "tools/common/failure.h"

namespace vesparo::render {

// The folder of the running program.
std::filesystem::path ProgramDirectory();

// The component a program loads when none is named: Vesparo.DLL beside the program (the build's
// bin/), or else in the installed component's folder relative to the program's (lib/vesparo from bin/).
std::filesystem::path DefaultComponent();

// An HRESULT in words, with its code.
std::string DescribeHresult(HRESULT result);

class ComponentHost {
 public:
  ComponentHost() = default;
  ~ComponentHost();
  ComponentHost(const ComponentHost&) = delete;
  ComponentHost& operator=(const ComponentHost&) = delete;

  // Loads the library and creates the component object.
  Status Load(const std::filesystem::path& component);
  IVesparo* Vesparo() const { return m_vesparo.Get(); }
  // Another component object from the library loaded.
  Result<ComPtr<IVesparo>> CreateObject() const;

 private:
  HMODULE m_module = nullptr;
  DllCreateInstanceFn m_create = nullptr;
  ComPtr<IVesparo> m_vesparo;
};

}  // namespace vesparo::render
