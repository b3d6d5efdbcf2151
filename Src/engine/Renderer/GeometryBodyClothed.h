#pragma once
// crv::GeometryBodyClothed: a geometry body whose vertices a cloth simulation moves. It is an
// ordinary body until the cloth renderer fills it in place.
// Rules: main thread; reference counted.
#include "engine/Scene/Nodes.h"

namespace crv {

class GeometryBodyClothed : public GeometryBody {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryBodyClothed";
};

}  // namespace crv
