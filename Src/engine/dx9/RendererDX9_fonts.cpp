// The Direct3D 9 renderer's fonts: the key a font is found by, the font table's Direct3D fonts,
// and drawing and measuring texts with them.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "engine/dx9/FontDescriptions.h"
#include "engine/dx9/RenderFontDX9_System.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/LogFont.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

}  // namespace

// ---- The font

RendererDX9::renderFontDX9_System::~renderFontDX9_System() { m_font.reset(); }

bool RendererDX9::renderFontDX9_System::makeDeviceFont(Renderer& renderer) {
  auto* owner = dynamic_cast<DeviceOwnerDX9*>(&renderer);
  d3d::Device* device = owner != nullptr ? owner->getDevice() : nullptr;
  return device != nullptr && d3d::Succeeded(d3d::CreateFontIndirect(*device, m_description, m_font));
}

void RendererDX9::renderFontDX9_System::drawText(const textOutputData& text, d3d::Rect& rect) {
  m_font->DrawText(std::u16string_view(text.text, static_cast<size_t>(text.length)), text.length, rect, text.format,
                   text.color);
}

int32_t RendererDX9::renderFontDX9_System::measureText(const char16_t* text, d3d::Rect& rect) {
  return m_font->DrawText(text, -1, rect, d3d::TextFormat::CalcRect, 0xFFFFFFFFu);
}

// ---- The renderer's slots

int32_t RendererDX9::getRenderFontID(const d3d::LOGFONTW& params) {
  return FindOrAddRenderFont<renderFontDX9_System>(*this, params);
}

int32_t RendererDX9::getRenderFontID(Texture* /*fontTexture*/) {
  crvLogOutput(u"false && \"getRenderFontID not realized\"");
  return -1;
}

}  // namespace crv
