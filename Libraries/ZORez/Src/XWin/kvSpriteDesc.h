#pragma once
// kv::kvSpriteDesc: a picture of a control given as a sprite string ("texture:%s, mode:border,
// border:8"). It holds up to four image layers (layer 0 the background, 1-3 drawn over it), each
// an image file, a source rectangle, four border widths and a fill mode, and composes them into
// one GUI texture of the size it is drawn at through the renderer's recipes. The texture is kept
// and drawn with one call until the size changes (or Invalidate), so one small button image serves
// buttons of any width through its nine-piece border.
// kv::kvFontRef: the font a control keeps: a specifier text and the font made from it on first
// use, the renderer's default font when the specifier cannot be made.
// Rules: main thread only. Sprite strings come from screen and skin files: every text parses
// (unknown keys are skipped), numbers are bounded, and a composition never loops or grows without
// bound. Copies never share a composed texture (Assign), so none is released twice.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "zorez/Text/kvString.h"
#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/kvEffectualRenderer.h"
#include "zorez/XWin/kvGUIRenderer.h"
#include "zorez/XWin/kvLook.h"

namespace kv {

struct kvSpriteLayer {
  // Flag bits: the mode (0x011F), the border mode (0x0600) and the shader (0x7000).
  static constexpr uint32_t kModeNone = 0x0001;
  static constexpr uint32_t kModeTailX = 0x0002;
  static constexpr uint32_t kModeTailY = 0x0004;
  static constexpr uint32_t kModeTail = 0x0006;
  static constexpr uint32_t kModeStretch = 0x0008;
  static constexpr uint32_t kModeClip = 0x0010;
  static constexpr uint32_t kModeBorder = 0x0100;
  static constexpr uint32_t kBorderStretch = 0x0200;
  static constexpr uint32_t kBorderTail = 0x0400;
  static constexpr uint32_t kShaderNone = 0x1000;
  static constexpr uint32_t kShaderBlend = 0x2000;
  static constexpr uint32_t kShaderAlpha = 0x4000;
  static constexpr uint32_t kModeMask = 0x011F;
  static constexpr uint32_t kBorderModeMask = 0x0600;
  static constexpr uint32_t kShaderMask = 0x7000;

  // "" or "none": the layer is not used.
  kvString textureName;
  // left, top, right, bottom; all 0 = the whole image.
  kvGUIRect source;
  int16_t borderTop = 0;
  int16_t borderLeft = 0;
  int16_t borderBottom = 0;
  int16_t borderRight = 0;
  uint32_t flags = kModeNone | kBorderStretch | kShaderNone;

  bool IsUsed() const { return !textureName.empty() && textureName != u"none"; }
  bool HasSource() const { return source.left != 0 || source.top != 0 || source.right != 0 || source.bottom != 0; }
  uint32_t Mode() const { return flags & kModeMask; }
};

class kvSpriteDesc {
 public:
  static constexpr int32_t kLayers = 4;
  // Numbers of source rectangles and sizes are kept within this, so no rectangle arithmetic of a
  // composition overflows.
  static constexpr int32_t kMaxCoordinate = 1 << 24;
  // At most this many pieces per tiled area: a tiny tile over a large area would otherwise make
  // a recipe of millions of commands. The rest of the area stays empty (and is logged).
  static constexpr int32_t kMaxTiles = 4096;

  kvSpriteDesc() = default;
  ~kvSpriteDesc() { Clear(); }
  kvSpriteDesc(const kvSpriteDesc&) = delete;
  kvSpriteDesc& operator=(const kvSpriteDesc&) = delete;

  // Releases the texture (once), forgets the renderer, size, colour and frame index, and deletes
  // the layers.
  void Clear();
  void Reset() { Clear(); }
  // Clear, then Parse.
  kvSpriteDesc& Set(const kvString& text);
  void InitFromLua(const variant& value) { Parse(value.AsString()); }
  // Reads a sprite string; always succeeds, unknown keys are skipped.
  void Parse(const kvString& text);
  // Copies the other's layers (not its texture); the own frame index picks a frame of a strip.
  void Assign(const kvSpriteDesc& other);

  // Composes the texture for the size.
  void Layout(kvGUIRenderer* renderer, int32_t width, int32_t height);
  // Draws the composed texture in rect (composing first when needed); a null source draws all.
  // Inline for the steady frame: a named background composed at the size it is drawn at is drawn
  // at once (a size equal to the composed one is within the coordinate bound: no clamp to apply),
  // and so is one drawn at any size without composing again (a part of a strip, a bar).
  void Draw(kvGUIRenderer* renderer, const kvGUIRect* source, const kvGUIRect& rect, uint32_t colour,
            bool recomposeOnResize, float angle) {
    if (recomposeOnResize && source == nullptr && renderer != nullptr && DrawsAtOnce(rect)) {
      DrawSteadyAt(renderer, rect, colour, angle);
      return;
    }
    if (m_steady && renderer != nullptr) {
      const int64_t w = int64_t{rect.right} - rect.left;
      const int64_t h = int64_t{rect.bottom} - rect.top;
      if (!recomposeOnResize || (w == m_width && h == m_height && w >= 0 && h >= 0)) {
        // The rectangle a whole face is drawn at again and again: the next draw there takes the
        // way above, which tests neither the size nor the scale's conversion.
        if (recomposeOnResize && source == nullptr && kvGUIRenderer::ScaleKeepsAtUnit(rect)) {
          m_at = rect;
          m_atTexture = m_texture;
        }
        kvEffectualRenderer::DrawTextureThrough(renderer, m_texture, rect, angle,
                                                source != nullptr ? *source : kvGUIRect{},
                                                m_colour != 0xFFFFFFFFu ? m_colour : colour, 1);
        return;
      }
    }
    if (m_drawsNothing) return;
    DrawComposing(renderer, source, rect, colour, recomposeOnResize, angle);
  }
  void DrawSimple(kvGUIRenderer* renderer, const kvGUIRect& rect, uint32_t colour, float angle = 0.0f) {
    Draw(renderer, nullptr, rect, colour, true, angle);
  }
  // The next Draw composes again (unless composing gave nothing).
  void Invalidate();
  // Whether a whole face drawn at the rectangle is drawn at once (DrawSteadyAt): composed at its
  // size and drawable, and the rectangle one the unit scale keeps, as the last draw there found.
  // The rectangles are compared as two 64-bit words each, with no branch per edge.
  bool DrawsAtOnce(const kvGUIRect& rect) const {
    static_assert(sizeof(kvGUIRect) == 2 * sizeof(uint64_t), "four packed edges");
    uint64_t given[2];
    uint64_t at[2];
    std::memcpy(given, &rect, sizeof given);
    std::memcpy(at, &m_at, sizeof at);
    return m_atTexture != 0 && ((given[0] ^ at[0]) | (given[1] ^ at[1])) == 0;
  }
  // The whole composed texture at the rectangle, which DrawsAtOnce admitted.
  void DrawSteadyAt(kvGUIRenderer* renderer, const kvGUIRect& rect, uint32_t colour, float angle = 0.0f) const {
    static constexpr kvGUIRect kWhole{};
    kvEffectualRenderer::DrawTextureKeptThrough(renderer, m_atTexture, rect, angle, kWhole,
                                                m_colour != 0xFFFFFFFFu ? m_colour : colour, 1);
  }

  int32_t GetTexture() const { return m_texture; }
  bool IsLaidOut() const { return m_laidOut; }
  int32_t GetLaidOutWidth() const { return m_width; }
  int32_t GetLaidOutHeight() const { return m_height; }
  // The largest source width (height) over the layers; 0 without layers.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  // Layer 0 exists and draws the image at its own size.
  bool HasNaturalSize() const;
  // The first layer with a texture name and its number; null (and -1) when none has one.
  const kvSpriteLayer* FirstNamedLayer(int32_t* number = nullptr) const;
  bool IsEmpty() const;
  // False when the text is given and not empty, else IsEmpty().
  bool IsEmpty(const char16_t* text) const;
  // Layer n (0-3), made when missing; n outside 0-3 gives layer 0.
  kvSpriteLayer& GetLayer(int32_t n);
  // Layer n or null, never made.
  const kvSpriteLayer* FindLayer(int32_t n) const;

  uint32_t GetColour() const { return m_colour; }
  uint32_t GetFrameIndex() const { return m_frameIndex; }
  void SetFrameIndex(uint32_t index) {
    if (index != m_frameIndex) {
      kvLook::NoteChange();
      // A picture not yet laid out lays out when its frame index is given.
      m_drawsNothing = false;
    }
    m_frameIndex = index;
  }

 private:
  // Draw's way when the steady one does not apply; finds out again whether it applies.
  void DrawComposing(kvGUIRenderer* renderer, const kvGUIRect* source, const kvGUIRect& rect, uint32_t colour,
                     bool recomposeOnResize, float angle);
  void DrawLayers(kvGUIRenderer* renderer, const kvGUIRect* source, const kvGUIRect& rect, uint32_t colour,
                  bool recomposeOnResize, float angle);
  // The layer a key refers to; removes the layer prefix from the key.
  kvSpriteLayer& SelectLayer(kvString& key);
  bool DrawLayer(kvTextureCreator& creator, const kvSpriteLayer* layer, int32_t flag) const;
  static void TileLayer(kvTextureCreator& creator, const kvString& name, const kvGUIRect& destination,
                        const kvGUIRect& source, int32_t flag, uint32_t layerFlags);

  // Clears the steady way and what follows from it; whatever may change the layers or the
  // composition calls it.
  void Unsettle() {
    m_steady = false;
    m_atTexture = 0;
    m_drawsNothing = false;
  }

  // What Draw's way at once reads comes first, in 24 bytes: a control's drawn face mostly takes
  // one cache line of it.
  kvGUIRect m_at{};  // the rectangle of DrawsAtOnce while m_atTexture is not 0
  // The composed texture while m_steady holds and a draw of the whole face at m_at, composed at
  // its size, found the unit scale keeps it (a composed texture is never 0); else 0.
  int32_t m_atTexture = 0;
  uint32_t m_colour = 0xFFFFFFFFu;  // 0xFFFFFFFF (-1) = none: the caller's colour is used
  int32_t m_texture = 0;            // 0 not composed, -1 composed to nothing
  // Layer 0 has a texture name and the composed texture is drawable: what Draw's steady way
  // needs besides the size. Set by DrawComposing only, cleared by whatever may change it (the
  // layers, the composition), so that the steady frame reads no layer.
  bool m_steady = false;
  // No layer is named and nothing is left to compose (a container without a picture): a draw
  // does nothing. Set by DrawComposing only, cleared with m_steady.
  bool m_drawsNothing = false;
  bool m_laidOut = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_frameIndex = 0;
  kvGUIRenderer* m_renderer = nullptr;  // not owned: the one that made the texture
  std::array<std::unique_ptr<kvSpriteLayer>, kLayers> m_layers;
};

class kvFontRef {
 public:
  kvFontRef() = default;
  // Releases the font through the renderer that made it.
  ~kvFontRef();
  kvFontRef(const kvFontRef&) = delete;
  kvFontRef& operator=(const kvFontRef&) = delete;

  void SetSpecifier(const kvString& specifier);
  void SetFromLua(const variant& value) { SetSpecifier(value.AsString()); }
  void Assign(const kvFontRef& other) { SetSpecifier(other.m_specifier); }

  // The font id, made when needed through the renderer (null: the toolkit services' renderer,
  // the engine's, which holds the fonts and outlives every window). A specifier that cannot be
  // made is dropped and the default font used.
  // A made font is answered without asking for a renderer: every frame draws with it.
  int32_t Acquire(kvGUIRenderer* renderer = nullptr) { return m_state == 2 ? m_id : Make(renderer); }
  // Makes the font again (after a device reset, a scale or a skin change).
  int32_t Recreate(kvGUIRenderer* renderer = nullptr);
  // The specifier is empty and the text absent or empty.
  bool IsEmpty(const char16_t* text = nullptr) const;

  int32_t GetId() const { return m_id; }
  int32_t GetState() const { return m_state; }
  // Counts every change of what the id may stand for (a new specifier, a font made again): a
  // released id can come back for another font, so the id alone does not tell.
  uint32_t GetChanges() const { return m_changes; }
  const kvString& GetSpecifier() const { return m_specifier; }

 private:
  int32_t Make(kvGUIRenderer* renderer);

  int32_t m_id = -1;
  int32_t m_state = 0;  // 0 no specifier, 1 set but not made, 2 made
  uint32_t m_changes = 0;
  kvString m_specifier;
  kvGUIRenderer* m_renderer = nullptr;  // not owned: the one that made the font
};

}  // namespace kv
