#pragma once
// tCoverItem: an item that lays its model's texture onto the ground. The model's own geometry is
// emptied; at every placement the terrain triangles under the item's footprint are draped with
// texture coordinates that spread the model's texture range across the footprint and merged,
// with every other cover item's, into the shared geometry of g_coverList (tCoverList.h).
// Made only by script (CreateCoverItem); saved as a plain item.
// Rules: main thread; reference counted. Display-only: nothing here feeds the battle.
#include <cstdint>
#include <memory>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Items/tCoverList.h"
#include "engine/Scene/Item.h"

class tCoverItem : public crv::Item, public tCoverMember {
 public:
  static constexpr const char* kTypeName = "class tCoverItem";
  // Draped vertices an item holds at most: a larger footprint keeps the previous cover.
  static constexpr int32_t kMaxDrapedVertices = 8192;
  static constexpr int32_t kInitialCapacity = 64;

  // The terrain under a footprint: the vertex count (three a triangle, 0 for none) and the world
  // positions in *out, valid until the next call.
  using TerrainSource = int32_t (*)(const crvMat34& transform, float radius, const crvVec3** out);
  // The landscape's (fitCoverToLandscape without the source triangles) unless a test installs
  // another; null puts the landscape's back.
  static void setTerrainSource(TerrainSource source);

  // Joins g_coverList (its shared geometry built first when this scene has none).
  tCoverItem();
  // Leaves g_coverList; the shared geometry keeps this item's triangles until the next merge.
  ~tCoverItem() override;

  // The base installs the tree; then the footprint and texture range are read from the model,
  // whose geometry is emptied.
  void insertNodesTree(crv::Node1* root) override;
  // The base, then the terrain under the footprint draped and merged into the shared geometry.
  void setTransform(const crvMat34& transform) override;

  float radius() const { return m_radius; }
  const crvVec2& uvMin() const { return m_uvMin; }
  const crvVec2& uvMax() const { return m_uvMax; }
  int32_t drapedCount() const override { return m_count; }
  int32_t capacity() const { return m_capacity; }
  const crvVec3* drapedPositions() const override { return m_positions.get(); }
  const crvVec2* drapedUVs() const override { return m_uvs.get(); }

 private:
  // Half the footprint; 0 until a tree arrives (negative for a model with nothing above its lower
  // third).
  float m_radius = 0.0f;
  crvVec2 m_uvMin{100.0f, 100.0f};
  crvVec2 m_uvMax{-100.0f, -100.0f};
  std::unique_ptr<crvVec3[]> m_positions;
  std::unique_ptr<crvVec2[]> m_uvs;
  int32_t m_count = 0;
  int32_t m_capacity = kInitialCapacity;
};
