// The reference host's software Direct3D 9 device: vertex buffers and A8R8G8B8 off-screen plain
// surfaces in system memory. It refuses what it cannot do with a failure code, never a crash.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "host/d3d9_subset.h"
#include "host/ref_counted.h"
#include "refhost/live_objects.h"
#include "refhost/released_pages.h"
#include "refhost/zeroed_memory.h"

namespace vesparo::refhost {

// Objects made by one device that are still alive (buffers and surfaces), shared with them so
// that the count outlives whichever goes last.
struct ResourceCounter {
  std::atomic<long> live{0};
};

class SoftwareVertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
 public:
  static constexpr UINT kMaxLength = 1u << 24;
  static HRESULT Create(UINT length, DWORD fvf, std::shared_ptr<ResourceCounter> counter, IDirect3DVertexBuffer9** out);

  HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Unlock() override;

  UINT Length() const { return m_length; }
  DWORD Fvf() const { return m_fvf; }

 private:
  SoftwareVertexBuffer(UINT length, DWORD fvf, std::unique_ptr<std::byte[]> data,
                       std::shared_ptr<ResourceCounter> counter);
  ~SoftwareVertexBuffer() override;

  UINT m_length;
  DWORD m_fvf;
  std::unique_ptr<std::byte[]> m_data;
  std::shared_ptr<ResourceCounter> m_counter;
  bool m_locked = false;
  LiveObjectToken m_token;
};

class SoftwareSurface final : public RefCounted<IDirect3DSurface9> {
 public:
  static constexpr UINT kMaxSide = 16384;
  // The surface takes the pages that pages keeps when they fit, and gives its own back at the end.
  static HRESULT Create(UINT width, UINT height, std::shared_ptr<ResourceCounter> counter,
                        std::shared_ptr<ReleasedPages> pages, IDirect3DSurface9** out);

  // A new surface reads as zero; a lock of the whole surface with D3DLOCK_DISCARD may hand back
  // any bytes, since the caller writes all of them.
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  UINT Width() const { return m_width; }
  UINT Height() const { return m_height; }
  INT Pitch() const { return m_pitch; }
  // Read access for the host's own renderer; the pixels are A8R8G8B8 rows Pitch() bytes apart.
  const std::byte* Bits() const {
    ZeroIfReused();
    return m_bits.get();
  }

 private:
  SoftwareSurface(UINT width, UINT height, INT pitch, ZeroedBytes bits, bool reused,
                  std::shared_ptr<ResourceCounter> counter, std::shared_ptr<ReleasedPages> pages);
  ~SoftwareSurface() override;
  // Zeroes pages taken from a released surface before anything reads them.
  void ZeroIfReused() const;

  UINT m_width;
  UINT m_height;
  INT m_pitch;
  ZeroedBytes m_bits;
  mutable bool m_reused;  // the bytes are a released surface's old pixels
  std::shared_ptr<ResourceCounter> m_counter;
  std::shared_ptr<ReleasedPages> m_pages;
  bool m_locked = false;
  LiveObjectToken m_token;
};

class SoftwareDevice final : public RefCounted<IDirect3DDevice9> {
 public:
  // A new device with one reference, or null when memory is short.
  static SoftwareDevice* Create();

  HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;

  // Buffers and surfaces of this device that are still alive.
  long LiveResources() const { return m_counter->live.load(); }

 private:
  SoftwareDevice(std::shared_ptr<ResourceCounter> counter, std::shared_ptr<ReleasedPages> pages)
      : m_counter(std::move(counter)), m_pages(std::move(pages)) {}
  ~SoftwareDevice() override = default;

  std::shared_ptr<ResourceCounter> m_counter;
  std::shared_ptr<ReleasedPages> m_pages;
  LiveObjectToken m_token;
};

}  // namespace vesparo::refhost
