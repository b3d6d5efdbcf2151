// The Direct3D 9 renderer's fonts: the key a font is found by, the font table's Direct3D fonts,
// and drawing and measuring texts with them.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "engine/dx9/RenderFontDX9_System.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/LogFont.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The face up to its terminator, never beyond the record's units.
std::u16string_view FaceOf(const d3d::LOGFONTW& params) {
  const char16_t* face = params.lfFaceName;
  return std::u16string_view(face, static_cast<size_t>(std::find(face, face + d3d::LOGFONTW::kFaceSize, u'\0') - face));
}

// Every field of the record takes part, so two records give one key exactly when they are equal.
std::u16string FontKey(const d3d::LOGFONTW& p) {
  const std::u16string face(FaceOf(p));
  return kv::kvString::Format(u"%s%4i%4i%4i_%4i%4i%2i_%2i%2i%2i_%2i%2i%2i_%2i", face.c_str(), p.lfHeight, p.lfWidth,
                              p.lfEscapement, p.lfOrientation, p.lfWeight, int32_t{p.lfItalic}, int32_t{p.lfUnderline},
                              int32_t{p.lfStrikeOut}, int32_t{p.lfCharSet}, int32_t{p.lfOutPrecision},
                              int32_t{p.lfClipPrecision}, int32_t{p.lfQuality}, int32_t{p.lfPitchAndFamily});
}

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
  m_description.height = params.lfHeight;
  m_description.width = static_cast<uint32_t>(std::max(params.lfWidth, 0));
  m_description.weight = static_cast<uint32_t>(std::max(params.lfWeight, 0));
  m_description.mipLevels = 0;
  m_description.italic = params.lfItalic != 0;
  m_description.charSet = params.lfCharSet;
  m_description.outputPrecision = params.lfOutPrecision;
  m_description.quality = params.lfQuality;
  m_description.pitchAndFamily = params.lfPitchAndFamily;
  // The Direct3D face holds 31 characters and its terminator.
  const std::u16string_view face = FaceOf(params);
  m_description.faceName.assign(face.substr(0, std::min<size_t>(face.size(), d3d::LOGFONTW::kFaceSize - 1)));
  create(renderer);
}

// ---- The renderer's slots

int32_t RendererDX9::getRenderFontID(const d3d::LOGFONTW& params) {
  const std::u16string key = FontKey(params);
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
