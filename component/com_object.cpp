#include "component/com_object.h"

namespace {
LONG volatile g_liveObjectCount = 0;

// The count after an interlocked change, read a second time; never below 1 (compared unsigned).
ULONG ReportedCount(LONG volatile* count) {
  const auto read = static_cast<ULONG>(__atomic_load_n(count, __ATOMIC_RELAXED));
  return read > 1 ? read : 1;
}
}  // namespace

CBaseObject::CBaseObject() { InterlockedIncrement(&g_liveObjectCount); }
CBaseObject::~CBaseObject() { InterlockedDecrement(&g_liveObjectCount); }

LONG LiveObjectCount() { return __atomic_load_n(&g_liveObjectCount, __ATOMIC_RELAXED); }

CUnknown::CUnknown(IUnknown* outer) : m_outer(outer != nullptr ? outer : &m_innerUnknown) {}

ULONG CUnknown::InnerAddRef() {
  InterlockedIncrement(&m_refCount);
  return ReportedCount(&m_refCount);
}

ULONG CUnknown::InnerRelease() {
  if (InterlockedDecrement(&m_refCount) != 0) return ReportedCount(&m_refCount);
  // The count stands at 1 while the object is destroyed, so a stray AddRef and Release during
  // destruction cannot destroy it a second time.
  __atomic_store_n(&m_refCount, 1, __ATOMIC_RELAXED);
  delete static_cast<CBaseObject*>(this);
  return 0;
}
