#pragma once
// crv::GeometryNodeClothed: the geometry node of clothed bodies. An ordinary node until the cloth
// renderer fills it in place.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Scene/Nodes.h"

namespace crv {

class GeometryNodeClothed : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryNodeClothed";
  explicit GeometryNodeClothed(int32_t transformations = 1) : GeometryNode(transformations) {}
};

}  // namespace crv
