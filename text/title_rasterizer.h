// RasterizeTitle: the text of a title, with its outline and drop shadow, drawn from 17-level glyph
// bitmaps into the locked title surface, one glyph box appended per drawn character.
#pragma once

#include "host/d3d9_subset.h"
#include "host/title_text_spec.h"
#include "host/glyph_box.h"

// The whole surface locked (a discard lock, else a plain one) and cleared to transparent black.
struct LockedTitleSurface {
  bool locked = false;
  INT pitch = 0;         // 0 when neither lock succeeded
  void* bits = nullptr;  // null when neither lock succeeded
};
LockedTitleSurface LockTitleSurface(IDirect3DSurface9* surface, INT32 surfaceHeight);

// S_OK once drawn (also when the surface could not be locked: the characters are still boxed);
// E_FAIL for a null spec or surface or a font that cannot be selected. boxes may be null.
HRESULT RasterizeTitle(GlyphBoxList* boxes, const TitleTextSpec* spec, IDirect3DSurface9* surface, INT32 surfaceWidth,
                       INT32 surfaceHeight, float scale);
