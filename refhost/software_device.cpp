/*
 * Implements the device and the two resources it creates, vertex buffers and surfaces, in ordinary
 * memory. The device hands each resource a shared counter, and each surface also the shared page
 * keeper, so a resource can outlive its device. A surface's pages go to the keeper on destruction
 * and may come back in a later surface, still holding old pixels. The m_reused flag tracks that
 * state until the pixels are zeroed or discarded.
 */
#include "refhost/software_device.h"

#include <cstring>
#include <new>

namespace vesparo::refhost {

namespace {
// Rows start on 64-byte boundaries, so a surface's pitch is generally more than width × 4.
constexpr UINT kPitchAlignment = 64;
}  // namespace

HRESULT SoftwareVertexBuffer::Create(UINT length, DWORD fvf, std::shared_ptr<ResourceCounter> counter,
                                     IDirect3DVertexBuffer9** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (length == 0 || length > kMaxLength) return D3DERR_INVALIDCALL;
  // The trailing parentheses zero the bytes, so a new buffer never exposes old memory.
  std::unique_ptr<std::byte[]> data(new (std::nothrow) std::byte[length]());
  if (!data) return E_OUTOFMEMORY;
  auto* buffer = new (std::nothrow) SoftwareVertexBuffer(length, fvf, std::move(data), std::move(counter));
  if (buffer == nullptr) return E_OUTOFMEMORY;
  *out = buffer;
  return S_OK;
}

SoftwareVertexBuffer::SoftwareVertexBuffer(UINT length, DWORD fvf, std::unique_ptr<std::byte[]> data,
                                           std::shared_ptr<ResourceCounter> counter)
    : m_length(length), m_fvf(fvf), m_data(std::move(data)), m_counter(std::move(counter)) {
  // Counted here and not in Create, so a failed creation leaves the count alone and the
  // destructor's decrement always has its match.
  ++m_counter->live;
}

SoftwareVertexBuffer::~SoftwareVertexBuffer() { --m_counter->live; }

HRESULT SoftwareVertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD) {
  if (data == nullptr) return D3DERR_INVALIDCALL;
  *data = nullptr;
  // A size of 0 locks from the offset to the end, as Direct3D does.
  if (m_locked || offsetToLock > m_length || sizeToLock > m_length - offsetToLock) return D3DERR_INVALIDCALL;
  // One lock at a time: another Lock fails until Unlock clears this. The offset was checked before
  // the subtraction above, so that cannot wrap; with length 100 and offset 90, a size of 20
  // exceeds the 10 left and is refused.
  m_locked = true;
  *data = m_data.get() + offsetToLock;
  return S_OK;
}

HRESULT SoftwareVertexBuffer::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return S_OK;
}

HRESULT SoftwareSurface::Create(UINT width, UINT height, std::shared_ptr<ResourceCounter> counter,
                                std::shared_ptr<ReleasedPages> pages, IDirect3DSurface9** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return D3DERR_INVALIDCALL;
  // Rounds the row up to the alignment: 100 pixels take 400 bytes and get a pitch of 448. The
  // kMaxSide check above keeps this sum well inside UINT.
  const UINT pitch = (width * 4 + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
  const std::size_t bytes = static_cast<std::size_t>(pitch) * height;
  // A released surface's pages of the same size (see released_pages.h), else pages zeroed by the
  // system, not by a fill of ours (see zeroed_memory.h).
  ZeroedBytes bits = pages != nullptr ? pages->Take(bytes) : ZeroedBytes(nullptr, ZeroedFree{0});
  // Must be read before AllocateZeroed fills bits, since afterwards both kinds of block look the
  // same.
  const bool reused = bits != nullptr;
  if (!reused) bits = AllocateZeroed(bytes);
  if (!bits) return D3DERR_OUTOFVIDEOMEMORY;
  auto* surface = new (std::nothrow) SoftwareSurface(width, height, static_cast<INT>(pitch), std::move(bits), reused,
                                                     std::move(counter), std::move(pages));
  if (surface == nullptr) return E_OUTOFMEMORY;
  *out = surface;
  return S_OK;
}

SoftwareSurface::SoftwareSurface(UINT width, UINT height, INT pitch, ZeroedBytes bits, bool reused,
                                 std::shared_ptr<ResourceCounter> counter, std::shared_ptr<ReleasedPages> pages)
    : m_width(width),
      m_height(height),
      m_pitch(pitch),
      m_bits(std::move(bits)),
      m_reused(reused),
      m_counter(std::move(counter)),
      m_pages(std::move(pages)) {
  ++m_counter->live;
}

// Hands the pages over with their pixels uncleared, which leaves the cost of zeroing to a later
// surface that needs it. Without a keeper, m_bits releases them itself.
SoftwareSurface::~SoftwareSurface() {
  --m_counter->live;
  if (m_pages != nullptr) m_pages->Keep(std::move(m_bits));
}

// Const because Bits() is, hence the mutable flag. It clears the whole block, row padding
// included, and at most once per surface, so later writes are not wiped.
void SoftwareSurface::ZeroIfReused() const {
  if (!m_reused) return;
  std::memset(m_bits.get(), 0, static_cast<std::size_t>(m_pitch) * m_height);
  m_reused = false;
}

HRESULT SoftwareSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (locked == nullptr || m_locked) return D3DERR_INVALIDCALL;
  std::size_t offset = 0;
  if (rect != nullptr) {
    // The rectangle is half-open and must not be empty. Checking left and top for negatives first,
    // and then that right and bottom exceed them, makes the casts to UINT sound.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<UINT>(rect->right) > m_width || static_cast<UINT>(rect->bottom) > m_height)
      return D3DERR_INVALIDCALL;
    // In a surface 100 pixels wide with pitch 448, left 10 and top 2 give 2 × 448 + 10 × 4 = 936
    // bytes.
    offset = static_cast<std::size_t>(rect->top) * static_cast<std::size_t>(m_pitch) +
             static_cast<std::size_t>(rect->left) * 4;
  }
  // Old pixels are handed back only to a caller that discards the whole surface's contents.
  if (rect == nullptr && (flags & D3DLOCK_DISCARD) != 0)
    m_reused = false;
  else
    ZeroIfReused();
  // Set only after the checks have passed, so a refused lock changes neither the pixels nor the
  // lock state.
  m_locked = true;
  locked->Pitch = m_pitch;
  locked->pBits = m_bits.get() + offset;
  return S_OK;
}

HRESULT SoftwareSurface::UnlockRect() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return S_OK;
}

// The catch covers both shared objects and the device itself, so running out of memory becomes a
// null result and no exception reaches the caller.
SoftwareDevice* SoftwareDevice::Create() {
  try {
    return new SoftwareDevice(std::make_shared<ResourceCounter>(), std::make_shared<ReleasedPages>());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The usage argument is ignored, and the two accepted pools behave alike because both are backed
// by the same kind of memory. The output is nulled before the remaining checks, so a refused call
// leaves no stale pointer.
HRESULT SoftwareDevice::CreateVertexBuffer(UINT length, DWORD, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                           HANDLE* sharedHandle) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (sharedHandle != nullptr || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM)) return D3DERR_INVALIDCALL;
  return SoftwareVertexBuffer::Create(length, fvf, m_counter, buffer);
}

HRESULT SoftwareDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                    IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // The pitch and the lock offsets assume 4 bytes per pixel, so admitting another format means
  // changing those as well.
  if (format != D3DFMT_A8R8G8B8 || sharedHandle != nullptr || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM))
    return D3DERR_INVALIDCALL;
  return SoftwareSurface::Create(width, height, m_counter, m_pages, surface);
}

}  // namespace vesparo::refhost
