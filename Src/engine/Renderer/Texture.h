#pragma once
// A texture resource of the renderer.
// Rules: main thread; reference counted (engine/Core/Object.h).

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"

namespace crv {

// A texture, known by its file name.
class Texture : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Texture";

  Texture() { setType(CRV_TEXTURE); }
};

}  // namespace crv
