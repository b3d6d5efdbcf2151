#pragma once
// Spatial containers: where the scene files its geometry nodes so that a camera pass collects only
// what it may see. crv::SpatialContainer is the interface (created by class name through
// kv::PatternFactory<crv::SpatialContainer>); crv::rQuadTreeNode is one cell. The kinds are in
// engine/Scene/SpatialContainers.h.
// Rules: main thread; containers and cells hold plain pointers to geometry nodes, which leave
// their cell when they are removed, cleared or destroyed. Display-only state: nothing here feeds
// the battle.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Scene/SphereGroups.h"

namespace kv {
class Archive;
}

namespace crv {

class Camera1;
class CellDrawQueue;
class FrustumSubset;
class GeometryNode;
struct PassPlanes;

// One cell of a container: its loose box and sphere, its place in the hierarchy, the nodes filed
// in it and the count of nodes in it and below it (0 lets a collection skip the subtree).
class rQuadTreeNode {
 public:
  static constexpr const char* kTypeName = "class crv::rQuadTreeNode";
  rQuadTreeNode() = default;
  rQuadTreeNode(const rQuadTreeNode&) = default;
  rQuadTreeNode& operator=(const rQuadTreeNode&) = default;
  virtual ~rQuadTreeNode() = default;

  // Culled collection into the camera's render list: a cell fully in view is taken whole.
  virtual void collectVisible(Camera1* camera);
  // Everything in and below the cell, without tests.
  virtual void collectAll(Camera1* camera);

  // Appends the node (its index = its place, its cell = this, inserted); counts unchanged.
  void addObject(GeometryNode* node);
  // Swap-removal; the node gets index -1, no cell, a clear inserted flag. Counts unchanged.
  void removeObject(GeometryNode* node);
  // Every node leaves the cell (index -1, no cell, inserted flags kept); this cell's and every
  // ancestor's count drop by the number of nodes.
  void detachAll();
  // count = the children's counts (each recounted first) + own nodes; the box that holds every
  // node of the cell and below is made exact again with it.
  void recount();
  // Only the boxes of recount(), the counts untouched: a load files its nodes before its cells
  // are linked, and the counts it read are kept as they were saved.
  void refreshContents();
  // Adds a child, keeping the children sorted by address without duplicates.
  void addChild(rQuadTreeNode* child);
  // Volume, parent, children, the nodes (as cross references: written in full where the archive
  // first meets them) and the count. A load files every node read here in this cell; a node
  // named twice, or held by another cell already, fails the archive.
  virtual void serialize(kv::Archive& ar);

  // While set, every geometry node a cell load receives is also held here, so that a node only
  // the cells name (a damaged or foreign archive) has an owner. The geometry manager sets it
  // around its own load. Main thread.
  class LoadHolds {
   public:
    explicit LoadHolds(std::vector<Pointer<GeometryNode>>& sink);
    ~LoadHolds();
    LoadHolds(const LoadHolds&) = delete;
    LoadHolds& operator=(const LoadHolds&) = delete;

   private:
    std::vector<Pointer<GeometryNode>>* m_previous;
  };

  // A copy of one node's world sphere.
  using Sphere = SphereRecord;
  // The node at `index` has a new world sphere (the node calls it); an index outside the cell
  // changes nothing.
  void refreshSphere(int32_t index, const BoundVolume& world);

  // A box about spheres: empty until it takes one; one that cannot be measured (a coordinate or
  // radius not finite or too large, a negative radius) makes it unbounded, which culls nothing.
  struct ContentBox {
    crvVec3 lowest;
    crvVec3 highest;
    bool any = false;
    bool unbounded = false;

    bool holds(const Sphere& sphere) const;
    void take(const Sphere& sphere);
    void take(const ContentBox& other);
  };
  // What the cull tests for the cell (see m_contents).
  const ContentBox& contents() const { return m_contents; }

  BoundVolume volume;
  rQuadTreeNode* parent = nullptr;
  std::vector<rQuadTreeNode*> children;
  std::vector<GeometryNode*> objects;
  // The world spheres of `objects`, in the same order: a culled pass tests them in a row instead
  // of reading every node from wherever it lies. Kept by the operations above and by the nodes
  // when their spheres change; never saved (a load files its nodes through addObject).
  std::vector<Sphere> spheres;
  int32_t count = 0;

 private:
  // The bounds of `spheres` and their groups, made again on the first culled pass after they
  // changed: they tell a partly visible cell which planes can still decide for its own nodes,
  // and which of its groups to test. Never saved.
  const SphereGroupBounds& sphereBounds();
  // The walks behind collectVisible and collectAll: they queue what they draw, and the queue
  // draws it in the order queued.
  void gatherVisible(Camera1* camera, const PassPlanes& pass, CellDrawQueue& queue);
  void gatherAll(CellDrawQueue& queue);
  // Queues the own nodes whose spheres the planes let through (every one without planes).
  void gatherOwn(const FrustumSubset* planes, CellDrawQueue& queue);

  // The sphere reaches this cell's box and every ancestor's that does not hold it yet.
  void growContents(const Sphere& sphere);
  // The own box again from `spheres`, when they changed since it was last made.
  const ContentBox& ownContents();

  // What the cull tests instead of the cell's loose box, which a node filed by its centre and
  // radius pokes out of by up to half a cell (and a node moved without refiling by any distance):
  // the box of every sphere filed in and below the cell. Grown at once when a node is filed or
  // its sphere changes, shrunk only by recount(). Never saved.
  ContentBox m_contents;
  // The box of the own spheres alone, made again by recount() when they changed.
  ContentBox m_ownContents;
  bool m_ownContentsStale = false;
  SphereGroupBounds m_sphereBounds;
  SphereGroups m_groups;
  // What the groups let through, a bit per own node: reused by every pass.
  std::vector<uint64_t> m_drawnBits;
  bool m_boundsStale = true;
};

class SpatialContainer {
 public:
  static constexpr const char* kTypeName = "class crv::SpatialContainer";
  using ClassFactoryBase = SpatialContainer;

  SpatialContainer() = default;
  SpatialContainer(const SpatialContainer&) = delete;
  SpatialContainer& operator=(const SpatialContainer&) = delete;
  virtual ~SpatialContainer() = default;

  // The cell a volume belongs in, or null.
  virtual rQuadTreeNode* locate(const BoundVolume& /*volume*/) { return nullptr; }
  // Lays the cells out over the box (the trees).
  virtual void build(const crvVec3& /*min*/, const crvVec3& /*max*/, float /*cellSize*/) {}
  // Files the node; false when it cannot hold it.
  virtual bool insert(GeometryNode* node);
  // Takes the node out; false when it held it in no cell.
  virtual bool remove(GeometryNode* node);
  // Hands every node to another tree container.
  virtual void moveContentsTo(SpatialContainer& other) = 0;
  virtual void collectVisible(Camera1* camera) = 0;
  virtual void recount() = 0;
  // Every node leaves its cell; inserted flags stay.
  virtual void clear() = 0;
  virtual int32_t countObjects() const = 0;
  // Reports no hit: the walk tests no object.
  virtual bool intersectRay(GeometryNode** hit, crvVec3* point, const crvVec3& origin, const crvVec3& direction) = 0;
  // Whether the container was built with these parameters.
  virtual bool hasParameters(const crvVec3& min, const crvVec3& max, float cellSize) const = 0;
  // The name as a counted wide text; each kind adds its own members after it as its base part.
  virtual void serialize(kv::Archive& ar);

  // Null and empty text change nothing.
  void setName(const char16_t* name);
  // Null when unnamed.
  const char16_t* name() const { return m_name.get(); }

 private:
  std::unique_ptr<char16_t[]> m_name;
};

}  // namespace crv
