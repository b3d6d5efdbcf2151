#pragma once
// The records of the renderer's per-frame draw queue (texts and sprites, drawn and discarded by
// flushDrawQueue) and the abstract font that draws and measures texts. A queued text points into
// the renderer's text buffer, which lives as long as the queue does.
// Rules: main thread only.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Math/crvVec.h"

namespace crv {

class Renderer;

// A screen rectangle in pixels.
struct crvRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const crvRect&, const crvRect&) = default;
};

// A rectangle of floats (pixels or texels).
struct crvRectF {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  friend bool operator==(const crvRectF&, const crvRectF&) = default;
};

// Text drawing flags.
inline constexpr uint32_t kDrawTextLeftNoClip = 256;  // DT_LEFT | DT_NOCLIP

// A queued text.
struct textOutputData {
  const char16_t* text = nullptr;  // into the renderer's text buffer, terminated
  int32_t length = 0;              // code units without the terminator
  int32_t fontId = 0;
  crvRect rect;
  uint32_t color = 0xFFFFFFFFu;  // ARGB
  uint32_t format = kDrawTextLeftNoClip;
};

// A queued sprite cut from a constructed texture.
struct r_SpriteData {
  int32_t blendType = 0;
  int32_t textureId = 0;
  uint32_t color = 0xFFFFFFFFu;
  crvRectF destRect;    // pixels
  crvRectF sourceRect;  // texels; a right or bottom of 0 means the whole texture
  float angle = 0.0f;
  crvVec3 position;     // (0, 0, 0) for flat sprites
  uint8_t placed = 0;   // 1 for a sprite placed in depth at `position` (drawSprite3D)
};

// One queued item, in queuing order.
using QueuedDraw = std::variant<textOutputData, r_SpriteData>;

// A font of the renderer; a back end implements it. Ids are indices into the renderer's table;
// the key (`name`, at most kMaxNameLength units) is how the renderer finds a font again.
class renderFont {
 public:
  static constexpr size_t kMaxNameLength = 127;

  virtual ~renderFont() = default;
  // Makes and drops the device font (device created or reset; lost or destroyed).
  virtual void create(Renderer& renderer) = 0;
  virtual void release(Renderer& renderer) = 0;
  virtual void draw(Renderer& renderer, const textOutputData& text) = 0;
  // Measures a non-empty text into the rectangle (its left and top stay).
  virtual void measure(crvRect& rect, int32_t fontId, const char16_t* text) = 0;

  const std::u16string& name() const { return m_name; }
  // Cut to kMaxNameLength units.
  void setName(std::u16string_view name) { m_name.assign(name.substr(0, std::min(name.size(), kMaxNameLength))); }
  // Whether the device font exists (the last create succeeded and no release came since).
  bool created() const { return m_created; }

 protected:
  void setCreated(bool created) { m_created = created; }

 private:
  bool m_created = false;
  std::u16string m_name;
};

}  // namespace crv
