// A library that loads but has no DllCreateInstance: a manager DLL of the wrong kind.
#include "host/win32_types.h"

extern "C" VESPARO_EXPORT int WINAPI SomethingElse() { return 0; }
