// The element-by-element set-up of vertex sets that engine scripts call.
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Vertices.h"

namespace crv {
namespace {

constexpr uint32_t kNormalBits[Vertices::kNormalSets] = {2, 4, 8};
constexpr uint32_t kUvBits[1 + Vertices::kExtraUvSets] = {16, 32, 64, 128, 256};
constexpr uint32_t kBoneBit = 512;
constexpr uint32_t kColourBit = 1024;

// A script number as an index: truncated; -1 for NaN or a value outside 0..limit-1.
int32_t Index(float value, size_t limit) {
  if (!(value >= 0.0f) || value >= static_cast<float>(limit)) return -1;
  return static_cast<int32_t>(value);
}

uint32_t Channel(float value) {
  if (!(value > 0.0f)) return 0;
  return value >= 255.0f ? 255u : static_cast<uint32_t>(value);
}

}  // namespace

void Vertices::setup(int32_t vertexCount, int32_t indexCount, uint32_t mask) {
  if (vertexCount > kMaxVertices || indexCount > kMaxIndices) {
    crvLogOutputF(u"%S: %d vertices and %d indices are more than a set holds", "Vertices::setup", vertexCount,
                  indexCount);
    return;
  }
  m_mask = mask;
  if (vertexCount >= 0) {
    const auto count = static_cast<size_t>(vertexCount);
    positions.assign(count, crvVec3{});
    uvs.assign((mask & kUvBits[0]) != 0 ? count : 0, crvVec2{});
    for (int32_t set = 0; set < kExtraUvSets; ++set) {
      m_extraUvs[set].assign((mask & kUvBits[set + 1]) != 0 ? count : 0, crvVec2{});
    }
    for (int32_t set = 0; set < kNormalSets; ++set) {
      m_normals[set].assign((mask & kNormalBits[set]) != 0 ? count : 0, crvVec3{});
    }
    m_bones.assign((mask & kBoneBit) != 0 ? count : 0, crvVec2{});
    colours.assign((mask & kColourBit) != 0 ? count : 0, 0u);
  }
  if (indexCount >= 0) indices.assign(static_cast<size_t>(indexCount), 0);
}

int32_t Vertices::vertexIndex(float index, const char* operation) const {
  const int32_t vertex = Index(index, positions.size());
  if (vertex < 0) {
    crvLogOutputF(u"%S: vertex %d is outside the set of %d", operation, static_cast<int32_t>(index),
                  static_cast<int32_t>(positions.size()));
  }
  return vertex;
}

void Vertices::SetPosition(float index, float x, float y, float z) {
  const int32_t vertex = vertexIndex(index, "Vertices::SetPosition");
  if (vertex >= 0) positions[static_cast<size_t>(vertex)] = {x, y, z};
}

void Vertices::SetUV(float index, float u, float v, float set) {
  const int32_t vertex = vertexIndex(index, "Vertices::SetUV");
  const int32_t which = Index(set, 1 + kExtraUvSets);
  if (vertex < 0 || which < 0) return;
  std::vector<crvVec2>& target = which == 0 ? uvs : m_extraUvs[which - 1];
  if (static_cast<size_t>(vertex) < target.size()) target[static_cast<size_t>(vertex)] = {u, v};
}

void Vertices::SetBoneNumbers(float index, float first, float second) {
  const int32_t vertex = vertexIndex(index, "Vertices::SetBoneNumbers");
  if (vertex >= 0 && static_cast<size_t>(vertex) < m_bones.size()) m_bones[static_cast<size_t>(vertex)] = {first, second};
}

void Vertices::SetTriangle(float index, int32_t a, int32_t b, float c) {
  const int32_t triangle = Index(index, indices.size() / 3);
  const int32_t third = Index(c, positions.size());
  const auto inSet = [this](int32_t vertex) { return vertex >= 0 && static_cast<size_t>(vertex) < positions.size(); };
  if (triangle < 0 || !inSet(a) || !inSet(b) || third < 0) {
    crvLogOutputF(u"%S: triangle %d (%d, %d) is outside the set", "Vertices::SetTriangle", static_cast<int32_t>(index),
                  a, b);
    return;
  }
  const auto first = static_cast<size_t>(triangle) * 3;
  indices[first] = static_cast<uint16_t>(a);
  indices[first + 1] = static_cast<uint16_t>(b);
  indices[first + 2] = static_cast<uint16_t>(third);
}

void Vertices::SetNormal(float index, float x, float y, float z, float set) {
  const int32_t vertex = vertexIndex(index, "Vertices::SetNormal");
  const int32_t which = Index(set, kNormalSets);
  if (vertex < 0 || which < 0) return;
  std::vector<crvVec3>& target = m_normals[which];
  if (static_cast<size_t>(vertex) < target.size()) target[static_cast<size_t>(vertex)] = {x, y, z};
}

void Vertices::SetColorInt(float index, int32_t r, int32_t g, float b, float a) {
  const int32_t vertex = vertexIndex(index, "Vertices::SetColorInt");
  if (vertex < 0 || static_cast<size_t>(vertex) >= colours.size()) return;
  colours[static_cast<size_t>(vertex)] = (Channel(a) << 24) | (Channel(static_cast<float>(r)) << 16) |
                                         (Channel(static_cast<float>(g)) << 8) | Channel(b);
}

void Vertices::SetColor(float index, float argb) {
  const int32_t vertex = vertexIndex(index, "Vertices::SetColor");
  if (vertex < 0 || static_cast<size_t>(vertex) >= colours.size()) return;
  // A 32-bit float holds the colour to 24 bits, as scripts have always handed it over.
  colours[static_cast<size_t>(vertex)] =
      argb >= 0.0f && argb < 4294967296.0f ? static_cast<uint32_t>(static_cast<double>(argb)) : 0u;
}

void Vertices::ReplaceBoneIndices(float from, float to) {
  for (crvVec2& bones : m_bones) {
    if (bones.x == from) bones.x = to;
    if (bones.y == from) bones.y = to;
  }
}

}  // namespace crv
