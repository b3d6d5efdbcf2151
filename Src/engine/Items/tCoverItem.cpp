/*
 * Lays a model's texture on the terrain as a decal. insertNodesTree has to run first: it measures
 * half the footprint and the texture range from the model's vertices, then empties the named ones.
 * setTransform needs that radius; it asks the terrain source for world-space triangles, gives each
 * corner a texture coordinate and calls g_coverList.merge, which reads the arrays back through the
 * tCoverMember getters.
 */
#include "engine/Items/tCoverItem.h"

#include <algorithm>

#include "engine/Items/tCoverList.h"
#include "engine/Landscape/SurfaceClipping.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Nodes.h"

namespace {

constexpr float kLowerThird = 0.33333334f;
constexpr float kFar = 1e20f;
// Room added to a grown array, in vertices.
constexpr int32_t kGrowthSlack = 16;

int32_t LandscapeUnder(const crvMat34& transform, float radius, const crvVec3** out) {
  return crv::fitCoverToLandscape(transform, radius, out, false);
}

tCoverItem::TerrainSource& Source() {
  // Set up on first use, so the source is valid even when asked for during static initialisation.
  static tCoverItem::TerrainSource source = &LandscapeUnder;
  return source;
}

}  // namespace

void tCoverItem::setTerrainSource(TerrainSource source) { Source() = source != nullptr ? source : &LandscapeUnder; }

tCoverItem::tCoverItem()
    : m_positions(std::make_unique<crvVec3[]>(kInitialCapacity)), m_uvs(std::make_unique<crvVec2[]>(kInitialCapacity)) {
  // Building empties the member list, so it comes before add; the other way round this item would
  // be dropped from it.
  g_coverList.buildForCurrentScene();
  g_coverList.add(this);
}

// The list keeps bare pointers, and a later merge would read through this one after the item is
// gone.
tCoverItem::~tCoverItem() { g_coverList.remove(this); }

void tCoverItem::insertNodesTree(crv::Node1* root) {
  crv::Item::insertNodesTree(root);
  for (uint32_t fn = crv::FN_NONE; fn < crv::FN_TOTAL; ++fn) {
    const NodeList nodes = functionNodes(fn);
    for (const crv::Pointer<crv::Node1>& node : nodes) {
      for (const crv::Pointer<crv::GeometryNode>& geometry : node->geometryNodes()) {
        if (!geometry || geometry->bodies().empty() || !geometry->bodies()[0]->vertices) continue;
        crv::Vertices& v = *geometry->bodies()[0]->vertices;
        if (v.isStatic()) v.reloadFromOwnFile();
        const int32_t used = std::min(v.getUsedVertices(), v.GetVerticesQuantity());
        const crvVec3* positions = v.positionSets() > 0 ? v.getPosition(0) : nullptr;
        const crvVec2* uvs = v.uvSets() > 0 ? v.getUV(0) : nullptr;
        if (used > 0 && positions != nullptr) {
          float minY = positions[0].y;
          float maxY = positions[0].y;
          for (int32_t i = 1; i < used; ++i) {
            minY = std::min(minY, positions[i].y);
            maxY = std::max(maxY, positions[i].y);
          }
          // The footprint is that of the model's upper two thirds: its base may flare out.
          const float threshold = minY + (maxY - minY) * kLowerThird;
          // A model from y 0 to 3 has its threshold at 1, and only vertices above that count. A
          // flat model has none, so the bounds keep their start values and the radius comes out
          // negative, which setTransform rejects.
          crvVec2 low{kFar, kFar};
          crvVec2 high{-kFar, -kFar};
          for (int32_t i = 0; i < used; ++i) {
            const crvVec3& p = positions[i];
            if (p.y <= threshold) continue;
            low = {std::min(low.x, p.x), std::min(low.y, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.z)};
          }
          // Each bound on its own: a coordinate can raise the maximum and lower the minimum.
          for (int32_t i = 0; uvs != nullptr && i < used; ++i) {
            m_uvMin = {std::min(m_uvMin.x, uvs[i].x), std::min(m_uvMin.y, uvs[i].y)};
            m_uvMax = {std::max(m_uvMax.x, uvs[i].x), std::max(m_uvMax.y, uvs[i].y)};
          }
          m_radius = 0.5f * std::max(high.x - low.x, high.y - low.y);
        }
        setName(u"cover_item");
        if (v.getName() != nullptr) {
          // The model draws nothing of its own: the covers draw it.
          v.setName(u"cover_vertices");
          v.setUsedVertices(0);
          v.setUsedTriangles(0);
          v.UpdateDirty();
        }
      }
    }
  }
}

void tCoverItem::setTransform(const crvMat34& transform) {
  crv::Item::setTransform(transform);
  if (!(m_radius > 0.0f)) return;
  const crvVec3* world = nullptr;
  const int32_t n = Source()(transform, m_radius, &world);
  if (n <= 0) return;
  if (m_capacity < n) {
    if (n > kMaxDrapedVertices) return;
    // Needing 100 vertices gives room for 116. The old contents are not carried over, since the
    // loop below rewrites them; the count drops to 0 so that it does not describe arrays that are
    // still unfilled.
    m_capacity = n + kGrowthSlack;
    m_positions = std::make_unique<crvVec3[]>(static_cast<size_t>(m_capacity));
    m_uvs = std::make_unique<crvVec2[]>(static_cast<size_t>(m_capacity));
    m_count = 0;
  }
  if (world == nullptr) return;
  // The footprint's frame: texture coordinates spread from -r to r along its x and z.
  const crvMat34 local = inverse(transform);
  const float span = 2.0f * m_radius;
  // With a radius of 2, a corner at local x 1 lies (1 + 2) / 4 = 0.75 of the way through the u
  // range. Corners outside the footprint go past the range's ends.
  for (int32_t i = 0; i < n; ++i) {
    m_positions[i] = world[i];
    const crvVec3 l = local.transform(world[i]);
    m_uvs[i] = {m_uvMin.x + (l.x + m_radius) / span * (m_uvMax.x - m_uvMin.x),
                m_uvMin.y + (l.z + m_radius) / span * (m_uvMax.y - m_uvMin.y)};
  }
  // Set before merge, which reads this count.
  m_count = n;
  g_coverList.merge();
}
