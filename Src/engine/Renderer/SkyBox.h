#pragma once
// crv::SkyBox: the dome with a cube-map texture that stands around the whole scene. The engine
// main object hangs one under a scene node of its own (crvMain::createSkyBox); the dome is one
// body drawn with "sky.msd".
// Rules: main thread; reference counted. skyVisible is process-wide: every sky box draws only
// while it is set, and a loaded sky box brings back the value it was saved with.
#include <cstdint>

#include "engine/Renderer/GeometryNode.h"

namespace kv {
class Archive;
}

namespace crv {

class Vertices;

class SkyBox : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::SkyBox";
  // The largest dome whose vertices 16-bit indices can still number (s·(s/4 + 1) + 1 ≤ 65536).
  static constexpr int32_t kMaxSegments = 511;
  static constexpr int32_t kMinSegments = 4;

  static bool skyVisible;

  // Builds the dome body of `radius` with `segments` around and the cube texture. A missing
  // texture name, a dome that cannot be made or a missing "sky.msd" leave the sky box without a
  // body (it then draws nothing); the answer is true in every case.
  bool build(float radius, const char16_t* cubeTexture, int32_t segments);
  // Fills the vertices with the dome: s/4 + 1 rings of s vertices from the lowest up, then the
  // apex; positions, unit normals and the triangles. False (the set untouched) without vertices,
  // with fewer than kMinSegments or more than kMaxSegments segments.
  static bool makeDome(Vertices* vertices, int32_t segments, float radius);

  // None unless skyVisible.
  const GeometryBody* bodyFor(const Camera1* camera) const override;
  // The geometry node's part, then skyVisible.
  void serialize(kv::Archive& ar) override;
};

}  // namespace crv
