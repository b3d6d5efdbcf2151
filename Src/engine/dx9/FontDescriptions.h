#pragma once
// What both graphics interfaces take from a logical font record: the key a font of the renderer's
// table is found by (every field takes part, so two records give one key exactly when they are
// equal) and the extension font's description (height, width, weight, italic, character set,
// output precision, quality, pitch and family, the face up to its terminator or 31 units).
#include <string>

#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/LogFont.h"

namespace crv {

std::u16string RenderFontKey(const platform::d3d9::LOGFONTW& params);
platform::d3d9::FontDesc FontDescriptionOf(const platform::d3d9::LOGFONTW& params);

}  // namespace crv
