// The reference counting that every COM object of the hosts and test doubles shares: an atomic
// count, QueryInterface for IUnknown and the object's own interface, deletion at zero.
#pragma once

#include <atomic>

#include "host/win32_types.h"

template <class Interface>
class RefCounted : public Interface {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!SameGuid(riid, IID_IUnknown) && !SameGuid(riid, InterfaceId())) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refCount; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_refCount;
    if (left == 0) delete this;
    return left;
  }

  ULONG RefCount() const { return m_refCount.load(); }

 protected:
  virtual ~RefCounted() = default;
  // The identifier of Interface that QueryInterface also answers; IUnknown's unless overridden.
  virtual const IID& InterfaceId() const { return IID_IUnknown; }

 private:
  std::atomic<ULONG> m_refCount{1};
};
