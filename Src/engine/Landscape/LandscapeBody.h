#pragma once
// crv::LandscapeBody: the geometry body of a landscape patch. An ordinary body until the
// landscape fills it in place.
// Rules: main thread; reference counted.
#include "engine/Core/ClassIds.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class LandscapeBody : public GeometryBody {
 public:
  static constexpr const char* kTypeName = "class crv::LandscapeBody";
  LandscapeBody() { setType(CRV_LAND_GEOMETRY); }
};

}  // namespace crv
