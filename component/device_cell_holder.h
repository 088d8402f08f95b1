// The component's hold on the device cell: the heap cell and the one device reference inside it.
// When the holder goes, the device is released, the cell emptied and then freed.
#pragma once

#include <memory>

#include "framework/device_cell.h"

struct DeviceCellRelease {
  void operator()(DeviceCell* cell) const noexcept {
    if (*cell != nullptr) (*cell)->Release();
    *cell = nullptr;
    delete cell;
  }
};

using DeviceCellHolder = std::unique_ptr<DeviceCell, DeviceCellRelease>;
