/*
 * Passes font, texture and drawing calls on to the engine's renderer, changing on the way what the
 * GUI scale and the active effects demand. A text, point text or flat texture draw runs through up
 * to three stages: it is recorded if a capture list is set, then handed on untouched if the pass
 * and scale allow it, and otherwise scaled and faded first. The remaining draws record and convert
 * in one body. Scale and fade are applied after recording, so a captured list holds raw GUI values
 * that can be replayed through the same path under another scale or other effects.
 */
#include "zorez/XWin/kvEffectualRenderer.h"

#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"

namespace kv {
namespace {

// Works on its own copy, so the caller's colour stays as it was. ApplyAll also advances each
// active effect, which makes this more than a pure calculation: call it once per draw handed to
// the engine, and after the engine test, as the callers here do.
uint32_t Faded(uint32_t colour) {
  kvEffect::ApplyAll(colour);
  return colour;
}

}  // namespace

// Every call also checks that the engine's renderer is not this one: services that answered with
// the effect renderer would make it forward to itself for ever.
kvGUIRenderer* kvEffectualRenderer::AskServices() { return XWinServices::Get().GetGUIRenderer(); }

// The rectangle is both input and output: its incoming bounds are scaled up for the engine, and
// the measured result is scaled back. At a scale of 2, a measured width of 80 pixels comes back as
// 40 GUI units. Without an engine the caller's rectangle is left untouched, so it should hold a
// sensible value beforehand.
void kvEffectualRenderer::MeasureTextF(int32_t fontId, const char16_t* text, kvGUIRectF& rect) {
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  kvGUIRectF scaled = ScaleRectF(rect);
  engine->MeasureTextF(fontId, text, scaled);
  rect = UnscaleRectF(scaled);
}

void kvEffectualRenderer::MeasureText(int32_t fontId, const char16_t* text, kvGUIRect& rect) {
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  kvGUIRect scaled = ScaleRect(rect);
  engine->MeasureText(fontId, text, scaled);
  rect = UnscaleRect(scaled);
}

// The three draws of every frame first take the way that changes nothing (within the root's pass,
// no active effect, a rectangle or point the scale keeps): a call handed on as it came. The
// general way is a call of its own, so that the common one keeps no frame; so is a capture, so
// that the common way holds nothing across a call and ends in a jump to the engine's renderer.
void kvEffectualRenderer::DrawText(int32_t fontId, const char16_t* text, const kvGUIRect& rect, uint32_t colour,
                                   uint32_t format) {
  // The capture test comes before the choice of the unchanged way, since that way goes directly to
  // the engine and would leave the draw out of the list.
  if (s_capture != nullptr) [[unlikely]] {
    DrawTextCaptured(fontId, text, rect, colour, format);
    return;
  }
  DrawTextUncaptured(fontId, text, rect, colour, format);
}

void kvEffectualRenderer::DrawTextCaptured(int32_t fontId, const char16_t* text, const kvGUIRect& rect,
                                           uint32_t colour, uint32_t format) {
  // Records the rectangle and colour as the caller gave them. Storing the scaled and faded values
  // instead would apply both a second time when the list is replayed through this renderer.
  s_capture->AddText(fontId, text, rect, colour, format);
  DrawTextUncaptured(fontId, text, rect, colour, format);
}

void kvEffectualRenderer::DrawTextUncaptured(int32_t fontId, const char16_t* text, const kvGUIRect& rect,
                                                    uint32_t colour, uint32_t format) {
  // Reads s_passEngine directly instead of calling Engine(), so outside a pass the test fails
  // cheaply and DrawTextConverted asks the services. An empty effect list means fading would
  // change nothing, and ScaleKeeps means scaling would change nothing; all the conditions must
  // hold before the arguments may go on as they are.
  if (kvGUIRenderer* engine = s_passEngine;
      engine != nullptr && engine != this && kvEffect::NoneActive() && ScaleKeeps(rect)) {
    engine->DrawText(fontId, text, rect, colour, format);
    return;
  }
  DrawTextConverted(fontId, text, rect, colour, format);
}

void kvEffectualRenderer::DrawTextConverted(int32_t fontId, const char16_t* text, const kvGUIRect& rect,
                                            uint32_t colour, uint32_t format) {
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  kvGUIRect scaled;
  // The local rectangle gives ScaledRect a place to put its result, so it has to live until the
  // engine's draw returns.
  engine->DrawText(fontId, text, ScaledRect(rect, scaled), Faded(colour), format);
}

void kvEffectualRenderer::DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  if (s_capture != nullptr) [[unlikely]] {
    DrawTextAtCaptured(fontId, text, x, y, colour);
    return;
  }
  DrawTextAtUncaptured(fontId, text, x, y, colour);
}

void kvEffectualRenderer::DrawTextAtCaptured(int32_t fontId, const char16_t* text, int32_t x, int32_t y,
                                             uint32_t colour) {
  s_capture->AddTextAt(fontId, text, x, y, colour);
  DrawTextAtUncaptured(fontId, text, x, y, colour);
}

void kvEffectualRenderer::DrawTextAtUncaptured(int32_t fontId, const char16_t* text, int32_t x, int32_t y,
                                                      uint32_t colour) {
  // Same choice as for text in a rectangle, but only the point has to survive scaling; no extent
  // is involved.
  if (kvGUIRenderer* engine = s_passEngine;
      engine != nullptr && engine != this && kvEffect::NoneActive() && ScaleKeeps(x, y)) {
    engine->DrawTextAt(fontId, text, x, y, colour);
    return;
  }
  DrawTextAtConverted(fontId, text, x, y, colour);
}

void kvEffectualRenderer::DrawTextAtConverted(int32_t fontId, const char16_t* text, int32_t x, int32_t y,
                                              uint32_t colour) {
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  engine->DrawTextAt(fontId, text, ScaleValue(x), ScaleValue(y), Faded(colour));
}

// The id returned is the engine's own, with no mapping kept here, so the later measure, draw and
// release calls can pass it straight back. Without an engine the answer is -1.
int32_t kvEffectualRenderer::FontCreate(const kvString& specifier) {
  kvGUIRenderer* engine = Engine();
  return engine != nullptr && engine != this ? engine->FontCreate(specifier) : -1;
}

void kvEffectualRenderer::FontRelease(int32_t fontId) {
  if (kvGUIRenderer* engine = Engine(); engine != nullptr && engine != this) engine->FontRelease(fontId);
}

// Ownership of the new font goes to the caller; a null result also covers the case of no engine.
std::unique_ptr<kvFont> kvEffectualRenderer::CreateFontObject(const kvFontDesc& desc) {
  kvGUIRenderer* engine = Engine();
  return engine != nullptr && engine != this ? engine->CreateFontObject(desc) : nullptr;
}

std::unique_ptr<kvFont> kvEffectualRenderer::CreateFontFromFile(const kvString& path) {
  kvGUIRenderer* engine = Engine();
  return engine != nullptr && engine != this ? engine->CreateFontFromFile(path) : nullptr;
}

// Takes over the recipe in either case: it is passed on to the engine, or deleted here when there
// is none. The caller must not use or delete the pointer afterwards.
int32_t kvEffectualRenderer::TextureCreate(kvTextureCreator* recipe) {
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) {
    delete recipe;  // always consumed
    return -1;
  }
  return engine->TextureCreate(recipe);
}

void kvEffectualRenderer::TextureRelease(int32_t textureId) {
  if (kvGUIRenderer* engine = Engine(); engine != nullptr && engine != this) engine->TextureRelease(textureId);
}

kvTextureCreator* kvEffectualRenderer::GetTextureCreator(int32_t textureId) {
  kvGUIRenderer* engine = Engine();
  return engine != nullptr && engine != this ? engine->GetTextureCreator(textureId) : nullptr;
}

int32_t kvEffectualRenderer::GetTextureEngineId(int32_t textureId) {
  kvGUIRenderer* engine = Engine();
  return engine != nullptr && engine != this ? engine->GetTextureEngineId(textureId) : -1;
}

void kvEffectualRenderer::DrawTextureF(int32_t textureId, const kvGUIRectF& destination, float angle,
                                       const kvGUIRect& source, uint32_t colour, int32_t mode) {
  // Recording comes before the engine test, so the call enters the list even when no engine is
  // there to draw it. This draw has no unchanged way of its own: it is converted each time, even
  // at a scale of 1.
  if (s_capture != nullptr) [[unlikely]] s_capture->AddTextureF(textureId, destination, angle, source, colour, mode);
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  // The source rectangle is in the texture's own texels.
  engine->DrawTextureF(textureId, ScaleRectF(destination), angle, source, Faded(colour), mode);
}

void kvEffectualRenderer::DrawTexture(int32_t textureId, const kvGUIRect& destination, float angle,
                                      const kvGUIRect& source, uint32_t colour, int32_t mode) {
  if (s_capture != nullptr) [[unlikely]] {
    DrawTextureCaptured(textureId, destination, angle, source, colour, mode);
    return;
  }
  DrawTextureUncaptured(textureId, destination, angle, source, colour, mode);
}

void kvEffectualRenderer::DrawTextureCaptured(int32_t textureId, const kvGUIRect& destination, float angle,
                                              const kvGUIRect& source, uint32_t colour, int32_t mode) {
  s_capture->AddTexture(textureId, destination, angle, source, colour, mode);
  DrawTextureUncaptured(textureId, destination, angle, source, colour, mode);
}

void kvEffectualRenderer::DrawTextureUncaptured(int32_t textureId, const kvGUIRect& destination, float angle,
                                                       const kvGUIRect& source, uint32_t colour, int32_t mode) {
  // Only the destination is asked about, because the source rectangle is never scaled and so
  // cannot rule out the unchanged way.
  if (kvGUIRenderer* engine = s_passEngine;
      engine != nullptr && engine != this && kvEffect::NoneActive() && ScaleKeeps(destination)) {
    engine->DrawTexture(textureId, destination, angle, source, colour, mode);
    return;
  }
  DrawTextureConverted(textureId, destination, angle, source, colour, mode);
}

void kvEffectualRenderer::DrawTextureConverted(int32_t textureId, const kvGUIRect& destination, float angle,
                                               const kvGUIRect& source, uint32_t colour, int32_t mode) {
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  kvGUIRect scaled;
  engine->DrawTexture(textureId, ScaledRect(destination, scaled), angle, source, Faded(colour), mode);
}

// Fading is the only conversion here; position, width, height and angle reach the engine as given,
// whatever the GUI scale is.
void kvEffectualRenderer::DrawTexture3D(int32_t textureId, const float* position, float width, float height,
                                        float angle, uint32_t colour, int32_t mode) {
  if (s_capture != nullptr) [[unlikely]] s_capture->AddTexture3D(textureId, position, width, height, angle, colour, mode);
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  engine->DrawTexture3D(textureId, position, width, height, angle, Faded(colour), mode);
}

void kvEffectualRenderer::DrawTexture3DCell(int32_t textureId, const float* position, const kvGUIRect& destination,
                                            const kvGUIRect& source, uint32_t colour, int32_t mode) {
  if (s_capture != nullptr) [[unlikely]] s_capture->AddTexture3DCell(textureId, position, destination, source, colour, mode);
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return;
  // Mixes both spaces: the destination follows the GUI scale, while the scene position and the
  // source rectangle do not.
  engine->DrawTexture3DCell(textureId, position, ScaleRect(destination), source, Faded(colour), mode);
}

// The batched entry bypasses this renderer's own draws, so each thing they would do must be known
// to be needless: recording, fading and scaling. The list is asked last, and only at a scale of 1,
// because its answer holds for that scale alone. One draw in the range that the scale would change
// sends the whole range the slower way.
void kvEffectualRenderer::DrawList(const kvGUIDrawList& list, size_t begin, size_t end) {
  if (kvGUIRenderer* engine = s_passEngine; engine != nullptr && engine != this && s_capture == nullptr &&
                                            kvEffect::NoneActive() && IsUnitScale() &&
                                            list.KeepsUnderUnitScale(begin, end)) {
    engine->DrawList(list, begin, end);
    return;
  }
  // Scaled, faded or captured draw by draw.
  kvGUIRenderer::DrawList(list, begin, end);
}

kvString kvEffectualRenderer::GetFontSpecifierString(int32_t fontId) {
  kvGUIRenderer* engine = Engine();
  return engine != nullptr && engine != this ? engine->FontGetSpecifier(fontId) : kvString();
}

// Takes the size in GUI units and asks the engine for a recipe in screen pixels: at a scale of 2,
// 64 by 32 becomes 128 by 64.
kvTextureCreator* kvEffectualRenderer::NewTextureCreatorScaled(int32_t width, int32_t height) {
  kvGUIRenderer* engine = Engine();
  if (engine == nullptr || engine == this) return nullptr;
  return engine->NewTextureCreator(ScaleValue(width), ScaleValue(height), 0);
}

}  // namespace kv
