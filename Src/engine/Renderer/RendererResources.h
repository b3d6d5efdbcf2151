#pragma once
// The renderer's resources that the engine core builds or looks up by name: vertex sets, shaders
// and shader parameter sets. So far they only keep what they are given; the renderer fills them
// in place when it arrives.
// Rules: main thread; reference counted (engine/Core/Object.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Math/crvVec.h"

namespace crv {

// A vertex set: positions, texture coordinates, colours and triangles. Created by class id
// (CRV_VERTICES, which the back end remaps to its own class).
class Vertices : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Vertices";

  Vertices() { setType(CRV_VERTICES); }

  std::vector<crvVec3> positions;
  std::vector<crvVec2> uvs;
  std::vector<uint32_t> colours;   // ARGB, one per position
  std::vector<uint16_t> indices;   // three per triangle
  std::vector<uint8_t> boneIndices;  // one per position for skinned data, else empty
  uint32_t usedTriangles() const { return static_cast<uint32_t>(indices.size() / 3); }
};

// A shader, known by its file name.
class Shader : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Shader";

  Shader() { setType(CRV_SHADER); }
};

// A texture, known by its file name.
class Texture : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Texture";

  Texture() { setType(CRV_TEXTURE); }
};

// A named set of shader parameters; the engine core sets its texture.
class ShaderParametersSet : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderParametersSet";

  ShaderParametersSet() { setType(CRV_SHADERPARAMETERSSET); }
  std::u16string texture;
};

}  // namespace crv
