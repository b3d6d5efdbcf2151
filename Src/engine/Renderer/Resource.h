#pragma once
// crv::Resource: the base of what the renderer's pools own and share by name (vertices, shaders,
// parameter sets, textures, animation tracks). It adds nothing to crv::Object: a resource is
// counted, named and archived like any engine object; the base only marks it as one.
// Rules: main thread; reference counted.
#include "engine/Core/Object.h"

namespace crv {

class Resource : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Resource";

  // Archived: the crv::Object part, nothing of its own.
  void serialize(kv::Archive& ar) override;
};

static_assert(sizeof(Resource) == sizeof(Object), "a resource adds no data to the engine object");

}  // namespace crv
