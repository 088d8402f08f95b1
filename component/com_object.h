// The small COM object model the component is built on. An object's own (inner) reference count and
// interface lookup are kept apart from the IUnknown methods of its public interfaces, which forward
// to a controlling outer unknown; without aggregation the object controls itself.
#pragma once

#include "platform/win32_kernel.h"

// The inner operations: the shape of IUnknown's three methods, but they never delegate.
class INonDelegatingUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE InnerQueryInterface(REFIID riid, void** out) = 0;
  virtual ULONG STDMETHODCALLTYPE InnerAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE InnerRelease() = 0;

 protected:
  ~INonDelegatingUnknown() = default;
};

// Counts the module's live objects; destruction always goes through its virtual destructor.
class CBaseObject {
 public:
  CBaseObject();
  virtual ~CBaseObject();
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;
};

// The number of objects of this module that are alive. Nothing outside the tests reads it.
LONG LiveObjectCount();

class CUnknown : public INonDelegatingUnknown, public CBaseObject {
 public:
  // A null outer unknown makes the object its own controlling unknown.
  explicit CUnknown(IUnknown* outer);

  ULONG STDMETHODCALLTYPE InnerAddRef() override;
  ULONG STDMETHODCALLTYPE InnerRelease() override;

  IUnknown* Outer() const { return m_outer; }
  // The inner operations as an IUnknown: what a query for IID_IUnknown hands out.
  IUnknown* InnerUnknown() { return &m_innerUnknown; }

 private:
  // A genuine IUnknown whose three slots are the inner operations, so the inner unknown can be
  // handed out and called as an IUnknown without reinterpreting another interface's vtable.
  class InnerUnknownView final : public IUnknown {
   public:
    explicit InnerUnknownView(CUnknown* owner) : m_owner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
      return m_owner->InnerQueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_owner->InnerAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_owner->InnerRelease(); }

   private:
    CUnknown* m_owner;
  };

  LONG volatile m_refCount = 0;
  IUnknown* m_outer;
  InnerUnknownView m_innerUnknown{this};
};
