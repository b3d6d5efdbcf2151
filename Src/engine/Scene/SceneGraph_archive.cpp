// The saved form of crv::SceneGraph: its crv::Node1 part, the scene matrix, the root nodes, the
// two request lists (each entry a kv::CrossPtr value: one reference) and the geometry manager.
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/SceneGraph.h"

namespace crv {
namespace {

// A list of plain node pointers as a list of kv::CrossPtr<crv::Node1>. The vector is sized at
// once, so a reference to a node read later waits in its final place.
void crossPtrList(kv::Archive& ar, std::vector<Node1*>& nodes) {
  archive::boundedSequence(ar, nodes, nullptr, kv::Chunk::TypeValueClass, [&](Node1*& node) {
    kv::Detail::ValueNode(ar, &node, nullptr, [&] { archive::reference(ar, node); });
  });
}

}  // namespace

void SceneGraph::serialize(kv::Archive& ar) {
  archive::baseClass<Node1>(ar, *this);
  archive::embedded(ar, m_sceneMatrix);
  archive::pointerSequence(ar, m_rootNodes);
  crossPtrList(ar, m_updatedRoots);
  crossPtrList(ar, m_skeletonConversions);
  archive::reference(ar, m_geometryManager);
}

}  // namespace crv
