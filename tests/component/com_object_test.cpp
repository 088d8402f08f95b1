// The object model's lifecycle, on a minimal object built like the component's.
#include <gtest/gtest.h>

#include "component/com_object.h"
#include "host/vesparo.h"

namespace {

// {11111111-2222-3333-4444-555555555555}
constexpr IID kIID_Probe = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class IProbe : public IUnknown {
 public:
  virtual int STDMETHODCALLTYPE Value() = 0;

 protected:
  // Protected and non-virtual, so deleting through an IProbe pointer does not compile; a holder
  // can only end the object by releasing it.
  ~IProbe() = default;
};

// Keeps two sets of IUnknown methods apart: the public three pass to Outer(), while
// InnerQueryInterface answers for the object itself.
class CProbe final : public CUnknown, public IProbe {
 public:
  CProbe(IUnknown* outer, bool* destroyed) : CUnknown(outer), m_destroyed(destroyed) {}
  // Writes through the caller's pointer, so the flag must outlive the object.
  ~CProbe() override { *m_destroyed = true; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return Outer()->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Outer()->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return Outer()->Release(); }
  int STDMETHODCALLTYPE Value() override { return 42; }
  HRESULT STDMETHODCALLTYPE InnerQueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (SameGuid(riid, kIID_Probe)) {
      IProbe* probe = this;
      *out = probe;
      // The reference goes through the public AddRef, so it is counted by whatever Outer() is; the
      // IUnknown branch below counts on the object itself, because the pointer it hands out is the
      // inner unknown.
      probe->AddRef();
      return S_OK;
    }
    if (SameGuid(riid, IID_IUnknown)) {
      *out = InnerUnknown();
      InnerAddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }

 private:
  bool* m_destroyed;
};

TEST(ComObject, LiveObjectCountFollowsConstructionAndDestruction) {
  const LONG before = LiveObjectCount();
  bool destroyed = false;
  auto* probe = new CProbe(nullptr, &destroyed);
  EXPECT_EQ(LiveObjectCount(), before + 1);
  // A new object holds no reference yet: this call takes the count from 0 to 1, and the release
  // back to 0 destroys it.
  probe->InnerAddRef();
  EXPECT_EQ(probe->InnerRelease(), 0u);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST(ComObject, ReleaseReportsTheCountButNeverZeroUntilTheLast) {
  bool destroyed = false;
  auto* probe = new CProbe(nullptr, &destroyed);
  EXPECT_EQ(probe->InnerAddRef(), 1u);
  EXPECT_EQ(probe->InnerAddRef(), 2u);
  EXPECT_EQ(probe->InnerAddRef(), 3u);
  EXPECT_EQ(probe->InnerRelease(), 2u);
  EXPECT_EQ(probe->InnerRelease(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(probe->InnerRelease(), 0u);
  EXPECT_TRUE(destroyed);
}

TEST(ComObject, PublicInterfaceForwardsToTheInnerUnknown) {
  bool destroyed = false;
  auto* object = new CProbe(nullptr, &destroyed);
  IProbe* probe = nullptr;
  ASSERT_EQ(object->InnerQueryInterface(kIID_Probe, reinterpret_cast<void**>(&probe)), S_OK);
  EXPECT_EQ(probe->Value(), 42);
  EXPECT_EQ(probe->AddRef(), 2u);

  IUnknown* unknownA = nullptr;
  IUnknown* unknownB = nullptr;
  ASSERT_EQ(probe->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknownA)), S_OK);
  ASSERT_EQ(unknownA->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknownB)), S_OK);
  EXPECT_EQ(unknownA, unknownB);
  EXPECT_EQ(unknownA, object->InnerUnknown());

  // Starts non-null, so the null found after the refused query must have been written by it.
  void* none = &destroyed;
  EXPECT_EQ(unknownA->QueryInterface(IID_IVesparo, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // Four references are out here: one from the first query, one from AddRef and one for each
  // unknown. Three releases leave one, so the object must still live.
  unknownB->Release();
  unknownA->Release();
  probe->Release();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(probe->Release(), 0u);
  EXPECT_TRUE(destroyed);
}

// An aggregated object forwards its public IUnknown to the outer unknown but counts on its own.
TEST(ComObject, AggregatedObjectDelegatesToItsOuterUnknown) {
  // Only tallies calls: it destroys nothing and refuses every query, so it can sit on the stack.
  struct Outer final : IUnknown {
    int queries = 0, addRefs = 0, releases = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return ++queries, E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++addRefs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(++releases); }
  } outer;
  bool destroyed = false;
  auto* object = new CProbe(&outer, &destroyed);
  IProbe* probe = object;
  void* out = nullptr;
  probe->AddRef();
  probe->Release();
  probe->QueryInterface(kIID_Probe, &out);
  EXPECT_EQ(outer.addRefs, 1);
  EXPECT_EQ(outer.releases, 1);
  EXPECT_EQ(outer.queries, 1);
  // The three public calls above went to outer and left the object's own count at 0, so this pair
  // goes 0, 1, 0 and destroys it.
  object->InnerAddRef();
  object->InnerRelease();
  EXPECT_TRUE(destroyed);
}

}  // namespace
