// PrepareTitle: a new title surface on the manager's device handed to the host's layer, the text
// rasterised into it and the glyph boxes refilled, at scale 2.0 and, if that fails, once more at 1.0.
#pragma once

#include "host/host_interfaces.h"
#include "host/title_text_spec.h"
#include "host/glyph_box.h"

// What PrepareTitle uses of the component: read (manager, frame size) and written (boxes, scale).
struct TitleSurfaceTarget {
  IEffectManager* manager;  // may be null
  INT32 frameWidth;
  INT32 frameHeight;
  GlyphBoxList& glyphBoxes;
  float& surfaceScale;
};

struct AspectCode {
  INT32 x;
  INT32 y;
};

// 4:3 and 16:9 frames by their exact float ratio height / width; every other shape 1:1.
AspectCode AspectCodeFor(INT32 frameWidth, INT32 frameHeight);

// The region record: each margin divided by the title size (0 for a zero size), then 100 and 100.
void TitleRegionFor(const TitleTextSpec& spec, INT32 region[4]);

// A new A8R8G8B8 surface on the manager's device, with the creation's reference; null on failure.
IDirect3DSurface9* CreateTitleSurface(IEffectManager* manager, INT32 surfaceWidth, INT32 surfaceHeight);

// A new surface that the layer already holds, with the aspect code given after it; the caller keeps
// the creation's reference. Null when there is no layer, a zero frame width or no surface.
IDirect3DSurface9* AttachTitleSurface(const TitleSurfaceTarget& target, ITitleLayer* layer, INT32 surfaceWidth,
                                      INT32 surfaceHeight, float scale);

// S_OK once the text is rendered; otherwise the last attempt's failure.
HRESULT PrepareTitle(TitleSurfaceTarget& target, const TitleTextSpec* spec, ITitleLayer* layer);
