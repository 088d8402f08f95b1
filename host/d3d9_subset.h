// The part of Direct3D 9 that the component calls: the device, vertex buffers and off-screen
// surfaces, with each used method at its vtable position. Slots the component never calls are
// placeholders, so an implementation supplies only the named methods.
#pragma once

#include <cstddef>

#include "host/win32_types.h"

using D3DPOOL = std::uint32_t;
using D3DFORMAT = std::uint32_t;
using D3DPRIMITIVETYPE = std::int32_t;

constexpr D3DPOOL D3DPOOL_DEFAULT = 0;
// Default-pool resources must be released before a device reset, while system-memory ones survive
// it.
constexpr D3DPOOL D3DPOOL_SYSTEMMEM = 2;
// Four bytes a pixel; as a little-endian 32-bit value the bytes lie in memory as blue, green, red,
// alpha.
constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
// Each vertex after the second adds a triangle, so a quad takes four vertices and a primitive
// count of 2.
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLESTRIP = 5;
// The old contents are lost, so everything that will be drawn has to be written again under this
// lock.
constexpr DWORD D3DLOCK_DISCARD = 0x2000;
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_TEX1 = 0x100;
// The value has its top bit set, so the cast makes it a negative HRESULT, which is how failure is
// recognised.
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);

// Pitch is the distance in bytes between row starts and can exceed width × 4, so rows must be
// stepped by it.
struct D3DLOCKED_RECT {
  INT Pitch;
  void* pBits;
};
// With 8-byte pointers, four bytes of padding follow Pitch: pBits stands at 8 and the size is 16;
// with 4-byte pointers they are 4 and 8.
static_assert(offsetof(D3DLOCKED_RECT, pBits) == sizeof(void*) && sizeof(D3DLOCKED_RECT) == 2 * sizeof(void*));

class IDirect3DVertexBuffer9 : public IUnknown {
 public:
  // Slots 0 to 2 are IUnknown's. Declaration order fixes the vtable, so dropping or moving a
  // placeholder would send Lock to another slot.
  VESPARO_UNUSED_SLOT(3)
  VESPARO_UNUSED_SLOT(4)
  VESPARO_UNUSED_SLOT(5)
  VESPARO_UNUSED_SLOT(6)
  VESPARO_UNUSED_SLOT(7)
  VESPARO_UNUSED_SLOT(8)
  VESPARO_UNUSED_SLOT(9)
  VESPARO_UNUSED_SLOT(10)
  virtual HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) = 0;  // 11
  // The pointer from Lock must not be used after this call.
  virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;                                                            // 12

 protected:
  // Protected, so an interface pointer cannot be deleted directly; lifetime ends through Release.
  ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DSurface9 : public IUnknown {
 public:
  VESPARO_UNUSED_SLOT(3)
  VESPARO_UNUSED_SLOT(4)
  VESPARO_UNUSED_SLOT(5)
  VESPARO_UNUSED_SLOT(6)
  VESPARO_UNUSED_SLOT(7)
  VESPARO_UNUSED_SLOT(8)
  VESPARO_UNUSED_SLOT(9)
  VESPARO_UNUSED_SLOT(10)
  VESPARO_UNUSED_SLOT(11)
  VESPARO_UNUSED_SLOT(12)
  virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;                                                     // 14

 protected:
  ~IDirect3DSurface9() = default;
};

class IDirect3DDevice9 : public IUnknown {
 public:
  VESPARO_UNUSED_SLOT(3)
  VESPARO_UNUSED_SLOT(4)
  VESPARO_UNUSED_SLOT(5)
  VESPARO_UNUSED_SLOT(6)
  VESPARO_UNUSED_SLOT(7)
  VESPARO_UNUSED_SLOT(8)
  VESPARO_UNUSED_SLOT(9)
  VESPARO_UNUSED_SLOT(10)
  VESPARO_UNUSED_SLOT(11)
  VESPARO_UNUSED_SLOT(12)
  VESPARO_UNUSED_SLOT(13)
  VESPARO_UNUSED_SLOT(14)
  VESPARO_UNUSED_SLOT(15)
  VESPARO_UNUSED_SLOT(16)
  VESPARO_UNUSED_SLOT(17)
  VESPARO_UNUSED_SLOT(18)
  VESPARO_UNUSED_SLOT(19)
  VESPARO_UNUSED_SLOT(20)
  VESPARO_UNUSED_SLOT(21)
  VESPARO_UNUSED_SLOT(22)
  VESPARO_UNUSED_SLOT(23)
  VESPARO_UNUSED_SLOT(24)
  VESPARO_UNUSED_SLOT(25)
  virtual HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                       IDirect3DVertexBuffer9** buffer,
                                                       HANDLE* sharedHandle) = 0;  // 26
  // These nine placeholders keep CreateOffscreenPlainSurface at slot 36.
  VESPARO_UNUSED_SLOT(27)
  VESPARO_UNUSED_SLOT(28)
  VESPARO_UNUSED_SLOT(29)
  VESPARO_UNUSED_SLOT(30)
  VESPARO_UNUSED_SLOT(31)
  VESPARO_UNUSED_SLOT(32)
  VESPARO_UNUSED_SLOT(33)
  VESPARO_UNUSED_SLOT(34)
  VESPARO_UNUSED_SLOT(35)
  virtual HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                                IDirect3DSurface9** surface,
                                                                HANDLE* sharedHandle) = 0;  // 36

 protected:
  ~IDirect3DDevice9() = default;
};
