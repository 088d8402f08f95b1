#include "component/manager_library.h"

namespace {

std::size_t WideLength(const WCHAR* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Position of the last backslash in s[0, length), or -1.
long LastBackslash(const WCHAR* s, std::size_t length) {
  for (std::size_t i = length; i > 0; --i)
    if (s[i - 1] == VESPARO_WIDE('\\')) return static_cast<long>(i - 1);
  return -1;
}

bool StartsWith(const WCHAR* s, const WCHAR* prefix) {
  for (; *prefix != 0; ++s, ++prefix)
    if (*s != *prefix) return false;
  return true;
}

// The relative path after its next backslash, or null when it has none.
const WCHAR* PastNextBackslash(const WCHAR* s) {
  for (; *s != 0; ++s)
    if (*s == VESPARO_WIDE('\\')) return s + 1;
  return nullptr;
}

}  // namespace

bool ManagerPathBeside(const WCHAR* modulePath, const WCHAR* relativePath, WCHAR (&out)[MAX_PATH]) {
  std::size_t length = WideLength(modulePath);
  if (length >= MAX_PATH) return false;
  for (std::size_t i = 0; i <= length; ++i) out[i] = modulePath[i];

  long cut = LastBackslash(out, length);
  if (cut < 0) return false;
  length = static_cast<std::size_t>(cut);
  out[length] = 0;

  const WCHAR* rest = relativePath;
  while (StartsWith(rest, VESPARO_WIDE("..\\"))) {
    cut = LastBackslash(out, length);
    if (cut < 0) return false;
    length = static_cast<std::size_t>(cut);
    out[length] = 0;
    rest = PastNextBackslash(rest);
    if (rest == nullptr) return false;
  }
  while (StartsWith(rest, VESPARO_WIDE(".\\"))) {
    rest = PastNextBackslash(rest);
    if (rest == nullptr) return false;
  }

  // "\%s" at the cut: the backslash, the rest and the NUL must all fit.
  const std::size_t restLength = WideLength(rest);
  if (length + 1 + restLength + 1 > MAX_PATH) return false;
  out[length] = VESPARO_WIDE('\\');
  for (std::size_t i = 0; i <= restLength; ++i) out[length + 1 + i] = rest[i];
  return true;
}

ManagerLibrary::ManagerLibrary(HMODULE ownModule) {
  if (ownModule == nullptr) return;
  WCHAR modulePath[MAX_PATH] = {};
  const DWORD written = GetModuleFileNameW(ownModule, modulePath, MAX_PATH);
  // A full buffer means the path was cut short: it names some other file.
  if (written == 0 || written >= MAX_PATH) return;
  WCHAR managerPath[MAX_PATH] = {};
  if (!ManagerPathBeside(modulePath, kManagerRelativePath, managerPath)) return;
  m_module = LoadLibraryExW(managerPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (m_module != nullptr)
    m_createInstance = ProcAs<DllCreateInstanceFn>(GetProcAddress(m_module, "DllCreateInstance"));
}

void ManagerLibrary::Free() {
  if (m_module != nullptr) FreeLibrary(m_module);
  m_module = nullptr;
  m_createInstance = nullptr;
}
