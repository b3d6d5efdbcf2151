#pragma once
// crv::RendererDX9::renderFontDX9_System: a font of the renderer's font table drawn by a Direct3D
// extension font. It keeps its description, so that the device font can be made again after every
// device creation and reset and dropped at every loss and destruction; a draw without a device
// font tries to make it first. The font's key (its name in the table) is made by the renderer from
// the logical font record (getRenderFontID).
// Rules: main thread only, the thread that owns the device.
#include <cstdint>
#include <memory>

#include "engine/Renderer/DrawQueue.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXFont.h"

namespace platform::d3d9 {
struct LOGFONTW;
}  // namespace platform::d3d9

namespace crv {

class RendererDX9::renderFontDX9_System : public renderFont {
 public:
  renderFontDX9_System() = default;
  ~renderFontDX9_System() override;

  // Makes the device font from the description on the renderer's device; created() tells whether
  // it could be made (no device, no face: not).
  void create(Renderer& renderer) override;
  void release(Renderer& renderer) override;
  // Draws `length` units of the record's text in its rectangle with its format flags and colour
  // (no sprite batch); without a device font nothing is drawn.
  void draw(Renderer& renderer, const textOutputData& text) override;
  // The text's extent from the rectangle's left and top (compute-rectangle alone); a text that
  // cannot be measured leaves the rectangle and is logged.
  void measure(crvRect& rect, int32_t fontId, const char16_t* text) override;
  // Takes what the Direct3D font uses of the record (height, width, weight, italic, character set,
  // output precision, quality, pitch and family, the face up to its terminator or 32 units), then
  // create.
  void setDescription(Renderer& renderer, const platform::d3d9::LOGFONTW& params);

  const platform::d3d9::FontDesc& description() const { return m_description; }
  // The device font while it exists (borrowed).
  platform::d3d9::Font* font() const { return m_font.get(); }

 private:
  std::shared_ptr<platform::d3d9::Font> m_font;
  platform::d3d9::FontDesc m_description{0, 0, 0, 0, false, 0, 0, 0, 0, {}};
};

}  // namespace crv
