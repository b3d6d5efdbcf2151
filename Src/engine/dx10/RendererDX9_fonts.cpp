// The Direct3D 10 renderer's fonts: the font table's D3DX 10 fonts (found by the key of their
// logical font record), drawing and measuring texts with them.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/dx10/RenderFontDX9_System.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/FontDescriptions.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

}  // namespace

// Goes from the general renderer to this one to reach its device. A renderer of another class, or
// one without a device yet, gives false, the same answer as a failed font creation.
bool RendererDX9::renderFontDX9_System::makeDeviceFont(Renderer& renderer) {
  auto* own = dynamic_cast<RendererDX9*>(&renderer);
  d3d10::Device* device = own != nullptr ? own->device() : nullptr;
  return device != nullptr && d3d::Succeeded(d3d10::CreateFontIndirect(*device, m_description, m_font));
}

void RendererDX9::renderFontDX9_System::drawText(const textOutputData& text, d3d::Rect& rect) {
  // The text colour is packed with alpha in the top byte, then red, green and blue. For
  // 0x80FF0000, channel(16) gives 255/255 = 1.0 and channel(24) gives 128/255, about 0.5.
  const auto channel = [&text](int shift) { return static_cast<float>((text.color >> shift) & 0xFFu) / 255.0f; };
  // The length goes along with the text, so the string needs no terminating zero here.
  m_font->DrawText(nullptr, std::u16string_view(text.text, static_cast<size_t>(text.length)), text.length, rect,
                   text.format, {channel(16), channel(8), channel(0), channel(24)});
}

int32_t RendererDX9::renderFontDX9_System::measureText(const char16_t* text, d3d::Rect& rect) {
  // CalcRect makes DrawText work out the rectangle and the height without drawing, so the white
  // colour has no effect. The length -1 means that the text must end in a zero.
  return m_font->DrawText(nullptr, text, -1, rect, d3d10::TextFormat::CalcRect, {1.0f, 1.0f, 1.0f, 1.0f});
}

int32_t RendererDX9::getRenderFontID(const d3d::LOGFONTW& params) {
  // Equal font descriptions are meant to share one entry of the font table, so callers keep the
  // number and not a font of their own.
  return FindOrAddRenderFont<renderFontDX9_System>(*this, params);
}

int32_t RendererDX9::getRenderFontID(Texture* /*fontTexture*/) {
  // Fonts made from a texture have no form here: the call is logged and -1 returned, so a caller
  // must check the number before drawing with it.
  crvLogOutput(u"false && \"getRenderFontID not realized\"");
  return -1;
}

}  // namespace crv
