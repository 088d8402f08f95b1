// The factory table that DllCreateInstance searches, and the creation logic behind the export.
#pragma once

#include "component/com_object.h"

struct FactoryEntry {
  const WCHAR* name;  // display name; nothing reads it
  const CLSID* clsid;
  CUnknown* (*create)(IUnknown* outerUnknown, HRESULT* result);
  void (*init)();  // optional initialisation; null and never called
};

// Everything the export does: find the class, create the object, hand out the interface.
HRESULT CreateFromFactoryTable(REFCLSID clsid, REFIID iid, void** out);
