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
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/VertexStreams.h"

namespace crv {

// A vertex set: positions, texture coordinates, colours and triangles. Created by class id
// (CRV_VERTICES, which the back end remaps to its own class). Code that builds meshes uses the
// stream sets of VertexStreams; scripts use the element setters below.
class Vertices : public Object, public VertexStreams {
 public:
  static constexpr const char* kTypeName = "class crv::Vertices";

  Vertices() { setType(CRV_VERTICES); }

  std::vector<crvVec3> positions;
  std::vector<crvVec2> uvs;
  std::vector<uint32_t> colours;   // ARGB, one per position
  std::vector<uint16_t> indices;   // three per triangle
  std::vector<uint8_t> boneIndices;  // one per position for skinned data, else empty
  uint32_t usedTriangles() const { return static_cast<uint32_t>(indices.size() / 3); }

  // Scripts build vertex sets element by element (RendererResources_script.cpp). The counts are
  // bounded (16-bit indices); an index outside the set is logged and changes nothing.
  static constexpr int32_t kMaxVertices = 65536;
  static constexpr int32_t kMaxIndices = 3 * 1048576;
  static constexpr int32_t kExtraUvSets = 4;
  static constexpr int32_t kNormalSets = 3;
  // Room for the vertices and indices (a negative count leaves its part) with the attributes of
  // `mask` (VA_ bits: 1 position, 2/4/8 normals, 16-256 uv sets, 512 bone numbers, 1024 colour).
  void setup(int32_t vertexCount, int32_t indexCount, uint32_t mask);
  uint32_t attributeMask() const { return m_mask; }
  void SetPosition(float index, float x, float y, float z);
  void SetUV(float index, float u, float v, float set);
  void SetBoneNumbers(float index, float first, float second);
  // Triangle `index` gets the three vertex numbers.
  void SetTriangle(float index, int32_t a, int32_t b, float c);
  void SetNormal(float index, float x, float y, float z, float set);
  // Channels 0-255, packed as ARGB.
  void SetColorInt(float index, int32_t r, int32_t g, float b, float a);
  void SetColor(float index, float argb);
  void GenerateTangentInfo() { m_tangentsWanted = true; }
  void ReplaceBoneIndices(float from, float to);
  void MakeStatic() { m_static = true; }
  bool isStatic() const { return m_static; }
  bool tangentsWanted() const { return m_tangentsWanted; }
  const std::vector<crvVec2>& extraUvs(int32_t set) const { return m_extraUvs[set]; }
  const std::vector<crvVec3>& normals(int32_t set) const { return m_normals[set]; }
  const std::vector<crvVec2>& boneNumbers() const { return m_bones; }

 private:
  // The vertex index, or -1 (logged with the operation's name) when it is outside the set.
  int32_t vertexIndex(float index, const char* operation) const;

  uint32_t m_mask = 0;
  bool m_static = false;
  bool m_tangentsWanted = false;
  std::vector<crvVec2> m_extraUvs[kExtraUvSets];
  std::vector<crvVec3> m_normals[kNormalSets];
  std::vector<crvVec2> m_bones;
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

  // The colour multiplier ("ColorMultiply"), 1, 1, 1, 1 at creation.
  void setColorVector(float r, float g, float b, float a) { m_colorVector = {r, g, b, a}; }
  const crvQuat& colorVector() const { return m_colorVector; }
  // The generic four-float constants ("Generic"); resizing zeroes every constant.
  struct Constant {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    friend bool operator==(const Constant&, const Constant&) = default;
  };
  void resizeConstants(size_t count) { m_constants.assign(count, Constant{}); }
  std::vector<Constant>& constants() { return m_constants; }
  const std::vector<Constant>& constants() const { return m_constants; }
  // The texture of a stage by its wide name (stage 0 also sets `texture`); a stage outside the
  // range is logged and changes nothing.
  void setTextureByName(const char16_t* name, int32_t stage);

  // The texture of a stage (TEXTURE_ stages 0-26; stage 0 is `texture`) by its narrow file name,
  // with the stage's flags; a stage outside the range is logged and changes nothing.
  static constexpr int32_t kStages = 27;
  void SetTexture(const char* name, int32_t stage, int32_t flags);
  const std::u16string& stageTexture(int32_t stage) const { return m_stageTextures[stage]; }
  int32_t stageFlags(int32_t stage) const { return m_stageFlags[stage]; }

 private:
  std::u16string m_stageTextures[kStages];
  int32_t m_stageFlags[kStages] = {};
  crvQuat m_colorVector{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<Constant> m_constants;
};

}  // namespace crv
