/*
 * Keeps a device reference and a new vertex buffer while a quad is made. CreateAndFill has to
 * succeed before HandOver has a buffer to give, and the destructor acts on whether that handover
 * took place.
 */
#include "framework/vertex_buffer_holder.h"

#include <cstring>

VertexBufferHolder::VertexBufferHolder(DeviceCell* deviceCell) {
  if (deviceCell != nullptr) m_device = ComPtr<IDirect3DDevice9>::Share(*deviceCell);
}

VertexBufferHolder::~VertexBufferHolder() {
  // Detach gives up the pointer without a release, so the reference now belongs to whoever
  // receives the QuadBuffer.
  if (m_handedOver) m_vertexBuffer.Detach();
  m_vertexBuffer.Reset();
  m_device.Reset();
}

bool VertexBufferHolder::CreateAndFill(const void* vertices, UINT length, DWORD fvf, UINT stride) {
  if (!m_device) return false;
  m_fvf = fvf;
  m_stride = stride;
  // Four strip vertices make two triangles.
  m_primitiveCount = 2;
  if (FAILED(m_device->CreateVertexBuffer(length, 0, fvf, D3DPOOL_DEFAULT, m_vertexBuffer.Put(), nullptr)) ||
      !m_vertexBuffer) {
    m_vertexBuffer.Reset();
    return false;
  }
  void* data = nullptr;
  if (FAILED(m_vertexBuffer->Lock(0, length, &data, 0))) {
    m_vertexBuffer.Reset();
    return false;
  }
  if (data == nullptr) {  // a lock that reports success without memory cannot be filled
    m_vertexBuffer->Unlock();
    m_vertexBuffer.Reset();
    return false;
  }
  std::memcpy(data, vertices, length);
  m_vertexBuffer->Unlock();
  return true;
}

QuadBuffer VertexBufferHolder::HandOver() {
  QuadBuffer quad{};
  if (!m_vertexBuffer) return quad;
  quad.primitiveType = m_primitiveType;
  quad.fvf = m_fvf;
  quad.stride = m_stride;
  quad.primitiveCount = m_primitiveCount;
  // The record gets the plain pointer; the holder's own reference is what passes on once
  // m_handedOver is set.
  quad.vertexBuffer = m_vertexBuffer.Get();
  quad.valid = 1;
  m_handedOver = true;
  return quad;
}
