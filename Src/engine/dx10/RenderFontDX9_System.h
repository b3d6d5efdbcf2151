#pragma once
// crv::RendererDX9::renderFontDX9_System of `fieldrun_DX10`: a font of the renderer's font table
// drawn by a D3DX 10 font into the bound render target. It keeps its description, so that the
// device font is made again after every device creation and dropped at its destruction; a draw
// without a device font tries to make it first.
// Rules: main thread only, the thread that owns the device.
#include <memory>

#include "engine/Renderer/DrawQueue.h"
#include "engine/dx10/RendererDX9.h"
#include "platform/D3D10/D3DX10Font.h"

namespace crv {

class RendererDX9::renderFontDX9_System : public renderFont {
 public:
  explicit renderFontDX9_System(const platform::d3d10::FontDesc& description) : m_description(description) {}

  void create(Renderer& renderer) override;
  void release(Renderer& renderer) override;
  // The record's units in its rectangle with its format flags, its A8R8G8B8 colour as four floats.
  void draw(Renderer& renderer, const textOutputData& text) override;
  // The text's extent from the rectangle's left and top; a text that cannot be measured leaves
  // the rectangle and is logged.
  void measure(crvRect& rect, int32_t fontId, const char16_t* text) override;

  const platform::d3d10::FontDesc& description() const { return m_description; }
  platform::d3d10::Font* font() const { return m_font.get(); }

 private:
  std::shared_ptr<platform::d3d10::Font> m_font;
  platform::d3d10::FontDesc m_description;
};

}  // namespace crv
