#pragma once
// crv::GeometryNodeClothed: the geometry node of clothed bodies (GeometryBodyClothed.h). It
// switches all its bodies to one cloth state together and knows the largest number of states
// among them.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Scene/Nodes.h"

namespace crv {

class GeometryNodeClothed : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryNodeClothed";
  // Saved: the crv::GeometryNode part, then the cloth state count (uint32).
  void serialize(kv::Archive& ar) override;
  explicit GeometryNodeClothed(int32_t transformations = 1) : GeometryNode(transformations) {}

  void setBody(GeometryBody* body, float lodDistance, int32_t position) override;
  void removeBody(int32_t index) override;
  int32_t getClothStateCount() const override { return m_clothStateCount; }
  // Every body takes the state; a state at or past the count is logged and changes nothing.
  void setClothState(int32_t index) override;

 private:
  int32_t m_clothStateCount = 1;
};

}  // namespace crv
