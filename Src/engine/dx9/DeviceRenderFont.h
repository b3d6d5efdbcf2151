#pragma once
// crv::DeviceRenderFont: what a font of the renderer's table is for both graphics interfaces (only
// the device calls that make the device font, draw with it and measure with it differ): it keeps
// its description, so that the device font can be made again after every device creation, and
// drops the device font at a release; a measure without a device font or a text changes nothing
// and is logged, as is a text the device font cannot measure.
// Rules: main thread only, the thread that owns the device.
#include <cstdint>
#include <memory>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/DrawQueue.h"
#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/D3DXFont.h"

namespace crv {

template <class DeviceFont>
class DeviceRenderFont : public renderFont {
 public:
  explicit DeviceRenderFont(const platform::d3d9::FontDesc& description) : m_description(description) {}

  // Makes the device font from the description on the renderer's device; created() tells whether
  // it could be made (no device, no face: not).
  void create(Renderer& renderer) override {
    m_font.reset();
    const bool made = makeDeviceFont(renderer);
    if (!made) m_font.reset();
    setCreated(made);
  }
  void release(Renderer& /*renderer*/) override {
    m_font.reset();
    setCreated(false);
  }
  // Draws `length` units of the record's text in its rectangle with its format flags and colour;
  // a draw without a device font tries to make it first, and without one draws nothing.
  void draw(Renderer& renderer, const textOutputData& text) override {
    if (!created()) create(renderer);
    if (!m_font || text.text == nullptr || text.length < 0) return;
    platform::d3d9::Rect rect{text.rect.left, text.rect.top, text.rect.right, text.rect.bottom};
    drawText(text, rect);
  }
  // The text's extent from the rectangle's left and top (compute-rectangle alone).
  void measure(crvRect& rect, int32_t /*fontId*/, const char16_t* text) override {
    if (!m_font || text == nullptr) {
      if (!m_font) crvLogOutput(u"pDXfont&&\"DXFont was not created\"");
      if (text == nullptr) crvLogOutput(u"in_text&&\"no input text\"");
      return;
    }
    platform::d3d9::Rect measured{rect.left, rect.top, rect.right, rect.bottom};
    if (measureText(text, measured) == 0) {
      crvLogOutput(u"false && \"getTextRect could not measure text\"");
      crvLogOutputF(u"to Text:%s", text);
      return;
    }
    rect = crvRect{measured.left, measured.top, measured.right, measured.bottom};
  }

  const platform::d3d9::FontDesc& description() const { return m_description; }
  // The device font while it exists (borrowed).
  DeviceFont* font() const { return m_font.get(); }

 protected:
  // The device font into m_font on the renderer's device; false when there is none or it fails.
  virtual bool makeDeviceFont(Renderer& renderer) = 0;
  // The device font (it exists) draws the record's text (not null) in `rect`.
  virtual void drawText(const textOutputData& text, platform::d3d9::Rect& rect) = 0;
  // The device font (it exists) lays the whole terminated text out from `rect`'s left and top
  // into `rect`; 0 when it cannot.
  virtual int32_t measureText(const char16_t* text, platform::d3d9::Rect& rect) = 0;

  std::shared_ptr<DeviceFont> m_font;
  platform::d3d9::FontDesc m_description;
};

}  // namespace crv
