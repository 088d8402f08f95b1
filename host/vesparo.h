// The component's public contract: its class and interface identifiers and IVesparo.
// A host obtains the object from the DLL's only export, DllCreateInstance.
#pragma once

#include "host/effect_params.h"
#include "host/host_interfaces.h"
#include "host/title_text_spec.h"

// {A177F6A2-22DE-4DFA-9AD1-DA28AEC80E00}
inline constexpr CLSID CLSID_Vesparo = {0xA177F6A2, 0x22DE, 0x4DFA, {0x9A, 0xD1, 0xDA, 0x28, 0xAE, 0xC8, 0x0E, 0x00}};
// {DA339721-2557-43AA-89F6-09FA30051396}
inline constexpr IID IID_IVesparo = {0xDA339721, 0x2557, 0x43AA, {0x89, 0xF6, 0x09, 0xFA, 0x30, 0x05, 0x13, 0x96}};

class IVesparo : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE SetFrameSize(INT32 width, INT32 height) = 0;                      // 3
  virtual HRESULT STDMETHODCALLTYPE PrepareTitle(const TitleTextSpec* spec, ITitleLayer* layer) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE DrawEffect(INT64 time, INT64 duration, const EffectParams* params,
                                               IEffectRenderer* renderer) = 0;                                 // 5
  virtual HRESULT STDMETHODCALLTYPE Invalidate() = 0;                                                          // 6
  virtual HRESULT STDMETHODCALLTYPE MeasureTitle(const TitleTextSpec* spec, INT32* width, INT32* height) = 0;  // 7

 protected:
  ~IVesparo() = default;
};
