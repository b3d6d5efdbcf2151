#pragma once
// CSpeedTreeBuffer: one of the forest renderer's four shared geometry buffers (branches, fronds,
// leaf cards, leaf meshes). Every tree of the group writes its levels into it one after the other;
// each level remembers where it starts and how long it is, and the drawing passes take those
// ranges. Vertices are the tree library's (position, normal, texture coordinates, 32 bytes).
// The drawing side copies them (and the 32-bit indices) onto its device once they are finished.
// Rules: main thread. Finish once all trees wrote; writing after that is refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/SpeedTree/SpeedTreeRT.h"

class CSpeedTreeBuffer {
 public:
  // Room reserved for this many trees' worth of levels.
  explicit CSpeedTreeBuffer(size_t capacity);

  // Appends a level; its first vertex and first index are returned. Indices are rebased onto
  // the buffer. False after Finish, or when the buffer would pass its 32-bit index range.
  bool Append(const CSpeedTreeRT::SGeometryLevel& level, uint32_t& firstVertex, uint32_t& firstIndex);
  // `nonInstanced`: the vertices are drawn one instance at a time.
  void FinishVertices(bool nonInstanced);
  void FinishIndices();

  size_t VertexCount() const { return m_vertices.size(); }
  size_t IndexCount() const { return m_indices.size(); }
  bool VerticesFinished() const { return m_verticesFinished; }
  bool IndicesFinished() const { return m_indicesFinished; }
  // Whether the vertices were finished for drawing one instance at a time (instancing off).
  bool NonInstanced() const { return m_nonInstanced; }
  const std::vector<CSpeedTreeRT::SVertex>& Vertices() const { return m_vertices; }
  const std::vector<uint32_t>& Indices() const { return m_indices; }

 private:
  std::vector<CSpeedTreeRT::SVertex> m_vertices;
  std::vector<uint32_t> m_indices;
  bool m_verticesFinished = false;
  bool m_indicesFinished = false;
  bool m_nonInstanced = false;
};
