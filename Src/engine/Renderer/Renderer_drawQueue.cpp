// The renderer's per-frame draw queue: texts copied into the text buffer, sprites of constructed
// textures, drawn in queuing order and discarded by flushDrawQueue.
#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"

namespace crv {
namespace {

crvRectF ToFloats(const crvRect& rect) {
  return {static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
          static_cast<float>(rect.bottom)};
}

// Float rectangles back to pixels, truncated as the device's integer rectangles are.
crvRect ToPixels(const crvRectF& rect) {
  const auto pixel = [](float value) {
    if (!(value > -2147483520.0f && value < 2147483520.0f)) return 0;
    return static_cast<int32_t>(value);
  };
  return {pixel(rect.left), pixel(rect.top), pixel(rect.right), pixel(rect.bottom)};
}

// The refusals of a sprite form, logged with its name.
struct SpriteRefusals {
  const char16_t* outOfRange;
  const char16_t* destroyed;
};
constexpr SpriteRefusals kFlatSpriteRefusals{u"0&&\"drawSprite called for INDEX  out of vector\"",
                                             u"0&&\"drawSprite called with INDEX  to destroyed texture\""};
constexpr SpriteRefusals kPlacedSpriteRefusals{u"0&&\"drawSprite3D called for INDEX  out of vector\"",
                                               u"0&&\"drawSprite3D called with INDEX  to destroyed texture\""};

// Whether a sprite may use the constructed texture; the refusal is logged.
bool Drawable(const std::vector<std::unique_ptr<r_ConstructedTexture>>& table, int32_t id,
              const SpriteRefusals& refusals) {
  if (id < 0 || static_cast<size_t>(id) >= table.size()) [[unlikely]] {
    crvLogOutput(refusals.outOfRange);
    return false;
  }
  if (!table[static_cast<size_t>(id)]) [[unlikely]] {
    crvLogOutput(refusals.destroyed);
    return false;
  }
  return true;
}

// The length of a terminated text in code units, four units a step so that the loop's branch
// back is taken once per four units; no unit after the terminator is read.
size_t TextLength(const char16_t* text) {
  for (size_t length = 0;; length += 4) {
    if (text[length] == 0) return length;
    if (text[length + 1] == 0) return length + 1;
    if (text[length + 2] == 0) return length + 2;
    if (text[length + 3] == 0) return length + 3;
  }
}

// Queues a sprite, written straight into the queue's storage: a record assembled on the stack
// from narrower stores and then copied whole stalls on every sprite. Inlined into each form, so
// that no form calls another.
[[gnu::always_inline]] inline void QueueSprite(std::vector<QueuedDraw>& queue, int32_t textureId,
                                               const crvRectF& destination, float angle, const crvRectF& source,
                                               uint32_t colour, int32_t blendType, const crvVec3& position,
                                               uint8_t placed) {
  // Made in place and filled field by field: parenthesised aggregate construction would say it
  // in one line, but clang 14 does not take it.
  auto& sprite = std::get<r_SpriteData>(queue.emplace_back(std::in_place_type<r_SpriteData>));
  sprite.blendType = blendType;
  sprite.textureId = textureId;
  sprite.color = colour;
  sprite.destRect = destination;
  sprite.sourceRect = source;
  sprite.angle = angle;
  sprite.position = position;
  sprite.placed = placed;
}

const crvRectF& OrZeros(const crvRectF* rect) {
  static constexpr crvRectF kZeros{};
  return rect != nullptr ? *rect : kZeros;
}

}  // namespace

void Renderer::drawText(const char16_t* text, const crvRect* rect, int32_t fontId, uint32_t format, uint32_t colour) {
  if (text == nullptr || rect == nullptr) return;
  const size_t length = TextLength(text);
  // The frame's texts share kTextBufferUnits - 1 units, terminators included.
  if (m_textBufferUsed + length + 1 > kTextBufferUnits - 1) return;
  char16_t* stored = &m_textBuffer[m_textBufferUsed];
  std::copy_n(text, length + 1, stored);
  m_textBufferUsed += static_cast<uint32_t>(length + 1);
  auto& record = std::get<textOutputData>(m_drawQueue.emplace_back(std::in_place_type<textOutputData>));
  record.text = stored;
  record.length = static_cast<int32_t>(length);
  record.fontId = fontId;
  record.rect = *rect;
  record.color = colour;
  record.format = format;
}

void Renderer::drawSprite(int32_t textureId, const crvRect& destination, float angle, const crvRect& source,
                          uint32_t colour, int32_t blendType) {
  if (!Drawable(m_constructedTextures, textureId, kFlatSpriteRefusals)) return;
  QueueSprite(m_drawQueue, textureId, ToFloats(destination), angle, ToFloats(source), colour, blendType, crvVec3{}, 0);
}

void Renderer::drawSprite(int32_t textureId, const crvRectF* destination, float angle, const crvRectF* source,
                          uint32_t colour, int32_t blendType) {
  if (!Drawable(m_constructedTextures, textureId, kFlatSpriteRefusals)) return;
  QueueSprite(m_drawQueue, textureId, OrZeros(destination), angle, OrZeros(source), colour, blendType, crvVec3{}, 0);
}

void Renderer::drawSprite3D(int32_t textureId, const crvVec3& position, const crvRect& destination, float angle,
                            const crvRect& source, uint32_t colour, int32_t blendType) {
  if (!Drawable(m_constructedTextures, textureId, kPlacedSpriteRefusals)) return;
  QueueSprite(m_drawQueue, textureId, ToFloats(destination), angle, ToFloats(source), colour, blendType, position, 1);
}

void Renderer::drawSprite3D(int32_t textureId, const crvVec3* position, const crvRectF* destination, float angle,
                            const crvRectF* source, uint32_t colour, int32_t blendType) {
  if (!Drawable(m_constructedTextures, textureId, kPlacedSpriteRefusals)) return;
  QueueSprite(m_drawQueue, textureId, OrZeros(destination), angle, OrZeros(source), colour, blendType,
              position != nullptr ? *position : crvVec3{}, 1);
}

void Renderer::flushDrawQueue() {
  for (const QueuedDraw& item : m_drawQueue) {
    if (const auto* text = std::get_if<textOutputData>(&item)) {
      drawTextRecord(*text);
    } else {
      drawInterface(&std::get<r_SpriteData>(item), false);
    }
  }
  discardDrawQueue();
}

void Renderer::discardDrawQueue() {
  m_drawQueue.clear();
  m_textBufferUsed = 0;
}

std::vector<Renderer::QueuedText> Renderer::queuedTexts() const {
  std::vector<QueuedText> out;
  for (const QueuedDraw& item : m_drawQueue) {
    if (const auto* text = std::get_if<textOutputData>(&item)) {
      out.push_back({std::u16string(text->text, static_cast<size_t>(text->length)), text->rect, text->fontId,
                     text->format, text->color});
    }
  }
  return out;
}

std::vector<Renderer::QueuedSprite> Renderer::queuedSprites() const {
  std::vector<QueuedSprite> out;
  for (const QueuedDraw& item : m_drawQueue) {
    const auto* sprite = std::get_if<r_SpriteData>(&item);
    if (sprite == nullptr || sprite->placed != 0) continue;
    out.push_back({sprite->textureId, ToPixels(sprite->destRect), sprite->angle, ToPixels(sprite->sourceRect),
                   sprite->color, sprite->blendType});
  }
  return out;
}

std::vector<Renderer::QueuedSprite3D> Renderer::queuedSprites3D() const {
  std::vector<QueuedSprite3D> out;
  for (const QueuedDraw& item : m_drawQueue) {
    const auto* sprite = std::get_if<r_SpriteData>(&item);
    if (sprite == nullptr || sprite->placed == 0) continue;
    out.push_back(
        {sprite->textureId, sprite->position, ToPixels(sprite->destRect), sprite->color, sprite->blendType});
  }
  return out;
}

}  // namespace crv
