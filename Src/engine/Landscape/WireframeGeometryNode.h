#pragma once
// crv::WireframeGeometryNode: one chunk of the wireframe factory's meshes (points, wide lines or
// thin lines), four vertices and two triangles per record. Body 0 holds the chunk's effect and a
// vertices resource sized for kVertices and kTriangles.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class WireframeGeometryNode : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::WireframeGeometryNode";
  // Saved: the crv::GeometryNode part only.
  void serialize(kv::Archive& ar) override;
  static constexpr int32_t kVertices = 64000;
  static constexpr int32_t kTriangles = 32000;
  static constexpr int32_t kPriority = 12;
  static constexpr float kLodDistance = 10000.0f;
  static constexpr uint32_t kGeometryFlags = 8192;

  // A chunk drawn with the effect (found among the loaded ones, else loaded), in the scene, with an
  // empty vertices resource; null when the effect or the resource cannot be had.
  static Pointer<WireframeGeometryNode> create(const char16_t* effect);
  // The chunk's resource (body 0's).
  Vertices* vertices() const;
  // Makes the chunk's volume the box of its used vertices, grown on every side by the furthest
  // the effect moves a vertex from its position (the corners of points and the sides of wide
  // lines, given in texture set 0): the chunk is made empty and filled later, and a volume left
  // as it was made would keep the scene's culling from ever drawing it. Nothing used: the empty
  // volume at the origin.
  void fitVolume();
};

}  // namespace crv
