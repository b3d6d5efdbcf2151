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
#include "engine/dx9/DeviceRenderFont.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXFont.h"

namespace crv {

class RendererDX9::renderFontDX9_System : public DeviceRenderFont<platform::d3d9::Font> {
 public:
  using DeviceRenderFont::DeviceRenderFont;
  ~renderFontDX9_System() override;

 protected:
  bool makeDeviceFont(Renderer& renderer) override;
  // No sprite batch.
  void drawText(const textOutputData& text, platform::d3d9::Rect& rect) override;
  int32_t measureText(const char16_t* text, platform::d3d9::Rect& rect) override;
};

}  // namespace crv
