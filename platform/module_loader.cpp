// Module functions of the kernel stand-ins, on dlopen and the dynamic linker's list of loaded objects.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/utf16.h"
#include "platform/win32_kernel.h"

namespace {

// Folds A to Z only; other letters, accented ones included, must match exactly.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool SameNameIgnoringCase(const std::u16string& a, const std::u16string& b) {
  // The sizes are compared first because std::equal takes its length from a alone and would run
  // past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

// The file name of a UTF-8 path in UTF-16: only the part after the last '/' is converted (a '/' byte is
// never part of a longer UTF-8 sequence).
std::u16string FileNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return vesparo::platform::Utf8ToUtf16(slash == nullptr ? path : slash + 1);
}

struct ModuleSearch {
  std::u16string wanted;
  std::string foundPath;
};

int VisitLoadedObject(dl_phdr_info* info, size_t, void* context) {
  auto* search = static_cast<ModuleSearch*>(context);
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  if (!SameNameIgnoringCase(FileNameOf(info->dlpi_name), search->wanted)) return 0;
  search->foundPath = info->dlpi_name;
  return 1;
}

struct LoadRecord {
  std::mutex lock;
  vesparo::platform::LibraryLoad last;
};

LoadRecord& LatestLoad() {
  static LoadRecord record;
  return record;
}

std::string ExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink adds no NUL and cuts a long path silently, so a completely filled buffer counts as
  // failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR name) try {
  if (name == nullptr) return nullptr;
  ModuleSearch search{std::u16string(name), {}};
  if (dl_iterate_phdr(VisitLoadedObject, &search) == 0) return nullptr;
  // RTLD_NOLOAD answers the handle of the object that is already loaded; closing it again leaves
  // its load count as it was, since a module handle carries no reference.
  void* handle = dlopen(search.foundPath.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle;
} catch (...) {
  return nullptr;  // an allocation failed
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) try {
  if (buffer == nullptr || size == 0) return 0;
  std::string path;
  if (module == nullptr) {
    path = ExecutablePath();
  } else {
    link_map* map = nullptr;
    // The handle must be one from dlopen. The name stays the linker's property and is copied into
    // path.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return 0;
    path = map->l_name;
  }
  if (path.empty()) return 0;
  std::u16string wide = vesparo::platform::Utf8ToUtf16(path);
  std::replace(wide.begin(), wide.end(), u'/', u'\\');
  // size includes the NUL: with size 10, a path of 9 characters fits whole, while one of 10 is cut
  // to 9 and answers 10.
  if (wide.size() >= size) {
    std::copy_n(wide.begin(), size - 1, buffer);
    buffer[size - 1] = 0;
    return size;
  }
  std::copy(wide.begin(), wide.end(), buffer);
  buffer[wide.size()] = 0;
  return static_cast<DWORD>(wide.size());
} catch (...) {
  return 0;  // an allocation failed
}

vesparo::platform::LibraryLoad vesparo::platform::LastLibraryLoad() {
  LoadRecord& record = LatestLoad();
  std::lock_guard guard(record.lock);
  return record.last;
}

HMODULE LoadLibraryExW(LPCWSTR path, HANDLE, DWORD flags) try {
  {
    // The request is recorded before the null check and the load, so failed calls count too. The
    // lock ends with this block, so code that runs while the library loads can call these
    // functions without deadlock.
    LoadRecord& record = LatestLoad();
    std::lock_guard guard(record.lock);
    record.last.path = path != nullptr ? path : u"";
    record.last.flags = flags;
  }
  if (path == nullptr) return nullptr;
  std::string native = vesparo::platform::Utf16ToUtf8(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  // RTLD_NOW makes an unresolved symbol fail here instead of at its first call; RTLD_LOCAL keeps
  // the library's symbols from resolving references in libraries loaded later. The flags argument
  // is recorded but does not alter the load.
  return dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
} catch (...) {
  return nullptr;  // an allocation failed
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  // dlsym also searches the module's dependencies, so the address may lie in another library.
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

// dlclose answers 0 on success, hence the comparison.
BOOL FreeLibrary(HMODULE module) { return module != nullptr && dlclose(module) == 0; }
