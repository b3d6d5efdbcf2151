#pragma once
// crv::SceneGraph: the root node of a scene. It keeps the root nodes the scene inserted, collects
// every skeleton root whose transforms changed during the frame and, at the end of its update,
// recomputes each changed tree once, then turns the nodes queued for conversion into skeleton
// roots. Nodes reach it through instance(): the live scene graph, which their setters queue in.
// Rules: main thread; the lists take no lock. The updated-roots and conversion lists hold plain
// pointers: a node destroyed while listed leaves them first (forgetNode).
#include <cstdint>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class GeometryManager;
class SceneManager;

class SceneGraph : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::SceneGraph";
  // Saved: the crv::Node1 part, the scene matrix, the root nodes, the updated roots, the
  // skeleton-root requests and the geometry manager (a reference).
  void serialize(kv::Archive& ar) override;

  // Publishes itself unless another scene graph is live (that one stays published). The class
  // registry's record makes one without a geometry manager.
  explicit SceneGraph(GeometryManager* geometryManager = nullptr);
  ~SceneGraph() override;

  // The live scene graph, or null.
  static SceneGraph* instance();
  // This graph becomes the live one (a scene manager's graph read from a scene file, made while
  // the one it replaces was still live).
  void publish();

  // Disposes the roots and empties the lists; the graph is its own skeleton root again.
  void dispose() override;
  // The scene graph has no transform of its own.
  void recomputeTransform() override {}
  // Updates itself and every root, recomputes each queued tree once, then converts.
  void update(float time, float elapsed, SceneManager* manager) override;

  // A new root, recomputed at the next update; null is ignored.
  void addRoot(Node1* node);
  // Drops every entry of the node from the updated roots and the roots; null is ignored.
  void removeRoot(Node1* node);
  // The first entry holding `old` takes `replacement`; nothing when old is absent or the same.
  void replaceRoot(Node1* old, Node1* replacement);
  // Appends the node (callers test and set its updateQueued flag around it); null is ignored.
  void queueUpdatedRoot(Node1* node);
  // Queues a node for conversion into a skeleton root once; answers the node (null for null).
  Node1* queueSkeletonConversion(Node1* node);
  // Every root's weight becomes 0 (the physics manager's hand-over).
  void resetRootWeights();
  // Takes a node that is being destroyed out of the updated-roots and conversion lists.
  void forgetNode(const Node1* node);

  const std::vector<Pointer<Node1>>& rootNodes() const { return m_rootNodes; }
  // Entries may be null while the update runs (a node destroyed meanwhile).
  const std::vector<Node1*>& updatedRoots() const { return m_updatedRoots; }
  const std::vector<Node1*>& skeletonConversions() const { return m_skeletonConversions; }
  GeometryManager* geometryManager() const { return m_geometryManager; }
  const STRIDE_FLOAT16& sceneMatrix() const { return m_sceneMatrix; }

 private:
  // Takes the node's entries out of a plain list; while the list is walked they are nulled.
  void takeOut(std::vector<Node1*>& list, const Node1* node, bool walking);

  STRIDE_FLOAT16 m_sceneMatrix = kIdentityTransform;
  std::vector<Pointer<Node1>> m_rootNodes;
  std::vector<Node1*> m_updatedRoots;
  std::vector<Node1*> m_skeletonConversions;
  GeometryManager* m_geometryManager = nullptr;
  // Set while step 5 or 6 of the update walks its list.
  bool m_walkingUpdated = false;
  bool m_walkingConversions = false;
};

}  // namespace crv
