/*
 * Encodes the pixels into a PNG under a temporary name and moves it over the target once the
 * encoding has succeeded, so a failed encoding leaves an existing file at the path as it was. COM
 * is held for the whole call, and every WIC object lives inside Encode, so all are released before
 * COM is shut down and before the file is moved or deleted.
 */
#include "refhost/d3d9/wic_png.h"

#include <objbase.h>
#include <wincodec.h>

#include <vector>

#include "host/com_ptr.h"

namespace vesparo::refhost::d3d9 {

namespace {

// COM for this thread for as long as the object lives, if it was not already on.
class ComApartment {
 public:
  ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComApartment() {
    // S_FALSE, meaning COM was already on in this model, also counts as success and needs its own
    // CoUninitialize. After RPC_E_CHANGED_MODE nothing was added, so nothing is undone.
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  // RPC_E_CHANGED_MODE: the thread already runs COM in the other model, which serves as well.
  bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }
  HRESULT Result() const { return m_result; }

 private:
  HRESULT m_result;
};

// Returns the first failing call's code and may leave a partly written file, which the caller
// deletes. The pixel buffer can throw std::bad_alloc, also caught there.
HRESULT Encode(const std::wstring& path, UINT width, UINT height, const std::uint8_t* rgba) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Put()));
  if (FAILED(result)) return result;
  ComPtr<IWICStream> stream;
  if (FAILED(result = factory->CreateStream(stream.Put()))) return result;
  if (FAILED(result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))) return result;
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put()))) return result;
  if (FAILED(result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) return result;
  ComPtr<IWICBitmapFrameEncode> frame;
  if (FAILED(result = encoder->CreateNewFrame(frame.Put(), nullptr))) return result;
  if (FAILED(result = frame->Initialize(nullptr))) return result;
  if (FAILED(result = frame->SetSize(width, height))) return result;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(result = frame->SetPixelFormat(&format))) return result;
  // SetPixelFormat may succeed yet replace the format with the nearest one the encoder supports.
  // The bytes laid out below would then be misread, so a substitute is refused.
  if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  // WIC's PNG encoder takes B, G, R, A.
  std::vector<BYTE> bgra(static_cast<std::size_t>(width) * height * 4);
  // Red and blue change places; green and the straight alpha are copied as they are.
  for (std::size_t i = 0; i < bgra.size(); i += 4) {
    bgra[i] = rgba[i + 2];
    bgra[i + 1] = rgba[i + 1];
    bgra[i + 2] = rgba[i];
    bgra[i + 3] = rgba[i + 3];
  }
  if (FAILED(result = frame->WritePixels(height, width * 4, static_cast<UINT>(bgra.size()), bgra.data())))
    return result;
  // The frame has to be committed before its encoder, whose own commit finishes the file.
  if (FAILED(result = frame->Commit())) return result;
  return encoder->Commit();
}

}  // namespace

HRESULT WritePngWithWic(const std::wstring& path, UINT width, UINT height, const std::uint8_t* rgba) {
  if (rgba == nullptr || width == 0 || height == 0) return E_INVALIDARG;
  ComApartment apartment;
  if (!apartment.Usable()) return apartment.Result();
  const std::wstring partial = path + L".partial";
  // Stays in force only when Encode throws, since a normal return overwrites it.
  HRESULT result = E_OUTOFMEMORY;
  try {
    result = Encode(partial, width, height, rgba);
  } catch (const std::bad_alloc&) {
  }
  // Encode has let go of its stream by now, so the file is no longer held open by it. The error is
  // taken before DeleteFileW can change the thread's last error.
  if (SUCCEEDED(result) && !MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    result = HRESULT_FROM_WIN32(GetLastError());
  if (FAILED(result)) DeleteFileW(partial.c_str());
  return result;
}

}  // namespace vesparo::refhost::d3d9
