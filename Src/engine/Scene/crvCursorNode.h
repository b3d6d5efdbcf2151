#pragma once
// crv::crvCursorNode: the ground cursor under the mouse (type code 7), a square grid sprite laid
// over the terrain: the art cursor (a named texture, the "ArtCursor" parameters, GPU-projected
// where the back end offers it) or the brush cursor (a bitmap texture, "Cursor params", always
// projected on the CPU). A CPU-projected cursor is re-projected after it has moved more than one
// unit.
// Rules: main thread; reference counted. The node holds a reference to the brush texture.
#include <cstdint>
#include <string>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvFirerangeSprite;

class crvCursorNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvCursorNode";
  // Saved: the crv::Node1 part only.
  void serialize(kv::Archive& ar) override;

  crvCursorNode();

  // The brush cursor: `brushSize` world units across, drawn with `texture` whose top level is
  // `bitmapSize` pixels wide (null is kept as none).
  void initAsBrushCursor(int32_t brushSize, Texture* texture, int32_t bitmapSize);
  // The art cursor: a sprite `size` across with the texture (none: "ArtCursor").
  void initAsArtCursor(const char16_t* texture, float size);
  const std::u16string& artTexture() const { return m_artTexture; }
  float artSize() const { return m_artSize; }
  int32_t brushSize() const { return m_brushSize; }
  Texture* texture() const { return m_texture.get(); }
  int32_t bitmapSize() const { return m_bitmapSize; }
  crvFirerangeSprite* sprite() const { return m_sprite; }
  const crvVec3& lastProjected() const { return m_lastProjected; }
  bool gpuProjection() const { return m_gpuProjection; }

  // Re-projects the sprite 0.5 below the node after a move of more than one unit (CPU only).
  void update(float time, float elapsed, SceneManager* manager) override;

 private:
  int32_t m_brushSize = 0;
  Pointer<Texture> m_texture;
  int32_t m_bitmapSize = 0;
  std::u16string m_artTexture;
  float m_artSize = 0.0f;
  crvFirerangeSprite* m_sprite = nullptr;  // an attached geometry
  crvVec3 m_lastProjected;
  bool m_gpuProjection = false;
};

}  // namespace crv
