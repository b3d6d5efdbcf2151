// The renderer's per-frame draw queue: texts copied into the text buffer, sprites of constructed
// textures, drawn in queuing order and discarded by flushDrawQueue.
#include <algorithm>
#include <cmath>
#include <type_traits>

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

// Whether a sprite may use the constructed texture; the refusal is logged with the caller's text.
bool Drawable(const std::vector<std::unique_ptr<r_ConstructedTexture>>& table, int32_t id, const char16_t* outOfRange,
              const char16_t* destroyed) {
  if (id < 0 || static_cast<size_t>(id) >= table.size()) {
    crvLogOutput(outOfRange);
    return false;
  }
  if (!table[static_cast<size_t>(id)]) {
    crvLogOutput(destroyed);
    return false;
  }
  return true;
}

// Queues a sprite, written straight into the queue's storage: a record assembled on the stack
// from narrower stores and then copied whole stalls on every sprite.
void QueueSprite(std::vector<QueuedDraw>& queue, int32_t textureId, const crvRectF* destination, float angle,
                 const crvRectF* source, uint32_t colour, int32_t blendType, const crvVec3* position, uint8_t placed) {
  queue.emplace_back(std::in_place_type<r_SpriteData>, blendType, textureId, colour,
                     destination != nullptr ? *destination : crvRectF{}, source != nullptr ? *source : crvRectF{},
                     angle, position != nullptr ? *position : crvVec3{}, placed);
}

}  // namespace

void Renderer::drawText(const char16_t* text, const crvRect* rect, int32_t fontId, uint32_t format, uint32_t colour) {
  if (text == nullptr || rect == nullptr) return;
  const size_t length = std::char_traits<char16_t>::length(text);
  // The frame's texts share kTextBufferUnits - 1 units, terminators included.
  if (m_textBufferUsed + length + 1 > kTextBufferUnits - 1) return;
  char16_t* stored = &m_textBuffer[m_textBufferUsed];
  std::copy_n(text, length + 1, stored);
  m_textBufferUsed += static_cast<uint32_t>(length + 1);
  m_drawQueue.emplace_back(std::in_place_type<textOutputData>, stored, static_cast<int32_t>(length), fontId, *rect,
                           colour, format);
}

void Renderer::drawSprite(int32_t textureId, const crvRect& destination, float angle, const crvRect& source,
                          uint32_t colour, int32_t blendType) {
  const crvRectF to = ToFloats(destination);
  const crvRectF from = ToFloats(source);
  drawSprite(textureId, &to, angle, &from, colour, blendType);
}

void Renderer::drawSprite(int32_t textureId, const crvRectF* destination, float angle, const crvRectF* source,
                          uint32_t colour, int32_t blendType) {
  if (!Drawable(m_constructedTextures, textureId, u"0&&\"drawSprite called for INDEX  out of vector\"",
                u"0&&\"drawSprite called with INDEX  to destroyed texture\"")) {
    return;
  }
  QueueSprite(m_drawQueue, textureId, destination, angle, source, colour, blendType, nullptr, 0);
}

void Renderer::drawSprite3D(int32_t textureId, const crvVec3& position, const crvRect& destination, float angle,
                            const crvRect& source, uint32_t colour, int32_t blendType) {
  const crvRectF to = ToFloats(destination);
  const crvRectF from = ToFloats(source);
  drawSprite3D(textureId, &position, &to, angle, &from, colour, blendType);
}

void Renderer::drawSprite3D(int32_t textureId, const crvVec3* position, const crvRectF* destination, float angle,
                            const crvRectF* source, uint32_t colour, int32_t blendType) {
  if (!Drawable(m_constructedTextures, textureId, u"0&&\"drawSprite3D called for INDEX  out of vector\"",
                u"0&&\"drawSprite3D called with INDEX  to destroyed texture\"")) {
    return;
  }
  QueueSprite(m_drawQueue, textureId, destination, angle, source, colour, blendType, position, 1);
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
