#pragma once
// crv::crvCursorNode: the ground cursor, a node whose sprite the landscape projects onto the
// terrain under the mouse. It keeps the brush set-up it is given (brush size, the native texture,
// the bitmap size); the landscape's overlays build and project its sprite once they arrive.
// Rules: main thread; reference counted.
#include <cstdint>
#include <string>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvCursorNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvCursorNode";

  crvCursorNode() { setType(CRV_CURSOR_NODE1); }

  // The brush cursor: `brushSize` world units across, drawn with `texture` (the cursor holds a
  // reference; null is kept as none) whose top level is `bitmapSize` pixels wide.
  void initAsBrushCursor(int32_t brushSize, Texture* texture, int32_t bitmapSize) {
    m_brushSize = brushSize;
    m_texture = texture;
    m_bitmapSize = bitmapSize;
  }
  // The art cursor: a sprite of `size` with the texture (none: "ArtCursor") and the art-cursor
  // shader, the 3.0 one when the renderer offers it. The sprite is built with the overlays; the
  // node keeps its set-up.
  void initAsArtCursor(const char16_t* texture, float size) {
    m_artTexture = texture != nullptr && texture[0] != u'\0' ? texture : u"ArtCursor";
    m_artSize = size;
  }
  const std::u16string& artTexture() const { return m_artTexture; }
  float artSize() const { return m_artSize; }
  int32_t brushSize() const { return m_brushSize; }
  Texture* texture() const { return m_texture.get(); }
  int32_t bitmapSize() const { return m_bitmapSize; }

 private:
  int32_t m_brushSize = 0;
  Pointer<Texture> m_texture;
  int32_t m_bitmapSize = 0;
  std::u16string m_artTexture;
  float m_artSize = 0.0f;
};

}  // namespace crv
