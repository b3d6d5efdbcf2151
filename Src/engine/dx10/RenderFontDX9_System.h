#pragma once
// crv::RendererDX9::renderFontDX9_System of `fieldrun_DX10`: a font of the renderer's font table
// drawn by a D3DX 10 font into the bound render target. It keeps its description, so that the
// device font is made again after every device creation and dropped at its destruction; a draw
// without a device font tries to make it first.
// Rules: main thread only, the thread that owns the device.
#include <memory>

#include "engine/Renderer/DrawQueue.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/DeviceRenderFont.h"
#include "platform/D3D10/D3DX10Font.h"

namespace crv {

class RendererDX9::renderFontDX9_System : public DeviceRenderFont<platform::d3d10::Font> {
 public:
  using DeviceRenderFont::DeviceRenderFont;

 protected:
  bool makeDeviceFont(Renderer& renderer) override;
  // Its A8R8G8B8 colour as four floats.
  void drawText(const textOutputData& text, platform::d3d9::Rect& rect) override;
  int32_t measureText(const char16_t* text, platform::d3d9::Rect& rect) override;
};

}  // namespace crv
