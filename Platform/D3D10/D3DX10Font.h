#pragma once
// The D3DX 10 font: the Direct3D 9 layer's font (platform/D3D9/D3DXFont.h: FreeType measures, the
// sample's faces, glyph pages) made on the device model, so both shapes measure and draw a text
// alike. A text is drawn into the render target bound on the device, in a colour of four floats;
// with CalcRect it is only measured.
// Rules: the device's thread.
#include <array>
#include <memory>
#include <string_view>

#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/D3DXFont.h"

namespace platform::d3d10 {

using d3d9::FontDesc;
namespace TextFormat = d3d9::TextFormat;

// The sprite object a text may be batched with; the layer draws each text at once (none is made).
class Sprite;

class Font {
 public:
  Font(Device& device, std::shared_ptr<d3d9::Font> font) : m_device(device), m_font(std::move(font)) {}
  // As d3d9::Font::DrawText. Without a bound render target the text is laid out and recorded but
  // not drawn (the Direct3D 9 font's notice of a text outside a scene, once a process).
  int32_t DrawText(Sprite* sprite, std::u16string_view text, int32_t count, d3d9::Rect& rect, uint32_t format,
                   const std::array<float, 4>& rgba);
  const FontDesc& GetDesc() const { return m_font->GetDesc(); }
  // The font of the model (its draw records, glyph pages, face).
  d3d9::Font& Inner() { return *m_font; }

 private:
  Device& m_device;
  std::shared_ptr<d3d9::Font> m_font;
};

// As d3d9::CreateFontIndirect, on the device model.
Result CreateFontIndirect(Device& device, const FontDesc& desc, std::shared_ptr<Font>& font);

}  // namespace platform::d3d10
