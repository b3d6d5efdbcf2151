/*
 * Measures or draws text through the Direct3D 9 layer's font, entering the device's DrawOnCore
 * only when there is a bound target and the text is not just measured.
 */
#include "platform/D3D10/D3DX10Font.h"

namespace platform::d3d10 {

int32_t Font::DrawText(Sprite* /*sprite*/, std::u16string_view text, int32_t count, d3d9::Rect& rect, uint32_t format,
                       const std::array<float, 4>& rgba) {
  const d3d9::Color color = ColorOfFloats(rgba);
  if ((format & TextFormat::CalcRect) != 0 || !m_device.OMGetRenderTarget()) {
    return m_font->DrawText(text, count, rect, format, color);
  }
  int32_t height = 0;
  // The lambda hands the text height out by reference; it stays 0 if the lambda is not run.
  m_device.DrawOnCore([&](d3d9::DeviceCore&) {
    height = m_font->DrawText(text, count, rect, format, color);
    return Result::Ok;
  });
  return height;
}

Result CreateFontIndirect(Device& device, const FontDesc& desc, std::shared_ptr<Font>& font) {
  font.reset();
  std::shared_ptr<d3d9::Font> inner;
  if (const Result r = d3d9::CreateFontIndirect(device.Core(), desc, inner); d3d9::Failed(r)) return r;
  font = std::make_shared<Font>(device, std::move(inner));
  return Result::Ok;
}

}  // namespace platform::d3d10
