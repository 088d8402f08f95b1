/*
 * Backs a Direct3D device, its vertex buffers and its surfaces with plain memory and counts what
 * happens to them. Creations and locks pass through one shared call counter, which lets a test
 * pick a single call to fail, while the other faults fail calls by kind. Resources adjust the
 * device's counters from construction to destruction through a raw pointer that holds no
 * reference, so the device has to outlive them. Requests and lock arguments are recorded before
 * they are checked, so refused calls show up too.
 */
#include "tests/doubles/test_device.h"

#include <algorithm>
#include <cstring>

namespace vesparo::test_doubles {

TestVertexBuffer::TestVertexBuffer(TestDevice* device, UINT length, DWORD fvf)
    : m_device(device), m_bytes(length), m_fvf(fvf) {
  ++m_device->counters.liveBuffers;
  ++m_device->counters.buffersCreated;
}

TestVertexBuffer::~TestVertexBuffer() {
  // A buffer destroyed while locked takes its lock out of the count as well.
  if (m_locked) --m_device->counters.lockedBuffers;
  --m_device->counters.liveBuffers;
  m_device->Note("buffer release");
}

HRESULT TestVertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) {
  lastLockOffset = offsetToLock;
  lastLockSize = sizeToLock;
  lastLockFlags = flags;
  if (data == nullptr) return D3DERR_INVALIDCALL;
  *data = nullptr;
  // NextCallFails stands first so that the call is counted even when the other fault refuses it.
  if (m_device->NextCallFails() || m_device->faults.failBufferLocks) return D3DERR_INVALIDCALL;
  // Subtracting avoids unsigned wraparound: in a 96-byte buffer, offset 90 plus size 0xFFFFFFFA
  // would wrap to 84 and pass, whereas 96 - 90 leaves 6 and refuses it.
  if (m_locked || offsetToLock > m_bytes.size() || sizeToLock > m_bytes.size() - offsetToLock)
    return D3DERR_INVALIDCALL;
  m_locked = true;
  ++m_device->counters.lockedBuffers;
  *data = m_bytes.data() + offsetToLock;
  return S_OK;
}

HRESULT TestVertexBuffer::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  --m_device->counters.lockedBuffers;
  return S_OK;
}

// Filling with 0xCD makes pixels nobody wrote read as 0xCDCDCDCD instead of as clear.
TestSurface::TestSurface(TestDevice* device, UINT width, UINT height, INT pitch)
    : m_device(device),
      m_width(width),
      m_height(height),
      m_pitch(pitch),
      m_bytes(static_cast<std::size_t>(pitch) * height, 0xCD) {
  ++m_device->counters.liveSurfaces;
  ++m_device->counters.surfacesCreated;
}

TestSurface::~TestSurface() {
  if (m_locked) --m_device->counters.lockedSurfaces;
  --m_device->counters.liveSurfaces;
  m_device->Note("surface release");
}

std::uint32_t TestSurface::Pixel(UINT x, UINT y) const {
  std::uint32_t value = 0;
  // At width 100 the pitch is 412, so pixel (3, 2) starts at byte 2 × 412 + 12 = 836.
  std::memcpy(&value, m_bytes.data() + static_cast<std::size_t>(y) * m_pitch + x * 4u, 4);
  return value;
}

HRESULT TestSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  lockFlags.push_back(flags);
  if (locked == nullptr || rect != nullptr) return D3DERR_INVALIDCALL;
  if (m_device->NextCallFails() || m_device->faults.failAllSurfaceLocks ||
      (m_device->faults.failDiscardSurfaceLocks && (flags & D3DLOCK_DISCARD) != 0))
    return D3DERR_INVALIDCALL;
  if (m_locked) return D3DERR_INVALIDCALL;
  m_locked = true;
  ++m_device->counters.lockedSurfaces;
  locked->Pitch = m_pitch;
  locked->pBits = m_bytes.data();
  return S_OK;
}

HRESULT TestSurface::UnlockRect() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  --m_device->counters.lockedSurfaces;
  return S_OK;
}

bool TestDevice::NextCallFails() {
  ++counters.deviceCalls;
  // The count runs on for the device's life and must match exactly: after 5 counted calls,
  // failCallNumber 6 fails the next one and the seventh goes through.
  return faults.failCallNumber != 0 && counters.deviceCalls == faults.failCallNumber;
}

ULONG TestDevice::AddRef() {
  ++counters.deviceRefs;
  return RefCounted<IDirect3DDevice9>::AddRef();
}

ULONG TestDevice::Release() {
  // Counting and logging come before the base Release, which may destroy this object.
  --counters.deviceRefs;
  Note("device release");
  return RefCounted<IDirect3DDevice9>::Release();
}

TestDevice::~TestDevice() {
  // The counters still exist while this body runs, so the surface's destructor can update them.
  if (lastSurface != nullptr) lastSurface->Release();
}

HRESULT TestDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
  bufferRequests.push_back({length, usage, fvf, pool});
  if (buffer == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (NextCallFails() || faults.failVertexBuffers) return D3DERR_OUTOFVIDEOMEMORY;
  if (length == 0) return D3DERR_INVALIDCALL;
  *buffer = new TestVertexBuffer(this, length, fvf);
  return S_OK;
}

HRESULT TestDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  surfaceRequests.push_back({width, height, format, pool});
  if (surface == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (NextCallFails() || (faults.refuseSurface && faults.refuseSurface(width, height))) return D3DERR_OUTOFVIDEOMEMORY;
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || format != D3DFMT_A8R8G8B8)
    return D3DERR_INVALIDCALL;
  auto* created = new TestSurface(this, width, height, static_cast<INT>(width * 4 + kPitchPadding));
  // The caller gets the creation reference and the device adds its own, so the newest surface
  // stays live after the caller releases it.
  if (lastSurface != nullptr) lastSurface->Release();
  created->AddRef();
  lastSurface = created;
  *surface = created;
  return S_OK;
}

}  // namespace vesparo::test_doubles
