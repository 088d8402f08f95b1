/*
 * Connects to the manager DLL during construction and then serves the host's calls from state kept
 * between them. Preparing a title and drawing a frame share the frame size, the surface scale and
 * the glyph boxes, so the size is set and the title prepared before frames are drawn. DrawEffect
 * picks a dispatch row by effect type, and that row both makes the effect object and draws with
 * it.
 */
#include "component/vesparo_object.h"

#include <new>

#include "component/effect_dispatch.h"
#include "text/title_measure.h"
#include "text/title_surface.h"

CVesparo::CVesparo(IUnknown* outer, HRESULT* result)
    : CUnknown(outer), m_managerLibrary(GetModuleHandleW(kComponentFileName)) {
  // Remains E_HANDLE when the DLL or its export could not be obtained, so the caller sees a
  // failure although the constructor itself runs to its end.
  HRESULT creation = E_HANDLE;
  if (m_managerLibrary.m_createInstance != nullptr)
    creation = m_managerLibrary.m_createInstance(CLSID_EffectManager, IID_IEffectManager,
                                                 reinterpret_cast<void**>(m_manager.Put()));
  if (FAILED(creation)) m_manager.Detach();  // a failed creation hands out nothing we may release

  if (m_manager) {
    // This local pointer gives up its reference when the block ends, which is why the cell needs
    // one of its own.
    ComPtr<IDirect3DDevice9> device;
    m_manager->GetDevice(device.Put());
    m_deviceCell.reset(new (std::nothrow) DeviceCell(device.Get()));
    if (m_deviceCell && device) device->AddRef();  // the cell's own reference
  }
  *result = creation;
}

HRESULT CVesparo::InnerQueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (SameGuid(riid, IID_IVesparo)) {
    IVesparo* vesparo = this;
    *out = vesparo;
    // Counts on the controlling unknown, because the caller's Release through IVesparo goes there
    // too. The IUnknown branch below hands out the inner unknown and so counts on the object
    // itself.
    vesparo->AddRef();
    return S_OK;
  }
  if (SameGuid(riid, IID_IUnknown)) {
    *out = InnerUnknown();
    InnerAddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CVesparo::SetFrameSize(INT32 width, INT32 height) {
  if (width == 0 || height == 0) return E_FAIL;
  static_cast<IVesparo*>(this)->Invalidate();
  m_frameWidth = width;
  m_frameHeight = height;
  return S_OK;
}

HRESULT CVesparo::PrepareTitle(const TitleTextSpec* spec, ITitleLayer* layer) {
  TitleSurfaceTarget target{m_manager.Get(), m_frameWidth, m_frameHeight, m_glyphBoxes, m_surfaceScale};
  return ::PrepareTitle(target, spec, layer);
}

HRESULT CVesparo::DrawEffect(INT64 time, INT64 duration, const EffectParams* params, IEffectRenderer* renderer) {
  // Duration minus one with the borrow of 64-bit arithmetic; only INT64_MIN wraps.
  const INT64 effectDuration = static_cast<INT64>(static_cast<std::uint64_t>(duration) - 1u);
  if (params == nullptr || renderer == nullptr) return E_FAIL;

  // The effect object lives across frames, so whatever it caches, such as the credit roll's line
  // list, is kept until the type changes. Even a switch between two types of one class, such as 4
  // and 5, starts with a new object.
  if (params->effectType != m_effectType) {
    m_effectType = params->effectType;
    m_effect.reset();
  }
  const DispatchRow& row = SelectDispatchRow(m_effectType);
  if (!m_effect) {
    m_effect = row.make(EffectConstruction{m_frameWidth, m_frameHeight, m_surfaceScale});
    // The type stays stored, so the next frame tries again to make its object.
    if (!m_effect) return E_OUTOFMEMORY;
  }
  // The plate's fade bounds are the same constants for every type; the text's bounds come from the
  // selected row.
  const DrawArguments arguments = {.deviceCell = m_deviceCell.get(),
                                   .currentTime = time,
                                   .duration = effectDuration,
                                   .plateFadeInEnd = kPlateFadeInEnd,
                                   .plateFadeOutStart = kPlateFadeOutStart,
                                   .renderer = renderer,
                                   .params = params,
                                   .glyphBoxes = &m_glyphBoxes,
                                   .textFadeInEnd = row.textFadeInEnd,
                                   .textFadeOutStart = row.textFadeOutStart};
  return row.draw(*m_effect, arguments);
}

HRESULT CVesparo::Invalidate() { return S_OK; }

HRESULT CVesparo::MeasureTitle(const TitleTextSpec* spec, INT32* width, INT32* height) {
  return ::MeasureTitle(spec, width, height);
}

// A non-null return can still come with a failure in *result, left by the constructor;
// CreateFromFactoryTable then deletes the object.
CUnknown* NewVesparo(IUnknown* outerUnknown, HRESULT* result) {
  auto* object = new (std::nothrow) CVesparo(outerUnknown, result);
  if (object == nullptr) *result = E_OUTOFMEMORY;
  return object;
}
