#pragma once
// A shader resource of the renderer.
// Rules: main thread; reference counted (engine/Core/Object.h).

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"

namespace crv {

// A shader, known by its file name.
class Shader : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Shader";

  Shader() { setType(CRV_SHADER); }
};

}  // namespace crv
