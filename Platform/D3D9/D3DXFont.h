#pragma once
// D3DX fonts: text is measured with real glyph advances (FreeType over a face that fontconfig
// finds; "Arial" is Liberation Sans), laid out with the text-format flags the renderer passes
// (alignment, single line, word break, no-clip, compute rectangle), recorded as laid-out lines and
// drawn through the device: each glyph is rendered once into a glyph page (a managed A8R8G8B8
// texture, white with the coverage as alpha) and each line is one batch of textured quads in the
// text colour, alpha blended, so it reaches the executor like any other draw.
// The face kFixedMetricFace is built in: every glyph is half the font's height wide and a line is
// the height, and each non-space glyph draws as a solid block of its cell less a one-pixel
// border, so that layout and pixel tests need no font files.
// Bounds: heights are clamped to 1024 pixels; a font keeps at most kMaxGlyphPages pages, the
// oldest dropped (its glyphs rendered again on use) when a new one is needed.
// Rules: the device's thread; drawing happens only between the device's BeginScene and EndScene.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// One glyph's coverage, placed relative to the pen at the top of its line.
struct GlyphImage {
  int32_t left = 0;  // from the pen to the image's first column
  int32_t top = 0;   // from the line's top to the image's first row
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> coverage;  // width * height bytes, rows top first, 255 = fully covered
};

// The measure and the pictures of one face at one size.
class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual int32_t Advance(char32_t character) = 0;
  virtual int32_t LineHeight() const = 0;
  virtual std::string Name() const = 0;
  // The glyph's coverage; false when it draws nothing (a space). A character the face lacks gives
  // the face's missing-glyph picture.
  virtual bool Render(char32_t character, GlyphImage& image) = 0;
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
  static constexpr size_t kMaxGlyphPages = 4;
  // Layout records kept; the oldest half goes when they are full, so a long run stays bounded.
  static constexpr size_t kMaxDrawRecords = 1024;

  Font(DeviceCore& device, const FontDesc& desc, std::unique_ptr<FontFace> face);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Lays the text out in `rect`, records it and draws each line (nothing is recorded or drawn with
  // CalcRect, which instead sets the rectangle's right and bottom to the text's extent). Without
  // NoClip nothing is drawn outside `rect`. `count` -1: up to a 0 unit. A UTF-16 surrogate pair is
  // one glyph. Returns the text's height in pixels (0 for an empty text). Outside a scene the text
  // is laid out and recorded but not drawn (one log record).
  int32_t DrawText(std::u16string_view text, int32_t count, Rect& rect, uint32_t format, Color color);
  const FontDesc& GetDesc() const { return m_desc; }
  // The latest texts drawn, oldest first (at most kMaxDrawRecords).
  const std::vector<DrawnText>& Draws() const { return m_draws; }
  void ClearDraws() { m_draws.clear(); }
  // The face the font measures with (its family name, or "Fixed Metric").
  std::string FaceName() const { return m_face->Name(); }
  // The glyph pages live in the managed pool: they survive loss and reset.
  Result OnLostDevice() { return Result::Ok; }
  Result OnResetDevice() { return Result::Ok; }
  DeviceCore& GetDevice() const { return m_device; }
  // The glyph pages held now, and the glyphs rendered into pages so far (a glyph whose page was
  // dropped counts again when it is rendered again).
  size_t GlyphPageCount() const { return m_pages.size(); }
  uint64_t GlyphsRendered() const { return m_glyphsRendered; }
  uint32_t GlyphPageSize() const { return m_pageSize; }

 private:
  struct Page;
  struct Glyph {
    std::shared_ptr<Page> page;  // null: the glyph draws nothing
    uint32_t x = 0, y = 0, width = 0, height = 0;  // its texels in the page
    int32_t left = 0, top = 0;
  };
  struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
  };

  int32_t Width(std::u16string_view text);
  std::vector<std::u16string> Lines(std::u16string_view text, uint32_t format, int32_t width);
  const Glyph* FindGlyph(char32_t character);
  bool Place(const GlyphImage& image, Glyph& glyph);
  void DrawLine(std::u16string_view line, int32_t x, int32_t y, const Rect* clip, Color color);

  DeviceCore& m_device;
  FontDesc m_desc;
  std::unique_ptr<FontFace> m_face;
  std::vector<DrawnText> m_draws;
  uint32_t m_pageSize = 256;
  std::deque<std::shared_ptr<Page>> m_pages;  // oldest first
  std::unordered_map<char32_t, Glyph> m_glyphs;
  uint64_t m_glyphsRendered = 0;
  // One line's quads, by page, reused from line to line.
  std::vector<std::pair<std::shared_ptr<Page>, std::vector<Vertex>>> m_batches;
};

// Finds the face and makes the font. NotAvailable (and one log record) when no face of the name
// or a fallback can be opened; InvalidCall for a face name longer than 31 characters.
Result CreateFontIndirect(DeviceCore& device, const FontDesc& desc, std::shared_ptr<Font>& font);

// The face of a description: the fixed-metric one or a FreeType face that fontconfig matches.
std::unique_ptr<FontFace> OpenFontFace(const FontDesc& desc);

}  // namespace platform::d3d9
