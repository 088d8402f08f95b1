/*
 * Looks a class up by its CLSID in a constant table, has the entry's create routine make the
 * object, and trades a temporary reference for the interface the caller asked for.
 */
#include "component/factory.h"

#include "component/vesparo_object.h"

namespace {

constexpr FactoryEntry kFactoryTable[] = {
    {VESPARO_WIDE("Vesparo"), &CLSID_Vesparo, &NewVesparo, nullptr},
};

}  // namespace

HRESULT CreateFromFactoryTable(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  for (const FactoryEntry& entry : kFactoryTable) {
    if (!SameGuid(clsid, *entry.clsid)) continue;
    HRESULT result = S_OK;
    CUnknown* object = entry.create(nullptr, &result);
    if (object == nullptr) return FAILED(result) ? result : E_OUTOFMEMORY;
    if (FAILED(result)) {
      delete static_cast<CBaseObject*>(object);
      return result;
    }
    // A new object holds no reference, so this one keeps it alive during the query; if the query
    // fails, the release below lets it go.
    object->InnerAddRef();
    const HRESULT query = object->InnerQueryInterface(iid, out);
    object->InnerRelease();
    return query;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}
