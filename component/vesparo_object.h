// CVesparo: the component's single object. It owns the connection to the manager DLL, the manager
// object, the device cell, the output frame size, the prepared title's scale and glyph boxes, and the
// current effect object.
#pragma once

#include <memory>

#include "component/com_object.h"
#include "component/manager_library.h"
#include "framework/base_title.h"
#include "host/vesparo.h"
#include "host/glyph_box.h"

class CVesparo final : public CUnknown, public IVesparo {
 public:
  // Stores the outcome of connecting to the manager in *result; the object is complete either way.
  CVesparo(IUnknown* outer, HRESULT* result);
  ~CVesparo() override;

  // IUnknown of IVesparo: forwarded to the controlling unknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override { return Outer()->QueryInterface(riid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return Outer()->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return Outer()->Release(); }

  HRESULT STDMETHODCALLTYPE InnerQueryInterface(REFIID riid, void** out) override;

  HRESULT STDMETHODCALLTYPE SetFrameSize(INT32 width, INT32 height) override;
  HRESULT STDMETHODCALLTYPE PrepareTitle(const TitleTextSpec* spec, ITitleLayer* layer) override;
  HRESULT STDMETHODCALLTYPE DrawEffect(INT64 time, INT64 duration, const EffectParams* params,
                                       IEffectRenderer* renderer) override;
  HRESULT STDMETHODCALLTYPE Invalidate() override;
  HRESULT STDMETHODCALLTYPE MeasureTitle(const TitleTextSpec* spec, INT32* width, INT32* height) override;

 private:
  ManagerLibrary m_managerLibrary;
  IEffectManager* m_manager = nullptr;  // one reference held
  DeviceCell* m_deviceCell = nullptr;   // the cell holds one device reference, or null
  INT32 m_frameWidth = 640;
  INT32 m_frameHeight = 360;
  INT32 m_effectType = -1;
  std::unique_ptr<CBaseTitle> m_effect;
  GlyphBoxList m_glyphBoxes;
  float m_surfaceScale = 2.0f;
};

// The create routine of the factory table: a new object with no reference taken, or null with
// *result set to E_OUTOFMEMORY.
CUnknown* NewVesparo(IUnknown* outerUnknown, HRESULT* result);
