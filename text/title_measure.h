// MeasureTitle: the output-pixel size that the text of a title needs, measured with the record's font
// at double resolution and halved.
#pragma once

#include "host/title_text_spec.h"

// S_OK with *width and *height (each written only when not null); E_FAIL for a null spec or a font
// that cannot be selected, with neither output written.
HRESULT MeasureTitle(const TitleTextSpec* spec, INT32* width, INT32* height);
