// The host's three interfaces that the component calls: the manager in the sibling manager DLL,
// the renderer passed to every frame, and the layer passed to every title preparation.
#pragma once

#include "host/d3d9_subset.h"
#include "host/d3dx_matrix.h"
#include "host/quad_buffer.h"

// {8697944E-C917-4CC0-B641-557902400180}
inline constexpr CLSID CLSID_EffectManager = {
    0x8697944E, 0xC917, 0x4CC0, {0xB6, 0x41, 0x55, 0x79, 0x02, 0x40, 0x01, 0x80}};
// {20D103CF-0D61-495B-973D-E7ED52D54357}
inline constexpr IID IID_IEffectManager = {
    0x20D103CF, 0x0D61, 0x495B, {0x97, 0x3D, 0xE7, 0xED, 0x52, 0xD5, 0x43, 0x57}};

// The signature of both DLLs' only export.
using DllCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID clsid, REFIID iid, void** out);

class IEffectManager : public IUnknown {
 public:
  VESPARO_UNUSED_SLOT(3)
  VESPARO_UNUSED_SLOT(4)
  // *device: the host's device with one reference for the caller, or left null.
  virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;  // 5

 protected:
  ~IEffectManager() = default;
};

class IEffectRenderer : public IUnknown {
 public:
  VESPARO_UNUSED_SLOT(3)
  VESPARO_UNUSED_SLOT(4)
  VESPARO_UNUSED_SLOT(5)
  VESPARO_UNUSED_SLOT(6)
  virtual HRESULT STDMETHODCALLTYPE GetTitleSize(UINT* width, UINT* height) = 0;  // 7
  VESPARO_UNUSED_SLOT(8)
  VESPARO_UNUSED_SLOT(9)
  VESPARO_UNUSED_SLOT(10)
  VESPARO_UNUSED_SLOT(11)
  virtual HRESULT STDMETHODCALLTYPE GetTitleRegion(INT32 region[4]) = 0;  // 12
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
  virtual HRESULT STDMETHODCALLTYPE BeginTitleFrame() = 0;  // 23
  VESPARO_UNUSED_SLOT(24)
  virtual HRESULT STDMETHODCALLTYPE SetWorldTransform(const D3DXMATRIX* world, DWORD flags) = 0;  // 25
  VESPARO_UNUSED_SLOT(26)
  VESPARO_UNUSED_SLOT(27)
  VESPARO_UNUSED_SLOT(28)
  VESPARO_UNUSED_SLOT(29)
  virtual HRESULT STDMETHODCALLTYPE BeginTitleQuads() = 0;  // 30
  VESPARO_UNUSED_SLOT(31)
  // Takes over quad->vertexBuffer's reference.
  virtual HRESULT STDMETHODCALLTYPE DrawQuadBuffer(QuadBuffer* quad) = 0;  // 32
  VESPARO_UNUSED_SLOT(33)
  VESPARO_UNUSED_SLOT(34)
  VESPARO_UNUSED_SLOT(35)
  VESPARO_UNUSED_SLOT(36)
  VESPARO_UNUSED_SLOT(37)
  VESPARO_UNUSED_SLOT(38)
  VESPARO_UNUSED_SLOT(39)
  virtual HRESULT STDMETHODCALLTYPE GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                                      float* halfWidth, float* halfHeight) = 0;  // 40

 protected:
  ~IEffectRenderer() = default;
};

class ITitleLayer : public IUnknown {
 public:
  // The layer keeps the surface with a reference of its own.
  virtual HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                                    DWORD value) = 0;  // 3
  VESPARO_UNUSED_SLOT(4)
  VESPARO_UNUSED_SLOT(5)
  VESPARO_UNUSED_SLOT(6)
  VESPARO_UNUSED_SLOT(7)
  VESPARO_UNUSED_SLOT(8)
  virtual HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32 x, INT32 y) = 0;  // 9
  VESPARO_UNUSED_SLOT(10)
  virtual HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32 region[4]) = 0;  // 11

 protected:
  ~ITitleLayer() = default;
};
