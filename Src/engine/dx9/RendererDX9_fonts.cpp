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

d3d::Rect ToDevice(const crvRect& r) { return d3d::Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// ---- The font

RendererDX9::renderFontDX9_System::~renderFontDX9_System() { m_font.reset(); }

void RendererDX9::renderFontDX9_System::create(Renderer& renderer) {
  m_font.reset();
  auto* owner = dynamic_cast<DeviceOwnerDX9*>(&renderer);
  d3d::Device* device = owner != nullptr ? owner->getDevice() : nullptr;
  const bool made = device != nullptr && d3d::Succeeded(d3d::CreateFontIndirect(*device, m_description, m_font));
  if (!made) m_font.reset();
  setCreated(made);
}

void RendererDX9::renderFontDX9_System::release(Renderer& /*renderer*/) {
  m_font.reset();
  setCreated(false);
}

void RendererDX9::renderFontDX9_System::draw(Renderer& renderer, const textOutputData& text) {
  if (!created()) create(renderer);
  if (!m_font || text.text == nullptr || text.length < 0) return;
  d3d::Rect rect = ToDevice(text.rect);
  m_font->DrawText(std::u16string_view(text.text, static_cast<size_t>(text.length)), text.length, rect, text.format,
                   text.color);
}

void RendererDX9::renderFontDX9_System::measure(crvRect& rect, int32_t /*fontId*/, const char16_t* text) {
  if (!m_font || text == nullptr) {
    if (!m_font) crvLogOutput(u"pDXfont&&\"DXFont was not created\"");
    if (text == nullptr) crvLogOutput(u"in_text&&\"no input text\"");
    return;
  }
  d3d::Rect measured = ToDevice(rect);
  if (m_font->DrawText(text, -1, measured, d3d::TextFormat::CalcRect, 0xFFFFFFFFu) == 0) {
    crvLogOutput(u"false && \"getTextRect could not measure text\"");
    crvLogOutputF(u"to Text:%s", text);
    return;
  }
  rect = crvRect{measured.left, measured.top, measured.right, measured.bottom};
}

void RendererDX9::renderFontDX9_System::setDescription(Renderer& renderer, const d3d::LOGFONTW& params) {
  m_description = FontDescriptionOf(params);
  create(renderer);
}

// ---- The renderer's slots

int32_t RendererDX9::getRenderFontID(const d3d::LOGFONTW& params) {
  const std::u16string key = RenderFontKey(params);
  const int32_t found =
      findRenderFont(std::u16string_view(key).substr(0, std::min(key.size(), renderFont::kMaxNameLength)));
  if (found >= 0) return found;
  auto font = std::make_unique<renderFontDX9_System>();
  font->setName(key);
  font->setDescription(*this, params);
  return addRenderFont(std::move(font));
}

int32_t RendererDX9::getRenderFontID(Texture* /*fontTexture*/) {
  crvLogOutput(u"false && \"getRenderFontID not realized\"");
  return -1;
}

}  // namespace crv
