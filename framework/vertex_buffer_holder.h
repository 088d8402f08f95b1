// What a quad builder holds while it makes one vertex buffer: a reference to the device taken from
// the device cell, and the new buffer until it is handed over in a QuadBuffer.
#pragma once

#include "framework/device_cell.h"
#include "host/com_ptr.h"
#include "host/quad_buffer.h"

class VertexBufferHolder {
 public:
  // Takes a reference to the cell's device; holds none when the cell is null or empty.
  explicit VertexBufferHolder(DeviceCell* deviceCell);
  // Releases the buffer unless it was handed over, then the device reference.
  ~VertexBufferHolder();
  VertexBufferHolder(const VertexBufferHolder&) = delete;
  VertexBufferHolder& operator=(const VertexBufferHolder&) = delete;

  bool HasDevice() const { return static_cast<bool>(m_device); }

  // Creates, fills and unlocks a buffer of four vertices; false (and no buffer) on any failure.
  bool CreateAndFill(const void* vertices, UINT length, DWORD fvf, UINT stride);

  // The record that hands the buffer's reference over; all zeros when nothing was made.
  QuadBuffer HandOver();

 private:
  ComPtr<IDirect3DDevice9> m_device;
  D3DPRIMITIVETYPE m_primitiveType = D3DPT_TRIANGLESTRIP;
  ComPtr<IDirect3DVertexBuffer9> m_vertexBuffer;
  DWORD m_fvf = 0;
  UINT m_stride = 0;
  UINT m_primitiveCount = 0;
  bool m_handedOver = false;
};
