#pragma once
// What the overlays drawn over the scene (fire ranges, wireframes) take from the running engine:
// their effects by name, new engine objects by class id, and the scene's global geometry.
// Rules: main thread.
#include <cstdint>

#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"

namespace crv {

class GeometryNode;
class Shader;

// The effect among the renderer's loaded shaders, else loaded; null without a renderer or when it
// cannot be loaded.
Shader* FindOrLoadOverlayEffect(const char16_t* name);

// A new engine object of the class id (after the back end's remapping) as T; null without an
// engine, when the id is not registered or it is another class (that object is let go again).
Object* CreateEngineObject(int32_t classId);
template <class T>
Pointer<T> CreateEngineObjectAs(int32_t classId) {
  Pointer<Object> made(CreateEngineObject(classId));
  return Pointer<T>(dynamic_cast<T*>(made.get()));
}

// The node joins, or leaves, the live scene's global geometry; nothing without a scene.
void InsertOverlayGeometry(GeometryNode* node);
void RemoveOverlayGeometry(GeometryNode* node);

}  // namespace crv
