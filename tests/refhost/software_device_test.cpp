/*
 * Checks what the software device promises to code that creates and locks its resources. Surface
 * requests go through a table of accepted and refused sizes and formats, and later tests follow
 * one surface or buffer through lock, write and unlock, with calls out of turn refused. Another
 * test releases a filled surface before making the next, to see whether old contents show through.
 * The last one counts the references on the device that the effect manager hands out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/com_ptr.h"
#include "refhost/effect_manager.h"
#include "refhost/software_device.h"

namespace {

using vesparo::refhost::SoftwareDevice;

struct SurfaceRequest {
  const char* name;
  UINT width, height;
  D3DFORMAT format;
  bool accepted;
};

class SoftwareDeviceSurfaces : public ::testing::TestWithParam<SurfaceRequest> {};

TEST_P(SoftwareDeviceSurfaces, RefusesWhatItCannotMake) {
  const SurfaceRequest& r = GetParam();
  auto device = ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create());
  ComPtr<IDirect3DSurface9> surface;
  const HRESULT hr =
      device->CreateOffscreenPlainSurface(r.width, r.height, r.format, D3DPOOL_DEFAULT, surface.Put(), nullptr);
  EXPECT_EQ(SUCCEEDED(hr), r.accepted);
  // A refused request must also leave the out pointer null, so the result code and the pointer
  // have to agree.
  EXPECT_EQ(static_cast<bool>(surface), r.accepted);
}

// A width of 0xFFFFFFFF is what -1 becomes as a UINT. Times four bytes it no longer fits in 32
// bits, so such a width has to be refused before a row size is worked out from it.
INSTANTIATE_TEST_SUITE_P(Sizes, SoftwareDeviceSurfaces,
                         ::testing::Values(SurfaceRequest{"HighDefinition", 1280, 720, D3DFMT_A8R8G8B8, true},
                                           SurfaceRequest{"OnePixel", 1, 1, D3DFMT_A8R8G8B8, true},
                                           SurfaceRequest{"ZeroWidth", 0, 720, D3DFMT_A8R8G8B8, false},
                                           SurfaceRequest{"ZeroHeight", 1280, 0, D3DFMT_A8R8G8B8, false},
                                           SurfaceRequest{"NegativeWidth", 0xFFFFFFFFu, 2, D3DFMT_A8R8G8B8, false},
                                           SurfaceRequest{"TooWide", 16385, 16, D3DFMT_A8R8G8B8, false},
                                           SurfaceRequest{"OtherFormat", 64, 64, 22, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Three pixels need 12 bytes, but the pitch must be a multiple of 64, so rows have to be stepped
// by the pitch and not by the width.
TEST(SoftwareDevice, SurfaceRowsAreReachedThroughTheirPitch) {
  auto device = ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create());
  ComPtr<IDirect3DSurface9> surface;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(3, 2, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr), S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_DISCARD), S_OK);
  EXPECT_GE(locked.Pitch, 12);
  EXPECT_EQ(locked.Pitch % 64, 0);
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  // Uses the pointer and pitch of the first lock, so the refused second lock must have left them
  // alone. The write covers both rows with their padding, all of which must be writable.
  std::memset(locked.pBits, 0xFF, static_cast<std::size_t>(locked.Pitch) * 2);
  EXPECT_EQ(surface->UnlockRect(), S_OK);
  EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
}

// A surface made on the pages of one released before reads as zero however it is reached, unless
// its first lock discards the whole surface; what that caller writes then stays.
TEST(SoftwareDevice, ASurfaceOnReleasedPagesReadsAsZeroUnlessItsContentsAreDiscarded) {
  constexpr UINT kWidth = 1024, kHeight = 512;  // 2 MB: pages of their own
  struct Access {
    const char* name;
    bool rect;
    DWORD flags;
    // Whether the surface must read as zero afterwards; where it is false, the test writes the
    // surface itself.
    bool zero;
  };
  const Access accesses[] = {{"plain lock", false, 0, true},
                             {"discard lock of a rectangle", true, D3DLOCK_DISCARD, true},
                             {"plain lock of a rectangle", true, 0, true},
                             {"discard lock of the whole surface", false, D3DLOCK_DISCARD, false}};
  auto device = ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create());
  // Leaves a released surface full of the given value: the only reference is dropped when the
  // lambda returns, so its pages are free for the next surface. A failed ASSERT in here leaves the
  // lambda, not the test.
  const auto fill = [&](std::uint8_t value) {
    ComPtr<IDirect3DSurface9> old;
    ASSERT_EQ(
        device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, old.Put(), nullptr),
        S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(old->LockRect(&locked, nullptr, 0), S_OK);
    std::memset(locked.pBits, value, static_cast<std::size_t>(locked.Pitch) * kHeight);
    ASSERT_EQ(old->UnlockRect(), S_OK);
  };
  for (const Access& access : accesses) {
    // Repeated in every round because the round before released pages holding 0 or 0x11. 0xAB
    // differs from both expected values, so leftovers are told apart.
    fill(0xAB);
    ComPtr<IDirect3DSurface9> surface;
    ASSERT_EQ(
        device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr),
        S_OK);
    // Covers 8 by 2 pixels. Discarding only these says nothing about the rest of the surface,
    // which must still read as zero.
    const RECT rect{8, 4, 16, 6};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, access.rect ? &rect : nullptr, access.flags), S_OK) << access.name;
    // Only the row that locks the whole surface gets here, so the pointer is the surface's start
    // and the full size fits behind it.
    if (!access.zero) std::memset(locked.pBits, 0x11, static_cast<std::size_t>(locked.Pitch) * kHeight);
    ASSERT_EQ(surface->UnlockRect(), S_OK);
    // A second, plain lock reads everything back; it must not clear what was written under the
    // discard lock.
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
    const std::uint8_t expected = access.zero ? 0 : 0x11;
    const std::size_t size = static_cast<std::size_t>(locked.Pitch) * kHeight;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < size; ++i) wrong += bytes[i] != expected ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << access.name;
    ASSERT_EQ(surface->UnlockRect(), S_OK);
  }
}

TEST(SoftwareDevice, VertexBuffersLockWithinTheirLength) {
  auto device = ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create());
  ComPtr<IDirect3DVertexBuffer9> buffer;
  ASSERT_EQ(device->CreateVertexBuffer(96, 0, 0x142, D3DPOOL_DEFAULT, buffer.Put(), nullptr), S_OK);
  void* data = nullptr;
  // Both refused ranges end at byte 97, one past the 96: first by length alone, then by offset
  // plus length, 90 + 7. The exact fit after them succeeds, so neither refusal left the buffer
  // locked.
  EXPECT_EQ(buffer->Lock(0, 97, &data, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer->Lock(90, 7, &data, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(buffer->Lock(0, 96, &data, 0), S_OK);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(buffer->Unlock(), S_OK);
  ComPtr<IDirect3DVertexBuffer9> none;
  EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0x142, D3DPOOL_DEFAULT, none.Put(), nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateVertexBuffer(0x7FFFFFFF, 0, 0x142, D3DPOOL_DEFAULT, none.Put(), nullptr), D3DERR_INVALIDCALL);
  EXPECT_FALSE(none);
  // The two refused buffers must not be counted; only the first is alive, and dropping its one
  // reference brings the count to zero.
  EXPECT_EQ(device->LiveResources(), 1);
  buffer.Reset();
  EXPECT_EQ(device->LiveResources(), 0);
}

TEST(ReferenceManager, HandsOutItsDeviceWithAReferenceForTheCaller) {
  auto manager = ComPtr<vesparo::refhost::EffectManager>::Adopt(vesparo::refhost::EffectManager::Create());
  ComPtr<IDirect3DDevice9> first, second;
  ASSERT_EQ(manager->GetDevice(first.Put()), S_OK);
  ASSERT_EQ(manager->GetDevice(second.Put()), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  // One reference is the manager's and one belongs to each of the two pointers, so Device() itself
  // adds none.
  EXPECT_EQ(manager->Device()->RefCount(), 3u);
  void* out = nullptr;
  EXPECT_EQ(manager->QueryInterface(IID_IEffectManager, &out), S_OK);
  // The raw pointer has no owner to release it, so the reference from QueryInterface is given back
  // by hand.
  static_cast<IEffectManager*>(out)->Release();
}

}  // namespace
