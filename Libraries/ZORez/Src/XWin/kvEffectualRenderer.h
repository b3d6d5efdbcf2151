#pragma once
// kv::kvEffectualRenderer: the renderer the windows draw through, owned by the root window. It
// keeps no fonts or textures of its own: it hands font and texture calls to the engine's GUI
// renderer (the toolkit services' GetGUIRenderer) unchanged, and its drawing calls too once it has
// scaled their rectangles and coordinates by the GUI scale factor and passed their colours through
// the active effects (kvEffect::ApplyAll). Texts are measured in screen pixels and the result is
// given back in GUI coordinates. Without an engine renderer nothing is drawn, measured or made.
// Within the root's pass the controls' draws skip it where it would hand them on unchanged
// (DrawTextureThrough and its text forms).
// Rules: main thread only.
#include <cstddef>

#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvGUIDrawList.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace kv {

class kvEffectualRenderer : public kvGUIRenderer {
 public:
  kvEffectualRenderer() = default;
  ~kvEffectualRenderer() override = default;

  void MeasureTextF(int32_t fontId, const char16_t* text, kvGUIRectF& rect) override;
  void MeasureText(int32_t fontId, const char16_t* text, kvGUIRect& rect) override;
  const kvGUIRenderer* TextMeasurer() override {
    const kvGUIRenderer* engine = Engine();
    return engine == this ? nullptr : engine;
  }
  void DrawText(int32_t fontId, const char16_t* text, const kvGUIRect& rect, uint32_t colour,
                uint32_t format) override;
  void DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) override;

  int32_t FontCreate(const kvString& specifier) override;
  void FontRelease(int32_t fontId) override;
  std::unique_ptr<kvFont> CreateFontObject(const kvFontDesc& desc) override;
  std::unique_ptr<kvFont> CreateFontFromFile(const kvString& path) override;

  int32_t TextureCreate(kvTextureCreator* recipe) override;
  void TextureRelease(int32_t textureId) override;
  kvTextureCreator* GetTextureCreator(int32_t textureId) override;
  int32_t GetTextureEngineId(int32_t textureId) override;
  void DrawTextureF(int32_t textureId, const kvGUIRectF& destination, float angle, const kvGUIRect& source,
                    uint32_t colour, int32_t mode) override;
  void DrawTexture(int32_t textureId, const kvGUIRect& destination, float angle, const kvGUIRect& source,
                   uint32_t colour, int32_t mode) override;
  // The position is a point of the scene and the size in its units: neither is scaled.
  void DrawTexture3D(int32_t textureId, const float* position, float width, float height, float angle,
                     uint32_t colour, int32_t mode) override;
  // The destination is scaled as the flat sprites' are; the point is not.
  void DrawTexture3DCell(int32_t textureId, const float* position, const kvGUIRect& destination,
                         const kvGUIRect& source, uint32_t colour, int32_t mode) override;

  // The engine renderer's specifier text of the font ("" without one).
  kvString GetFontSpecifierString(int32_t fontId);
  // The engine renderer's recipe for the scaled size (null without one).
  kvTextureCreator* NewTextureCreatorScaled(int32_t width, int32_t height);

  // While a list is set, every draw call the renderer is handed is also added to it as it came
  // (GUI coordinates, the colour before the effects): the windows' retained draws. Null: none.
  static void SetCapture(kvGUIDrawList* list) {
    s_capture = list;
    NoteStraight();
  }
  static kvGUIDrawList* GetCapture() { return s_capture; }
  // Draws [begin, end) of a list of calls captured here as if they came again: the whole run to
  // the engine's renderer's batched entry within the root's pass while nothing captures, no
  // effect is active, the scale is 1 and every rectangle stays as it is (the same draws the
  // engine would be handed one by one), else each through this renderer's own draws. Final: the
  // windows' replay calls it without the table.
  void DrawList(const kvGUIDrawList& list, size_t begin, size_t end) final;

  // The engine's renderer the current drawing pass serves (null outside one).
  static kvGUIRenderer* PassEngine() { return s_passEngine; }

  // The root's drawing pass: while one lives, the engine's renderer the services give at its start
  // serves every call on the thread that opened it, instead of asking the services for each draw
  // (their answer does not change within a pass). Passes nest; a pass that found no renderer
  // leaves the calls asking.
  // A pass given the effect renderer the windows draw through lets their draws go straight to
  // the engine's renderer while that one would hand them on unchanged (DrawTextureThrough).
  class DrawPass {
   public:
    explicit DrawPass(const kvEffectualRenderer* through = nullptr)
        : m_outer(s_passEngine), m_outerThrough(s_passThrough) {
      s_passEngine = AskServices();
      s_passThrough = through;
      NoteStraight();
    }
    ~DrawPass() {
      s_passEngine = m_outer;
      s_passThrough = m_outerThrough;
      NoteStraight();
    }
    DrawPass(const DrawPass&) = delete;
    DrawPass& operator=(const DrawPass&) = delete;

   private:
    kvGUIRenderer* m_outer;
    const kvEffectualRenderer* m_outerThrough;
  };

  // The active effects changed (kvEffect tells): draws go straight only while none is active.
  static void NoteEffects() { NoteStraight(); }

  // The controls' draws: a draw handed to `renderer` goes to the engine's renderer at once where
  // `renderer` is the effect renderer of the pass and would hand it on as it came (nothing
  // captures, no effect is active, the scale is 1 and keeps the rectangle or point), and to
  // `renderer` otherwise. The same draws either way, one call fewer on every frame's common way.
  // Inline: every sprite and text of every frame drawn live passes here.
  static void DrawTextureThrough(kvGUIRenderer* renderer, int32_t textureId, const kvGUIRect& destination,
                                 float angle, const kvGUIRect& source, uint32_t colour, int32_t mode) {
    HandOn(
        renderer, [&] { return ScaleKeepsAtUnit(destination); },
        [&](kvGUIRenderer* to) { to->DrawTexture(textureId, destination, angle, source, colour, mode); });
  }
  // The same for a rectangle known to be one the unit scale keeps (ScaleKeepsAtUnit).
  static void DrawTextureKeptThrough(kvGUIRenderer* renderer, int32_t textureId, const kvGUIRect& destination,
                                     float angle, const kvGUIRect& source, uint32_t colour, int32_t mode) {
    HandOn(
        renderer, [] { return true; },
        [&](kvGUIRenderer* to) { to->DrawTexture(textureId, destination, angle, source, colour, mode); });
  }
  static void DrawTextThrough(kvGUIRenderer* renderer, int32_t fontId, const char16_t* text, const kvGUIRect& rect,
                              uint32_t colour, uint32_t format) {
    HandOn(
        renderer, [&] { return ScaleKeepsAtUnit(rect); },
        [&](kvGUIRenderer* to) { to->DrawText(fontId, text, rect, colour, format); });
  }
  static void DrawTextAtThrough(kvGUIRenderer* renderer, int32_t fontId, const char16_t* text, int32_t x, int32_t y,
                                uint32_t colour) {
    HandOn(
        renderer, [&] { return ScaleKeepsAtUnit(x, y); },
        [&](kvGUIRenderer* to) { to->DrawTextAt(fontId, text, x, y, colour); });
  }

 private:
  // The one choice of the draws above: the engine's renderer when the pass lets the draw go
  // straight and `kept()` (asked only then) says the scale leaves it where it is, else `renderer`.
  // The engine needs no test of its own: it is null only while `from` is, and a renderer that is
  // `from` then is null itself, so that either choice gives the same.
  template <class Kept, class Draw>
  static void HandOn(kvGUIRenderer* renderer, const Kept& kept, const Draw& draw) {
    const Straight& straight = s_straight;
    kvGUIRenderer* to = renderer;
    // The straight way falls through: every frame's draws take it.
    if (__builtin_expect(renderer == straight.from && IsUnitScale() && kept(), 1)) to = straight.engine;
    draw(to);
  }
  static kvGUIRenderer* Engine() {
    kvGUIRenderer* engine = s_passEngine;
    return engine != nullptr ? engine : AskServices();
  }
  static kvGUIRenderer* AskServices();
  // The draws' general ways: the engine asked for, the rectangle scaled, the colour faded.
  [[gnu::noinline]] void DrawTextConverted(int32_t fontId, const char16_t* text, const kvGUIRect& rect,
                                           uint32_t colour, uint32_t format);
  [[gnu::noinline]] void DrawTextAtConverted(int32_t fontId, const char16_t* text, int32_t x, int32_t y,
                                             uint32_t colour);
  [[gnu::noinline]] void DrawTextureConverted(int32_t textureId, const kvGUIRect& destination, float angle,
                                              const kvGUIRect& source, uint32_t colour, int32_t mode);
  // The draws while a list captures them (added to it, then drawn), and the draws without.
  [[gnu::noinline]] void DrawTextCaptured(int32_t fontId, const char16_t* text, const kvGUIRect& rect,
                                          uint32_t colour, uint32_t format);
  [[gnu::noinline]] void DrawTextAtCaptured(int32_t fontId, const char16_t* text, int32_t x, int32_t y,
                                            uint32_t colour);
  [[gnu::noinline]] void DrawTextureCaptured(int32_t textureId, const kvGUIRect& destination, float angle,
                                             const kvGUIRect& source, uint32_t colour, int32_t mode);
  void DrawTextUncaptured(int32_t fontId, const char16_t* text, const kvGUIRect& rect, uint32_t colour,
                          uint32_t format);
  void DrawTextAtUncaptured(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour);
  void DrawTextureUncaptured(int32_t textureId, const kvGUIRect& destination, float angle, const kvGUIRect& source,
                             uint32_t colour, int32_t mode);
  // What the pass, its renderer, the capture and the active effects allow (the scale, which any
  // thread may set, is asked per draw): set whenever one of them changes.
  static void NoteStraight() {
    const bool straight = s_passThrough != nullptr && s_capture == nullptr && s_passEngine != nullptr &&
                          s_passEngine != s_passThrough && kvEffect::NoneActive();
    s_straight = straight ? Straight{s_passThrough, s_passEngine} : Straight{nullptr, nullptr};
  }
  struct Straight {
    const kvGUIRenderer* from;  // never null while engine is not
    kvGUIRenderer* engine;
  };
  static inline constinit kvGUIDrawList* s_capture = nullptr;
  static inline constinit thread_local const kvEffectualRenderer* s_passThrough = nullptr;
  static inline constinit thread_local Straight s_straight{nullptr, nullptr};
  // Per thread: windows built on another thread measure their texts while the main thread draws.
  static inline constinit thread_local kvGUIRenderer* s_passEngine = nullptr;
};

}  // namespace kv
