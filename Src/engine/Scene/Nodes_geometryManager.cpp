// Node1's filing of its subtree's geometry in the scene's geometry manager.
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

// Visits the node's own geometry before its children's, depth first. The visitor is passed by
// reference, so one callable serves the whole subtree.
template <class Visit>
void ForEachGeometry(Node1& node, Visit& visit) {
  for (const Pointer<GeometryNode>& geometry : node.geometryNodes()) visit(geometry.get());
  for (const Pointer<Node1>& child : node.children()) ForEachGeometry(*child, visit);
}

}  // namespace

void Node1::registerGeometries(GeometryManager* manager) {
  if (manager == nullptr) return;
  auto refile = [manager](GeometryNode* geometry) { manager->refile(geometry); };
  ForEachGeometry(*this, refile);
}

void Node1::removeFromGeometryManager(GeometryManager& manager) {
  auto remove = [&manager](GeometryNode* geometry) { manager.remove(geometry); };
  ForEachGeometry(*this, remove);
  // Runs once, on the node the call was made on, after the whole subtree's geometry has left the
  // manager.
  setInScene(false);
}

}  // namespace crv
