#pragma once
// D3DX fonts, headless: text is measured with real glyph advances (FreeType over a face that
// fontconfig finds; "Arial" is Liberation Sans) and drawn into a record of laid-out lines, with the
// text-format flags the renderer passes (alignment, single line, word break, compute rectangle).
// The face kFixedMetricFace is built in: every glyph is half the font's height wide and a line is
// the height, so that layout tests need no font files.
// Rules: the device's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/D3D9/D3D9Device.h"

namespace platform::d3d9 {

constexpr std::u16string_view kFixedMetricFace = u"Fixed Metric";

struct FontDesc {
  int32_t height = 0;  // pixels; negative: the character height, positive: the cell height
  uint32_t width = 0;  // average glyph width; 0: the face's own
  uint32_t weight = 400;
  uint32_t mipLevels = 0;
  bool italic = false;
  uint8_t charSet = 0;
  uint8_t outputPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::u16string faceName;  // at most 31 characters
};

namespace TextFormat {
constexpr uint32_t Top = 0x0, Left = 0x0, Center = 0x1, Right = 0x2, VCenter = 0x4, Bottom = 0x8, WordBreak = 0x10,
                   SingleLine = 0x20, ExpandTabs = 0x40, NoClip = 0x100, CalcRect = 0x400, RtlReading = 0x20000;
}

// The measure of one face at one size.
class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual int32_t Advance(char32_t character) = 0;
  virtual int32_t LineHeight() const = 0;
  virtual std::string Name() const = 0;
};

struct DrawnLine {
  std::u16string text;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
};

struct DrawnText {
  std::u16string text;
  Rect rect;
  uint32_t format = 0;
  Color color = 0;
  std::vector<DrawnLine> lines;
};

class Font {
 public:
  Font(Device& device, const FontDesc& desc, std::unique_ptr<FontFace> face);

  // Lays the text out in `rect` and records it (nothing is recorded with CalcRect, which instead
  // sets the rectangle's right and bottom to the text's extent). `count` -1: up to a 0 unit.
  // Returns the text's height in pixels (0 for an empty text).
  int32_t DrawText(std::u16string_view text, int32_t count, Rect& rect, uint32_t format, Color color);
  const FontDesc& GetDesc() const { return m_desc; }
  const std::vector<DrawnText>& Draws() const { return m_draws; }
  void ClearDraws() { m_draws.clear(); }
  // The face the font measures with (its family name, or "Fixed Metric").
  std::string FaceName() const { return m_face->Name(); }
  Result OnLostDevice() { return Result::Ok; }
  Result OnResetDevice() { return Result::Ok; }
  Device& GetDevice() const { return m_device; }

 private:
  int32_t Width(std::u16string_view text);
  std::vector<std::u16string> Lines(std::u16string_view text, uint32_t format, int32_t width);

  Device& m_device;
  FontDesc m_desc;
  std::unique_ptr<FontFace> m_face;
  std::vector<DrawnText> m_draws;
};

// Finds the face and makes the font. NotAvailable (and one log record) when no face of the name
// or a fallback can be opened; InvalidCall for a face name longer than 31 characters.
Result CreateFontIndirect(Device& device, const FontDesc& desc, std::shared_ptr<Font>& font);

// The face of a description: the fixed-metric one or a FreeType face that fontconfig matches.
std::unique_ptr<FontFace> OpenFontFace(const FontDesc& desc);

}  // namespace platform::d3d9
