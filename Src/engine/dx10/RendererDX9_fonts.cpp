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

d3d::Rect ToDevice(const crvRect& r) { return d3d::Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

void RendererDX9::renderFontDX9_System::create(Renderer& renderer) {
  m_font.reset();
  auto* own = dynamic_cast<RendererDX9*>(&renderer);
  d3d10::Device* device = own != nullptr ? own->device() : nullptr;
  const bool made = device != nullptr && d3d::Succeeded(d3d10::CreateFontIndirect(*device, m_description, m_font));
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
  const auto channel = [&text](int shift) { return static_cast<float>((text.color >> shift) & 0xFFu) / 255.0f; };
  m_font->DrawText(nullptr, std::u16string_view(text.text, static_cast<size_t>(text.length)), text.length, rect,
                   text.format, {channel(16), channel(8), channel(0), channel(24)});
}

void RendererDX9::renderFontDX9_System::measure(crvRect& rect, int32_t /*fontId*/, const char16_t* text) {
  if (!m_font || text == nullptr) {
    if (!m_font) crvLogOutput(u"pDXfont&&\"DXFont was not created\"");
    if (text == nullptr) crvLogOutput(u"in_text&&\"no input text\"");
    return;
  }
  d3d::Rect measured = ToDevice(rect);
  if (m_font->DrawText(nullptr, text, -1, measured, d3d10::TextFormat::CalcRect, {1.0f, 1.0f, 1.0f, 1.0f}) == 0) {
    crvLogOutput(u"false && \"getTextRect could not measure text\"");
    crvLogOutputF(u"to Text:%s", text);
    return;
  }
  rect = crvRect{measured.left, measured.top, measured.right, measured.bottom};
}

int32_t RendererDX9::getRenderFontID(const d3d::LOGFONTW& params) {
  const std::u16string key = RenderFontKey(params);
  const int32_t found =
      findRenderFont(std::u16string_view(key).substr(0, std::min(key.size(), renderFont::kMaxNameLength)));
  if (found >= 0) return found;
  auto font = std::make_unique<renderFontDX9_System>(FontDescriptionOf(params));
  font->setName(key);
  font->create(*this);
  return addRenderFont(std::move(font));
}

int32_t RendererDX9::getRenderFontID(Texture* /*fontTexture*/) {
  crvLogOutput(u"false && \"getRenderFontID not realized\"");
  return -1;
}

}  // namespace crv
