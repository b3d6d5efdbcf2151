#pragma once
// What both graphics interfaces take from a logical font record: the key a font of the renderer's
// table is found by (every field takes part, so two records give one key exactly when they are
// equal) and the extension font's description (height, width, weight, italic, character set,
// output precision, quality, pitch and family, the face up to its terminator or 31 units).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Renderer/DrawQueue.h"
#include "engine/Renderer/Renderer.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/LogFont.h"

namespace crv {

std::u16string RenderFontKey(const platform::d3d9::LOGFONTW& params);
platform::d3d9::FontDesc FontDescriptionOf(const platform::d3d9::LOGFONTW& params);

// The id of the renderer's font for the record: the table's font of its key, else a new `Font` of
// the record's description, named by the key, made on the renderer (created() tells whether it
// could be) and added to the table.
template <class Font>
int32_t FindOrAddRenderFont(Renderer& renderer, const platform::d3d9::LOGFONTW& params) {
  const std::u16string key = RenderFontKey(params);
  const int32_t found =
      renderer.findRenderFont(std::u16string_view(key).substr(0, std::min(key.size(), renderFont::kMaxNameLength)));
  if (found >= 0) return found;
  auto font = std::make_unique<Font>(FontDescriptionOf(params));
  font->setName(key);
  font->create(renderer);
  return renderer.addRenderFont(std::move(font));
}

}  // namespace crv
