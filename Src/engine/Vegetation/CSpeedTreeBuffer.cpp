/*
 * Gathers the levels of many trees into one vertex list and one index list, handing back where
 * each level starts. FinishVertices closes the buffer to further appends; FinishIndices only sets
 * its flag.
 */
#include "engine/Vegetation/CSpeedTreeBuffer.h"

#include <limits>

CSpeedTreeBuffer::CSpeedTreeBuffer(size_t capacity) {
  // A tree's level holds some hundred vertices; the reservation only saves regrowth.
  m_vertices.reserve(capacity * 64);
}

bool CSpeedTreeBuffer::Append(const CSpeedTreeRT::SGeometryLevel& level, uint32_t& firstVertex,
                              uint32_t& firstIndex) {
  if (m_verticesFinished) return false;
  constexpr size_t kLimit = std::numeric_limits<uint32_t>::max();
  // Checked before anything is written, so a refused level leaves both lists and the caller's two
  // outputs unchanged.
  if (m_vertices.size() + level.vertices.size() > kLimit || m_indices.size() + level.indices.size() > kLimit) {
    return false;
  }
  firstVertex = static_cast<uint32_t>(m_vertices.size());
  firstIndex = static_cast<uint32_t>(m_indices.size());
  m_vertices.insert(m_vertices.end(), level.vertices.begin(), level.vertices.end());
  // Level indices count from 0: with 100 vertices already stored, index 2 becomes 102.
  for (const uint16_t index : level.indices) m_indices.push_back(firstVertex + index);
  return true;
}

static_assert(sizeof(CSpeedTreeRT::SVertex) == 32, "the vertex declarations give 32-byte vertices");

void CSpeedTreeBuffer::FinishVertices(bool nonInstanced) {
  m_verticesFinished = true;
  m_nonInstanced = nonInstanced;
}

void CSpeedTreeBuffer::FinishIndices() { m_indicesFinished = true; }
