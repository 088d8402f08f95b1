// What the fuzz targets share: the component loaded once from beside the target program, a renderer
// and a layer that check every call the component makes (finite matrices and vertices, textured
// quads white with one alpha, consistent records, nothing drawn into a surface row's padding), and a
// reader that turns fuzz bytes into values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/com_ptr.h"
#include "host/ref_counted.h"
#include "host/vesparo.h"

namespace vesparo::fuzzing {

// Stops the run with a finding; the fuzzer reports the input that led here.
[[noreturn]] void Finding(const char* what);

// Consumes the fuzz input from the front; past its end every value reads as zero.
class FuzzReader {
 public:
  FuzzReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  template <class T>
  T Take() {
    T value{};
    Bytes(&value, sizeof(T));
    return value;
  }
  void Bytes(void* out, std::size_t n) {
    const std::size_t available = m_size - m_offset < n ? m_size - m_offset : n;
    if (available != 0) std::memcpy(out, m_data + m_offset, available);
    std::memset(static_cast<std::uint8_t*>(out) + available, 0, n - available);
    m_offset += available;
  }
  bool Empty() const { return m_offset >= m_size; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_offset = 0;
};

// A new component object from Vesparo.DLL beside the program (with NorvaneManager.DLL), or a finding.
ComPtr<IVesparo> NewComponent();

// A title record of exactly the size its lineCount needs (so a read past the last row is caught),
// its header and rows taken from the reader; lineCount is kept below maxLines.
std::vector<std::uint8_t> ReadTitleRecord(FuzzReader& reader, std::uint32_t maxLines);

class CheckingRenderer final : public RefCounted<IEffectRenderer> {
 public:
  HRESULT STDMETHODCALLTYPE GetTitleSize(UINT* width, UINT* height) override;
  HRESULT STDMETHODCALLTYPE GetTitleRegion(INT32 region[4]) override;
  HRESULT STDMETHODCALLTYPE BeginTitleFrame() override;
  HRESULT STDMETHODCALLTYPE SetWorldTransform(const D3DXMATRIX* world, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE BeginTitleQuads() override;
  HRESULT STDMETHODCALLTYPE DrawQuadBuffer(QuadBuffer* quad) override;
  HRESULT STDMETHODCALLTYPE GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                              float* halfWidth, float* halfHeight) override;

  // The answers the host gives; finite, as a real renderer's are.
  UINT titleWidth = 0, titleHeight = 0;
  INT32 region[4] = {};
  float texCoords[6] = {0, 0, 1, 1, 1, 1};

  // Checks the frame's opening calls once the frame is over.
  void EndFrame();

 private:
  int m_calls = 0;
  bool m_beganFrame = false;
  bool m_beganQuads = false;
};

class CheckingLayer final : public RefCounted<ITitleLayer> {
 public:
  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32 x, INT32 y) override;
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32 region[4]) override;

 private:
  ComPtr<IDirect3DSurface9> m_surface;
  INT32 m_width = 0, m_height = 0;
};

}  // namespace vesparo::fuzzing
