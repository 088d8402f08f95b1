// The device cell: a heap cell owned by the component that holds the host's Direct3D device with one
// reference (its content may be null). Effects and quad builders receive the cell's address.
#pragma once

#include "host/d3d9_subset.h"

using DeviceCell = IDirect3DDevice9*;
