#include "engine/Renderer/VertexStreams.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"

namespace crv {
namespace {

// A set that held data takes the new size with its dirty mark cleared (the back end uploads the
// whole set again); a set that had none keeps its mark.
template <typename T>
void Resize(VertexStreams::StreamSet<T>& set, int32_t n, bool keep) {
  const bool hadData = !set.data.empty();
  if (!keep) set.data.clear();
  set.data.resize(static_cast<size_t>(n));
  if (hadData) set.dirty = false;
}

}  // namespace

template <typename T>
int32_t VertexStreams::appendSet(std::vector<StreamSet<T>>& sets, int32_t quantity, const char16_t* quantityName) {
  if (quantity == 0) crvLogOutput(quantityName);
  sets.emplace_back();
  sets.back().data.resize(static_cast<size_t>(std::max(quantity, 0)));
  computeFormat();
  return static_cast<int32_t>(sets.size() - 1);
}

void VertexStreams::setVerticesQuantity(int32_t n, bool keep) {
  if (n <= 0) return;
  m_verticesQuantity = n;
  m_usedVertices = n;
  for (auto& set : m_positionSets) Resize(set, n, keep);
  for (auto& set : m_normalSets) Resize(set, n, keep);
  for (auto& set : m_uvSets) Resize(set, n, keep);
  for (auto& set : m_colorSets) Resize(set, n, keep);
  m_changed = true;
}

void VertexStreams::setTrianglesQuantity(int32_t n, bool keep) {
  if (n <= 0) {
    crvLogOutput(u"nTriangles > 0");
    return;
  }
  m_trianglesQuantity = n;
  m_usedTriangles = n;
  for (auto& set : m_triangleSets) Resize(set, n, keep);
  m_changed = true;
}

int32_t VertexStreams::addPositionsSet() { return appendSet(m_positionSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addNormalsSet() { return appendSet(m_normalSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addUVsSet() { return appendSet(m_uvSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addColorsSet() { return appendSet(m_colorSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addTrianglesSet() {
  return appendSet(m_triangleSets, m_trianglesQuantity, u"TrianglesQuantity");
}

void VertexStreams::computeFormat() {
  m_format = 0;
  if (m_positionSets.size() == 1) m_format |= kPosition1;
  static constexpr uint32_t kNormalBits[] = {2, 4, 8};
  static constexpr uint32_t kUvBits[] = {16, 32, 64, 128, 256};
  if (!m_normalSets.empty() && m_normalSets.size() <= 3) m_format |= kNormalBits[m_normalSets.size() - 1];
  if (!m_uvSets.empty() && m_uvSets.size() <= 5) m_format |= kUvBits[m_uvSets.size() - 1];
  if (m_colorSets.size() == 1) m_format |= kColor1;
}

}  // namespace crv
