#pragma once
// kv::kvGUIRenderer: the GUI toolkit's drawing interface, implemented by the renderer of the
// program (crv::GUI_Renderer over the engine). The toolkit keeps its fonts and textures here,
// under integer ids, and the creators of its textures, so that textures can be rebuilt after the
// device was lost.
// Rules: main thread only. The renderer owns every font, texture and creator it holds; ids are
// never reused within a run. An unknown id is no error: lookups answer null.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {

class kvGUIRenderer;

// A rectangle in pixels: left, top, right, bottom.
struct kvGUIRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What the toolkit asks of a font: the numbers of the font record and a narrow face name.
struct kvFontDesc {
  int32_t height = 0;
  int32_t width = 0;
  int32_t weight = 0;
  int32_t italic = 0;
  int32_t underline = 0;
  int32_t charSet = 0;
  int32_t quality = 0;
  char faceName[32] = {};  // null-ended unless all 32 are used
};
static_assert(sizeof(kvFontDesc) == 60);

class kvFont {
 public:
  explicit kvFont(int32_t engineId) : m_engineId(engineId) {}
  virtual ~kvFont() = default;
  int32_t EngineId() const { return m_engineId; }

 private:
  int32_t m_engineId;
};

// One element of a texture layer: four numbers (a rectangle, a point or values of the kind) and
// a colour.
struct kvTextureElement {
  std::array<int32_t, 4> values{};
  uint32_t colour = 0xFFFFFFFFu;
};

// One layer of a texture description. Kinds: 0 image (text = its name; elements 0 and 1 the
// source and destination rectangles), 1 text (fontId, text, colour, element 0 its rectangle),
// 2 line strip (elements = points x, y with their colours; lineWidth), 3 filled rectangles
// (elements with colours), 4 gradient (elements 0 and 1 hold eight numbers; extra).
struct kvTextureLayer {
  int32_t kind = 0;
  int32_t blend = 0;  // toolkit blend mode
  kvString text;
  int32_t fontId = -1;
  uint32_t colour = 0xFFFFFFFFu;
  float lineWidth = 0.0f;
  int32_t extra = 0;
  std::vector<kvTextureElement> elements;
};

class kvTexture {
 public:
  kvTexture(int32_t sizeA, int32_t sizeB) : m_sizeA(sizeA), m_sizeB(sizeB) {}
  virtual ~kvTexture() = default;
  kvTexture(const kvTexture&) = delete;
  kvTexture& operator=(const kvTexture&) = delete;

  // Builds the texture's image from the layers; false when it could not.
  virtual bool Load(const std::vector<kvTextureLayer>& layers, uint32_t flags) = 0;

  // Two size values set by the texture's creator and handed to the renderer unchanged.
  int32_t SizeA() const { return m_sizeA; }
  int32_t SizeB() const { return m_sizeB; }

 private:
  int32_t m_sizeA;
  int32_t m_sizeB;
};

// The description of a GUI texture, kept to build it again.
struct kvTextureCreator {
  int32_t sizeA = 0;
  int32_t sizeB = 0;
  std::vector<kvTextureLayer> layers;
  kvString name;
  uint32_t flags = 0;
};

class kvGUIRenderer {
 public:
  kvGUIRenderer() = default;
  virtual ~kvGUIRenderer() = default;
  kvGUIRenderer(const kvGUIRenderer&) = delete;
  kvGUIRenderer& operator=(const kvGUIRenderer&) = delete;

  // Fonts: the renderer's CreateFont makes one, AddFont keeps it under a new id.
  int32_t AddFont(std::unique_ptr<kvFont> font);
  kvFont* FindFont(int32_t fontId) const;

  // Textures: built from a creator through CreateTexture and kept with it. -1 when the renderer
  // could not build it.
  int32_t AddTexture(const kvTextureCreator& creator);
  kvTexture* FindTexture(int32_t textureId) const;
  // Builds every texture again from its creator (after the device was reset).
  void RebuildTextures();

  // The GUI scale factor: screen pixels are GUI coordinates times the current scale. A
  // process-wide stack of kScaleDepth entries whose bottom holds -1 (no scale set yet) and is
  // never popped. PushScale does nothing on a full stack; PopScale returns the top entry and
  // removes it unless it is the bottom one. Main thread.
  static constexpr int kScaleDepth = 16;
  static void PushScale(float scale);
  static float PopScale();
  static float GetScale();
  // A GUI coordinate of a screen pixel value: v / scale rounded (0.5 added, then truncated towards
  // zero). While no positive scale is set the value stays as it is.
  static int32_t UnscaleValue(int32_t value);
  // Back to the bottom entry alone (tests).
  static void ResetScale();

  // The device was lost: the toolkit's own handling (nothing of its own to free so far).
  virtual void OnDeviceLost() {}

  // Drawing operations of the renderer.
  // The extent of a text; the rectangle's left and top are kept, right and bottom filled.
  virtual void GetTextExtent(int32_t fontId, const char16_t* text, kvGUIRect& rect) = 0;
  virtual void DrawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) = 0;
  virtual void DrawTextInRect(int32_t fontId, const char16_t* text, const kvGUIRect& rect,
                              uint32_t colour, uint32_t flags) = 0;
  // A new font for the description, or null.
  virtual std::unique_ptr<kvFont> CreateFont(const kvFontDesc& desc) = 0;
  virtual int32_t ReleaseFont(kvFont* font) = 0;
  virtual void DrawSprite(int32_t textureId, const kvGUIRect& destination, float angle,
                          const kvGUIRect& source, uint32_t colour, int32_t blend) = 0;
  virtual void DrawSprite2(int32_t textureId, const kvGUIRect& destination, float angle,
                           const kvGUIRect& source, uint32_t colour, int32_t blend) = 0;
  // A sprite at a 3D position (three floats; null draws nothing).
  virtual void DrawSprite3D(int32_t textureId, const float* position, float width, float height,
                            uint32_t colour, int32_t blend) = 0;
  // The creator's create-texture operation: builds `existing` again, or a new texture when it is
  // null, from the creator's layers and flags; null when a new texture could not be made.
  virtual kvTexture* CreateTexture(const kvTextureCreator& creator, kvTexture* existing) = 0;

 private:
  struct TextureEntry {
    std::unique_ptr<kvTexture> texture;
    kvTextureCreator creator;
  };

  std::map<int32_t, std::unique_ptr<kvFont>> m_fonts;
  std::map<int32_t, TextureEntry> m_textures;
  int32_t m_nextFontId = 0;
  int32_t m_nextTextureId = 0;
};

}  // namespace kv
