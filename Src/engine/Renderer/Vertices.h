#pragma once
// A vertex set of the renderer: streams, triangles and the script element setters.
// Rules: main thread; reference counted (engine/Core/Object.h).
#include <cstdint>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/rClothParams.h"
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

  // Scripts build vertex sets element by element (Vertices_script.cpp). The counts are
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

  // ---- Cloth states of clothed geometry: one record a state, its first index and triangle
  // count in `indices` (engine/Renderer/GeometryBodyClothed.h, VerticesWrapper.h).
  std::vector<rClothParams> clothParams;
  void addClothParams(uint32_t first, uint32_t count) {
    rClothParams record;
    record.first = first;
    record.second = count;
    clothParams.push_back(record);
  }
  // ---- end of cloth states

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

}  // namespace crv
