// A Direct3D device double with injectable failures and live counters, so that a test can make any
// device call fail and show afterwards that nothing leaked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/d3d9_subset.h"
#include "host/ref_counted.h"

namespace vesparo::test_doubles {

struct DeviceCounters {
  long deviceRefs = 0;      // references on the device beyond the test's own
  long liveBuffers = 0;     // vertex buffers not yet released
  long liveSurfaces = 0;    // surfaces not yet released
  long lockedBuffers = 0;   // vertex buffers locked and not unlocked
  long lockedSurfaces = 0;  // surfaces locked and not unlocked
  long buffersCreated = 0;
  long surfacesCreated = 0;
  long deviceCalls = 0;  // calls that may fail: buffer and surface creation, locks
};

struct DeviceFaults {
  bool failVertexBuffers = false;
  bool failBufferLocks = false;
  bool failDiscardSurfaceLocks = false;  // LockRect with D3DLOCK_DISCARD fails
  bool failAllSurfaceLocks = false;
  // Surfaces refused by size: true refuses the surface.
  std::function<bool(UINT width, UINT height)> refuseSurface;
  // The n-th fallible call (counting from 1) fails; 0 fails none.
  long failCallNumber = 0;
};

class TestDevice;

class TestVertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
 public:
  TestVertexBuffer(TestDevice* device, UINT length, DWORD fvf);
  HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Unlock() override;

  const std::vector<unsigned char>& Bytes() const { return m_bytes; }
  DWORD Fvf() const { return m_fvf; }
  UINT lastLockOffset = 0, lastLockSize = 0;
  DWORD lastLockFlags = 0;

 private:
  ~TestVertexBuffer() override;
  TestDevice* m_device;
  std::vector<unsigned char> m_bytes;
  DWORD m_fvf;
  bool m_locked = false;
};

class TestSurface final : public RefCounted<IDirect3DSurface9> {
 public:
  TestSurface(TestDevice* device, UINT width, UINT height, INT pitch);
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  UINT Width() const { return m_width; }
  UINT Height() const { return m_height; }
  INT Pitch() const { return m_pitch; }
  // Pixel (x, y) as A8R8G8B8.
  std::uint32_t Pixel(UINT x, UINT y) const;
  const std::vector<unsigned char>& Bytes() const { return m_bytes; }
  std::vector<unsigned char>& MutableBytes() { return m_bytes; }
  std::vector<DWORD> lockFlags;  // the flags of every LockRect call

 private:
  ~TestSurface() override;
  TestDevice* m_device;
  UINT m_width, m_height;
  INT m_pitch;
  std::vector<unsigned char> m_bytes;
  bool m_locked = false;
};

class TestDevice final : public RefCounted<IDirect3DDevice9> {
 public:
  // Surfaces get a pitch of width × 4 plus this many bytes of padding per row.
  static constexpr INT kPitchPadding = 12;

  TestDevice() = default;

  HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  DeviceCounters counters;
  DeviceFaults faults;
  // When set, every device and resource event is appended ("device release", ...).
  std::vector<std::string>* log = nullptr;
  // The last surface created, with a reference of the device's own (for inspecting pixels).
  TestSurface* lastSurface = nullptr;
  // Arguments of every surface request: width, height, format, pool.
  struct SurfaceRequest {
    UINT width, height;
    D3DFORMAT format;
    D3DPOOL pool;
  };
  std::vector<SurfaceRequest> surfaceRequests;
  struct BufferRequest {
    UINT length;
    DWORD usage, fvf;
    D3DPOOL pool;
  };
  std::vector<BufferRequest> bufferRequests;

  // Drops the device's own reference to the last surface, so that a test can see every surface go.
  void ForgetLastSurface() {
    if (lastSurface != nullptr) lastSurface->Release();
    lastSurface = nullptr;
  }
  // True when the next fallible call is to fail; counts the call.
  bool NextCallFails();
  void Note(const std::string& event) {
    if (log != nullptr) log->push_back(event);
  }

  ~TestDevice() override;
};

}  // namespace vesparo::test_doubles
