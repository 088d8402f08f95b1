// CVesparo: the component's single object. It owns the connection to the manager DLL, the manager
// object, the device cell, the output frame size, the prepared title's scale and glyph boxes, and the
// current effect object.
#pragma once

#include <memory>

#include "component/com_object.h"
#include "component/device_cell_holder.h"
#include "component/manager_library.h"
#include "framework/base_title.h"
#include "host/com_ptr.h"
#include "host/effect_codes.h"
#include "host/glyph_box.h"
#include "host/vesparo.h"

class CVesparo final : public CUnknown, public IVesparo {
 public:
  // Stores the outcome of connecting to the manager in *result; the object is complete either way.
  CVesparo(IUnknown* outer, HRESULT* result);

  // IUnknown of IVesparo: forwarded to the controlling unknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return Outer()->QueryInterface(riid, out);
  }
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
  // Declared in the order that releases them in reverse: the effect object first, then the device
  // (with its cell), the manager object, the glyph boxes, and last the manager DLL that implements
  // the manager and the device.
  ManagerLibrary m_managerLibrary;
  GlyphBoxList m_glyphBoxes;
  ComPtr<IEffectManager> m_manager;
  DeviceCellHolder m_deviceCell;  // null when there is no manager or no cell could be allocated
  INT32 m_frameWidth = 640;
  INT32 m_frameHeight = 360;
  float m_surfaceScale = 2.0f;
  INT32 m_effectType = effect_type::kNone;
  std::unique_ptr<CBaseTitle> m_effect;
};

// The create routine of the factory table: a new object with no reference taken, or null with
// *result set to E_OUTOFMEMORY.
CUnknown* NewVesparo(IUnknown* outerUnknown, HRESULT* result);
