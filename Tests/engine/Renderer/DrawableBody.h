#pragma once
// Geometry bodies a render list sorts: each with a shader, a parameter set and vertices, either
// the given ones or fresh objects of its own. Main thread.
#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Renderer/SelfShader.h"

namespace test {


// A body drawn with the three objects (a null one is replaced by a fresh object, the shader by a
// SelfShader), at the priority.
inline crv::Pointer<crv::GeometryBody> MakeDrawableBody(crv::Shader* shader = nullptr,
                                                        crv::ShaderParametersSet* set = nullptr,
                                                        crv::Vertices* vertices = nullptr, int32_t priority = 4) {
  crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
  body->setShader(shader != nullptr ? shader : crv::Pointer<crv::Shader>(new SelfShader()).get());
  body->setShaderParametersSet(set != nullptr ? set : crv::Pointer<crv::ShaderParametersSet>(new crv::ShaderParametersSet()).get());
  body->setVertices(vertices != nullptr ? vertices : crv::Pointer<crv::Vertices>(new crv::Vertices()).get());
  body->setPriority(priority);
  return body;
}

}  // namespace test
