/*
 * Gathers the draped triangles of the registered items into one vertex buffer that a single scene
 * node draws. build makes the buffer and the node; merge refills the buffer from scratch, reaching
 * it through vertices and node, which check on each call that the scene graph still holds the
 * node. When that check fails merge does nothing, and buildForCurrentScene, called before an item
 * joins, makes a new pair.
 */
#include "engine/Items/tCoverList.h"

#include <algorithm>
#include <string_view>

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/SceneGraph.h"

tCoverList g_coverList;

namespace {

// The render priority of the covers (EN_PRIOR_BILLBOARD).
constexpr int32_t kCoverPriority = 10;
constexpr float kCoverLodDistance = 10000.0f;
constexpr const char16_t* kCoverShader = u"SDB_cover.msd";
constexpr const char16_t* kFallbackShader = u"default.msd";
constexpr const char16_t* kCoverParameters = u"data/models/models_rus/w_experiment/cube/CUBE.sdr";
constexpr const char16_t* kNodeName = u"cover_list_geometry";

}  // namespace

// The items and the scene's node are not the list's.
tCoverList::~tCoverList() = default;

void tCoverList::add(tCoverMember* item) {
  if (item != nullptr) m_items.push_back(item);
}

void tCoverList::remove(tCoverMember* item) { std::erase(m_items, item); }

crv::GeometryNode* tCoverList::node() const {
  const crv::SceneGraph* graph = crv::SceneGraph::instance();
  if (m_node == nullptr || graph == nullptr) return nullptr;
  // Found by address among the graph's own entries before it is touched: a node the graph no
  // longer holds may be gone.
  const auto& attached = graph->geometryNodes();
  const auto found = std::find_if(attached.begin(), attached.end(),
                                  [this](const crv::Pointer<crv::GeometryNode>& node) { return node.get() == m_node; });
  if (found == attached.end()) return nullptr;
  crv::GeometryNode* node = found->get();
  // Another node may have been allocated at the old address, so the name has to match as well.
  const bool ours = node->getName() != nullptr && std::u16string_view(node->getName()) == kNodeName;
  return ours ? node : nullptr;
}

crv::Vertices* tCoverList::vertices() const {
  const crv::GeometryNode* shared = node();
  const crv::GeometryBody* body = shared != nullptr ? shared->getBody(0) : nullptr;
  crv::Vertices* vertices = body != nullptr ? body->vertices.get() : nullptr;
  // merge writes to position set 0 and UV set 0 up to kMergedVerticesMax without asking for the
  // size again, so the geometry is accepted only with its full size and both sets.
  const bool fits = vertices != nullptr && vertices->GetVerticesQuantity() == kSharedVertices &&
                    vertices->positionSets() > 0 && vertices->uvSets() > 0;
  return fits ? vertices : nullptr;
}

void tCoverList::buildForCurrentScene() {
  if (crv::SceneGraph::instance() != nullptr && vertices() == nullptr) build();
}

void tCoverList::build() {
  m_items.clear();
  // Cleared first, so that an early return leaves no node for merge to find.
  m_node = nullptr;
  crv::Pointer<crv::Vertices> vertices(crv::NewVertices());
  if (!vertices) return;
  vertices->setVerticesQuantity(kSharedVertices, false);
  vertices->setTrianglesQuantity(kSharedTriangles, false);
  vertices->addPositionsSet();
  vertices->addTrianglesSet();
  vertices->addUVsSet();
  crv::crvTriangle16* triangles = vertices->editTriangle(0);
  for (int32_t i = 0; i < kSharedTriangles; ++i) {
    // Triangle 2 gets corners 6, 7 and 8. The last one, 2047, ends at 6143, which fits both 16
    // bits and the 6176 vertices.
    const auto first = static_cast<uint16_t>(3 * i);
    const crv::crvTriangle16 corners{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)};
    if (triangles != nullptr) triangles[i] = corners;
  }
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  node->setName(kNodeName);
  // A fixed box: merge does not set it again when the covers change.
  node->localVolume().setFromMinMax({-100.0f, -500.0f, -100.0f}, {1124.0f, 500.0f, 1224.0f});
  crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
  body->setVertices(vertices.get());
  crv::Shader* shader = crv::FindOrLoadShader(kCoverShader);
  if (shader == nullptr) shader = crv::FindOrLoadShader(kFallbackShader);
  body->setShader(shader);
  if (crv::Renderer::pRenderer != nullptr) {
    if (crv::ShaderParametersSet* set = crv::Renderer::pRenderer->getShaderParametersSet(kCoverParameters)) {
      body->setShaderParametersSet(set);
    }
  }
  body->setPriority(kCoverPriority);
  node->addBody(body.get(), kCoverLodDistance);
  vertices->UpdateDirty();
  vertices->setUsedVertices(0);
  vertices->setUsedTriangles(0);
  crv::EngineServices::callHeld<&crv::EngineServices::insertGlobalGeometryNode>(u"insertGlobalGeometryNode(pGeomNode)",
                                                                                node.get());
  // The local pointers let go on return, so the scene's own reference is what keeps the node
  // alive; this is a bare address.
  m_node = node.get();
}

void tCoverList::merge() {
  crv::Vertices* found = vertices();
  if (found == nullptr) return;
  crv::Vertices& shared = *found;
  shared.setUsedVertices(0);
  shared.setUsedTriangles(0);
  crvVec3* positions = shared.editPosition(0);
  crvVec2* uvs = shared.editUV(0);
  if (positions == nullptr || uvs == nullptr) return;
  int32_t total = 0;
  for (const tCoverMember* item : m_items) {
    const int32_t count = item->drapedCount();
    // With 6000 vertices merged, an item of 300 is passed over, while a later one of 100 still
    // fits and brings the total to 6100.
    if (count <= 0 || total + count > kMergedVerticesMax) continue;
    std::copy_n(item->drapedPositions(), count, positions + total);
    std::copy_n(item->drapedUVs(), count, uvs + total);
    total += count;
  }
  shared.setUsedVertices(total);
  // The fixed corner list, cut to what is used.
  shared.setUsedTriangles(total / 3);
  shared.updateIfChanged();
}
