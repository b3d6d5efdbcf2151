#pragma once
// crv::crvPhantomCursorNode: the placement preview's ground rectangle (type code 8), the root the
// phantom item installs: a crv::crvPhantomGeometry draped over the terrain, re-projected after the
// node has moved more than one unit or turned more than 0.01 rad.
// Rules: main thread; reference counted. The node stands at the top of its item's tree.
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvPhantomGeometry;
class ShaderParametersSet;

class crvPhantomCursorNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvPhantomCursorNode";
  // Saved: the crv::Node1 part only.
  void serialize(kv::Archive& ar) override;

  crvPhantomCursorNode();

  // Builds and attaches the rectangle `width` × `depth` with its effect and texture; false (no
  // geometry kept) when its mesh cannot be made or a size is not a finite number.
  bool initGeometry(float width, float depth);
  float width() const { return m_width; }
  float depth() const { return m_depth; }
  crvPhantomGeometry* geometry() const { return m_geometry; }
  ShaderParametersSet* parameters() const { return m_parameters; }
  float lastHeading() const { return m_lastHeading; }
  const crvVec3& lastProjected() const { return m_lastProjected; }

  void update(float time, float elapsed, SceneManager* manager) override;

 private:
  crvPhantomGeometry* m_geometry = nullptr;     // an attached geometry
  ShaderParametersSet* m_parameters = nullptr;  // held by the geometry's body
  float m_lastHeading = 0.0f;
  crvVec3 m_lastProjected;
  float m_width = 0.0f;
  float m_depth = 0.0f;
};

}  // namespace crv
