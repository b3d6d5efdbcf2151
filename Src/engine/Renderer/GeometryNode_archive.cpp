// The saved form of crv::GeometryNode. The bone transforms travel as two buffers of 4x4 offset
// matrices, each behind a count of its own that must equal the buffer's stored count; the
// secondary ones are written only once enabled (a count of 0 writes no buffer step at all), and a
// load reads their count as their own, whatever the first one is.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/SpatialContainer.h"

namespace crv {

// One level of detail as the archive holds it: the squared distance, then the body.
struct GN_LOD_info {
  static constexpr const char* kTypeName = "struct crv::GN_LOD_info";
  void serialize(kv::Archive& ar) {
    archive::value(ar, distance);
    archive::crossReference(ar, body);
  }
  float distance = 0.0f;
  GeometryBody* body = nullptr;
};

namespace {

// A counted buffer of offset matrices whose count field comes first; false (the archive failed)
// when the buffer's own count disagrees with it.
bool offsetMatrices(kv::Archive& ar, uint32_t count, std::unique_ptr<STRIDE_FLOAT16[]>& matrices) {
  uint32_t stored = count;
  archive::buffer(ar, matrices, stored);
  if (ar.IsLoading() && !ar.Failed() && stored != count) {
    ar.MarkFailed("GeometryNode::serialize", "an offset matrix count differs from its buffer");
  }
  // A buffer step that names nothing leaves no matrices behind a count that is not 0.
  if (ar.IsLoading() && !ar.Failed() && count != 0 && matrices == nullptr) {
    ar.MarkFailed("GeometryNode::serialize", "an offset matrix buffer names no matrices");
  }
  return !ar.Failed();
}

// A material colour as a fixed array value of 4 floats: red, green, blue, alpha.
void colour(kv::Archive& ar, GeometryNode::Colour& c) {
  float values[4] = {c.r, c.g, c.b, c.a};
  archive::fixedArray(ar, values, 4);
  c = {values[0], values[1], values[2], values[3]};
}

}  // namespace

void GeometryNode::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::baseClass<NodeBase>(ar, *this);
  archive::value(ar, m_fading);
  // The filing (in-container flag, cell, index in the cell) is archived, but a load takes it from
  // the cell that lists the node (rQuadTreeNode files what it reads), never from the node: a node
  // that named its cell itself would be filed twice, or in a cell that is gone.
  bool inserted = m_inserted;
  rQuadTreeNode* cell = m_cell;
  int32_t cellIndex = m_cellIndex;
  archive::value(ar, inserted);
  archive::value(ar, m_blendDistance);
  if (loading) ar.BlockWaiting(true);
  archive::reference(ar, cell);
  if (loading) ar.BlockWaiting(false);
  archive::embedded(ar, m_shaderVector);
  archive::embedded(ar, m_materialColor);
  uint32_t level = static_cast<uint32_t>(m_currentLod);
  archive::value(ar, level);
  archive::value(ar, m_unpartitioned);
  archive::reference(ar, const_cast<STRIDE_FLOAT16*&>(m_worldMatrix));
  archive::embedded(ar, ensureBoundVolume());
  archive::embedded(ar, m_worldVolume);
  // A cell that filed the node before its sphere was read holds a copy of the old one.
  if (loading) worldVolumeChanged();

  uint32_t offsetCount = static_cast<uint32_t>(m_bones.size());
  uint32_t secondCount = m_secondaryTransforms ? offsetCount : 0;
  archive::value(ar, offsetCount);
  archive::value(ar, secondCount);
  std::unique_ptr<STRIDE_FLOAT16[]> offsets;
  std::unique_ptr<STRIDE_FLOAT16[]> seconds;
  if (!loading) {
    offsets = std::make_unique<STRIDE_FLOAT16[]>(offsetCount);
    seconds = std::make_unique<STRIDE_FLOAT16[]>(secondCount);
    for (uint32_t i = 0; i < offsetCount; ++i) offsets[i] = RowMatrix(m_bones[i].primary);
    for (uint32_t i = 0; i < secondCount; ++i) seconds[i] = RowMatrix(m_bones[i].secondary);
  }
  if (offsetMatrices(ar, offsetCount, offsets) && secondCount != 0) offsetMatrices(ar, secondCount, seconds);
  if (loading && !ar.Failed()) {
    // The second list has a count of its own: each bone takes the second matrix of its index,
    // a bone beyond the list the empty transform that switching the list on gives (the first
    // bone the identity), and matrices beyond the bones have no bone to belong to.
    m_bones.assign(offsetCount, BoneTransform{});
    for (uint32_t i = 0; i < offsetCount; ++i) m_bones[i].primary = FromRowMatrix(offsets[i]);
    m_secondaryTransforms = secondCount != 0;
    if (m_secondaryTransforms) {
      const crvVec3 kZero{0.0f, 0.0f, 0.0f};
      for (uint32_t i = 0; i < offsetCount; ++i) {
        m_bones[i].secondary = i < secondCount ? FromRowMatrix(seconds[i])
                               : i == 0        ? crvMat34()
                                               : crvMat34{kZero, kZero, kZero, kZero};
      }
    }
  }

  std::vector<GN_LOD_info> levels;
  if (!loading) {
    levels.resize(m_bodies.size());
    for (size_t i = 0; i < m_bodies.size(); ++i) levels[i] = {m_lodDistances[i], m_bodies[i].get()};
  }
  // The bodies are read into a local list: a reference to a body not read yet stays null.
  if (loading) ar.BlockWaiting(true);
  archive::embedded(ar, levels);
  if (loading) ar.BlockWaiting(false);
  if (loading) {
    // Every body the file gave is taken (also after a failure, so none is lost); a level without
    // a body is dropped.
    if (!levels.empty() || !ar.Failed()) {
      m_bodies.clear();
      m_lodDistances.clear();
    }
    for (const GN_LOD_info& info : levels) {
      if (info.body == nullptr) continue;
      m_bodies.emplace_back(info.body);
      m_lodDistances.push_back(info.distance);
      info.body->lodDistance = std::sqrt(std::fabs(info.distance));
    }
    levelsChanged();
  }

  uint32_t sortKey = static_cast<uint32_t>(m_sortDepth);
  archive::value(ar, sortKey);
  archive::value(ar, m_staticShadow);
  archive::value(ar, cellIndex);
  archive::value(ar, m_hidden);
  colour(ar, m_diffuse);
  colour(ar, m_ambient);
  if (loading) {
    m_combinedValid = false;
    if (m_worldMatrix == nullptr) m_worldMatrix = &kIdentityTransform;
    // The level chosen must be one of the node's (the body of that level is the one drawn).
    m_currentLod = level < m_bodies.size() ? static_cast<int32_t>(level) : 0;
    m_sortDepth = static_cast<int32_t>(sortKey);
    shortWayChanged();
  }
  archive::value(ar, m_overlay);
  archive::value(ar, m_shadowOffsetApplied);
}

}  // namespace crv
