// The Win32 and COM scalar types, GUID, RECT, LOGFONTW, HRESULT values and IUnknown.
// On Windows they come from the toolchain's <windows.h>; on Linux they are declared here with
// the same names, widths and layouts, so that one source serves both platforms.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <unknwn.h>
#else

#define STDMETHODCALLTYPE
#define WINAPI

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using UINT32 = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using INT32 = std::int32_t;
using INT64 = std::int64_t;
using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using WCHAR = char16_t;
using COLORREF = std::uint32_t;
using HANDLE = void*;

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[32];
};

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Abstract classes without a virtual destructor: a method's vtable slot is its declared position.
class IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

#endif  // _WIN32

// Marks a DLL's exported functions; everything else stays inside the module.
#ifdef _WIN32
#define VESPARO_EXPORT __declspec(dllexport)
#else
#define VESPARO_EXPORT __attribute__((visibility("default")))
#endif

// A wide string literal of the platform's WCHAR.
#ifdef _WIN32
#define VESPARO_WIDE(s) L##s
#else
#define VESPARO_WIDE(s) u##s
#endif

// Identifiers are compared as 16-byte values.
inline bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// A slot that the component never calls: it keeps the named methods at their positions.
#define VESPARO_UNUSED_SLOT(n) \
  virtual HRESULT STDMETHODCALLTYPE UnusedSlot##n() { return E_NOTIMPL; }

static_assert(sizeof(GUID) == 16);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(HRESULT) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(INT64) == 8 && sizeof(COLORREF) == 4);
// Float and double operations are evaluated in their own precision (SSE2 on 32-bit x86, never x87
// excess precision), so that every build computes the same results bit for bit.
static_assert(FLT_EVAL_METHOD == 0, "build 32-bit x86 with -msse2 -mfpmath=sse");
#ifdef _WIN32
// The Windows build is the 32-bit DLL that hosts load: 4-byte pointers in every record.
static_assert(sizeof(void*) == 4, "the Windows build targets 32-bit x86 (i686-w64-mingw32)");
#endif
