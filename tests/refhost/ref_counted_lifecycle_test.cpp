// The one reference-counting lifecycle of every host-side COM object (the reference host's and the
// test doubles'): one reference at birth, AddRef and Release in pairs, QueryInterface for IUnknown
// and the object's own interface only, and destruction at the last Release.
#include <gtest/gtest.h>

#include "host/com_ptr.h"
#include "host/quad_buffer.h"
#include "host/vesparo.h"
#include "refhost/effect_manager.h"
#include "refhost/live_objects.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "tests/doubles/recording_layer.h"
#include "tests/doubles/recording_renderer.h"
#include "tests/doubles/test_device.h"
#include "tests/doubles/test_manager.h"

namespace {

using vesparo::test_doubles::TestDevice;

// Each case makes one object with one reference (Make), names the interface it answers besides
// IUnknown (null: none) and counts the live objects of its kind where the kind is counted (Live:
// -1 where it is not; the sanitizer lanes then find an object that is never freed).
struct SoftwareDeviceCase {
  IUnknown* Make() { return vesparo::refhost::SoftwareDevice::Create(); }
  const IID* own = nullptr;
  // The count is shared by the reference host's counted objects, so the tests compare it with an
  // earlier reading and not with zero.
  long Live() const { return vesparo::refhost::LiveObjects().load(); }
};

struct SoftwareVertexBufferCase {
  // The device is built with the fixture, before a test reads Live, so it is already in the first
  // reading and a later rise comes from the buffer. As a member it also outlives the buffer under
  // test.
  ComPtr<vesparo::refhost::SoftwareDevice> device =
      ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  IUnknown* Make() {
    // The HRESULT is ignored: a pointer still null after the call fails the test's own null check.
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(4 * sizeof(TitleVertex), 0, kTitleVertexFvf, D3DPOOL_DEFAULT, &buffer, nullptr);
    return buffer;
  }
  const IID* own = nullptr;
  long Live() const { return vesparo::refhost::LiveObjects().load(); }
};

struct SoftwareSurfaceCase {
  // Held for the whole test for the same reason as the vertex buffer's device: it belongs to the
  // baseline count, not to the change being measured.
  ComPtr<vesparo::refhost::SoftwareDevice> device =
      ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  IUnknown* Make() {
    IDirect3DSurface9* surface = nullptr;
    device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &surface, nullptr);
    return surface;
  }
  const IID* own = nullptr;
  long Live() const { return vesparo::refhost::LiveObjects().load(); }
};

struct EffectManagerCase {
  IUnknown* Make() { return vesparo::refhost::EffectManager::Create(); }
  const IID* own = &IID_IEffectManager;
  long Live() const { return vesparo::refhost::LiveObjects().load(); }
};

struct SoftwareRendererCase {
  IUnknown* Make() { return vesparo::refhost::SoftwareRenderer::Create(16, 9); }
  const IID* own = nullptr;
  // A negative count makes TheLastReleaseDestroysTheObject skip its comparisons of live objects;
  // the reference counts are still checked.
  long Live() const { return -1; }
};

struct TitleLayerCase {
  IUnknown* Make() { return vesparo::refhost::TitleLayer::Create(); }
  const IID* own = &vesparo::refhost::IID_ITitleLayer;
  long Live() const { return -1; }
};

struct RecordingRendererCase {
  IUnknown* Make() { return new vesparo::test_doubles::RecordingRenderer(); }
  const IID* own = nullptr;
  long Live() const { return -1; }
};

struct RecordingLayerCase {
  IUnknown* Make() { return new vesparo::test_doubles::RecordingLayer(); }
  const IID* own = nullptr;
  long Live() const { return -1; }
};

struct TestDeviceCase {
  IUnknown* Make() { return new TestDevice(); }
  const IID* own = nullptr;
  long Live() const { return -1; }
};

struct TestVertexBufferCase {
  ComPtr<TestDevice> device = ComPtr<TestDevice>::Adopt(new TestDevice());
  IUnknown* Make() {
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(4 * sizeof(ColorVertex), 0, kColorVertexFvf, D3DPOOL_DEFAULT, &buffer, nullptr);
    return buffer;
  }
  const IID* own = nullptr;
  // This counter belongs to the case's own device, so buffers made by other tests do not enter it.
  long Live() const { return device->counters.liveBuffers; }
};

struct TestSurfaceCase {
  ComPtr<TestDevice> device = ComPtr<TestDevice>::Adopt(new TestDevice());
  IUnknown* Make() {
    IDirect3DSurface9* surface = nullptr;
    device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &surface, nullptr);
    // While the device keeps its own reference, the surface would not start at one: the first
    // AddRef would answer 3 and the test's last Release would not reach 0.
    device->ForgetLastSurface();  // the double's own hold on it, for the tests that read it back
    return surface;
  }
  const IID* own = nullptr;
  long Live() const { return device->counters.liveSurfaces; }
};

struct TestManagerCase {
  IUnknown* Make() { return new vesparo::test_doubles::TestManager(nullptr); }
  const IID* own = &IID_IEffectManager;
  long Live() const { return -1; }
};

// Googletest builds a new fixture for each test, so each starts with its own subject and, where
// the case has one, its own device. The subject is destroyed after the test body's locals, so a
// ComPtr in the body lets go of its object while the device still lives.
template <class Case>
class RefCountedLifecycle : public ::testing::Test {
 protected:
  Case subject;
};

using Implementers =
    ::testing::Types<SoftwareDeviceCase, SoftwareVertexBufferCase, SoftwareSurfaceCase, EffectManagerCase,
                     SoftwareRendererCase, TitleLayerCase, RecordingRendererCase, RecordingLayerCase, TestDeviceCase,
                     TestVertexBufferCase, TestSurfaceCase, TestManagerCase>;
// Each TYPED_TEST below runs once per listed case: 12 cases and 3 tests give 36 runs. A new COM
// class joins by adding a case struct with Make, own and Live to the list.
TYPED_TEST_SUITE(RefCountedLifecycle, Implementers);

// The object is held by a raw pointer because the test gives up the birth reference itself: 1, up
// to 2 and 3, then down to 2, 1 and 0. After the Release that answers 0 the pointer must not be
// used.
TYPED_TEST(RefCountedLifecycle, StartsWithOneReferenceAndCountsInPairs) {
  IUnknown* object = this->subject.Make();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
}

TYPED_TEST(RefCountedLifecycle, AnswersIUnknownAndItsOwnInterfaceOnly) {
  // Adopt takes over the birth reference without adding one, so the count is 1 here and each
  // successful query raises it to 2. Get in the comparisons below does not change the count.
  auto object = ComPtr<IUnknown>::Adopt(this->subject.Make());
  ASSERT_TRUE(object);
  void* answered = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IUnknown, &answered), S_OK);
  // The answer must be the very same pointer, not merely some interface of the object.
  EXPECT_EQ(answered, object.Get());
  EXPECT_EQ(object->Release(), 1u);  // the reference the answer took
  if (this->subject.own != nullptr) {
    answered = nullptr;
    ASSERT_EQ(object->QueryInterface(*this->subject.own, &answered), S_OK);
    EXPECT_EQ(answered, object.Get());
    EXPECT_EQ(object->Release(), 1u);
  }
  // A non-null value is put in first, so that finding null afterwards proves the failed query
  // cleared the output and did not just leave it alone.
  answered = &answered;
  EXPECT_EQ(object->QueryInterface(IID_IVesparo, &answered), E_NOINTERFACE);
  EXPECT_EQ(answered, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // The count can only be read through what AddRef and Release return: 2 here means that just the
  // adopted reference was left. The Release after it restores that, and the ComPtr drops the last
  // one at the end of the test.
  EXPECT_EQ(object->AddRef(), 2u);  // no failed query took a reference
  object->Release();
}

TYPED_TEST(RefCountedLifecycle, TheLastReleaseDestroysTheObject) {
  // Read before Make, so that the object is not in the baseline. A case without a counter gives
  // -1, which turns both comparisons off.
  const long before = this->subject.Live();
  IUnknown* object = this->subject.Make();
  ASSERT_NE(object, nullptr);
  object->AddRef();
  object->Release();
  const bool counted = before >= 0;
  if (counted) {
    // Any rise is accepted, since making an object may add more than one to the count; after the
    // last Release the count must be back at exactly the earlier reading, so nothing made along
    // with the object may stay behind.
    EXPECT_GT(this->subject.Live(), before);
  }
  EXPECT_EQ(object->Release(), 0u);
  if (counted) {
    EXPECT_EQ(this->subject.Live(), before);
  }
}

}  // namespace
