#pragma once
// How both graphics interfaces' renderers make a texture object: one of the engine's texture class
// (39) from the class factory, which `fill` gives its device texture; none, and the object
// deleted, when it cannot be made or filled.
// Rules: main thread (the engine's factory).
#include "engine/Core/ClassIds.h"
#include "engine/Core/ClassIdFactory.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Texture.h"

namespace crv {

template <class TextureClass, class Fill>
Texture* makeTextureObject(Fill fill) {
  if (crvMain::current == nullptr) return nullptr;
  Object* made = crvMain::current->getClassIdFactory()->createClass(CRV_TEXTUREDX9);
  auto* texture = dynamic_cast<TextureClass*>(made);
  if (texture == nullptr || !fill(*texture)) {
    delete made;
    return nullptr;
  }
  return texture;
}

}  // namespace crv
