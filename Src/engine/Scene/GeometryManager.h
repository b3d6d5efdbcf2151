#pragma once
// crv::GeometryManager: the scene's registry of geometry nodes for visibility. It owns the
// partitioned spatial containers (tried first to last; "main_qt" among them) and one embedded
// unpartitioned container for what none of them may hold, files every geometry node that enters
// the scene, lets every container collect what a camera sees, and carries the scene-wide
// distance-blend parameters.
// Rules: main thread; the manager holds a counted reference to each object inserted since the
// last flush, and plain pointers through its containers.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/SpatialContainers.h"

namespace crv {

class Camera1;
class Renderer;

class GeometryManager {
 public:
  // The partitioned tree the scene manager adds at initialisation.
  static constexpr const char16_t* kMainContainerName = u"main_qt";
  static constexpr const char* kTypeName = "class crv::GeometryManager";

  GeometryManager() = default;
  ~GeometryManager();
  GeometryManager(const GeometryManager&) = delete;
  GeometryManager& operator=(const GeometryManager&) = delete;

  // Files the object (once) in the default container when no partitioned one exists or it is
  // unpartitioned, else in the first that accepts it (false, with one record, when none does).
  // Null reports "object".
  bool insert(GeometryNode* object);
  // An object whose bounds may have changed: filed again (inserted when it never was).
  void refile(GeometryNode* object);
  // Out of its cell and of the inserted list; nothing for an object no container holds.
  void remove(GeometryNode* object);

  // The first container of that exact name, or null.
  SpatialContainer* findContainer(const char16_t* name) const;
  // Takes ownership (null adds nothing).
  void addContainer(std::unique_ptr<SpatialContainer> container);
  // Gives the container back to the caller (null when it was not listed).
  std::unique_ptr<SpatialContainer> removeContainer(SpatialContainer* container);
  const std::vector<std::unique_ptr<SpatialContainer>>& containers() const { return m_containers; }
  const NoTreeContainer& defaultContainer() const { return m_defaultContainer; }

  // The first cell a partitioned container gives, or null.
  rQuadTreeNode* locate(const BoundVolume& volume) const;
  // The default container first, then each listed one.
  void collectVisible(Camera1* camera);
  bool intersectRay(GeometryNode** hit, crvVec3* point, const crvVec3& origin, const crvVec3& direction);
  // Cell counts brought up to date (once a frame).
  void recount();
  // Once a frame: each object inserted since the last flush that casts static shadows asks the
  // renderer for one static-shadow refresh (and loses the flag); the list empties.
  void flushInserted();
  // The inserted list empties; every container lets its objects go (inserted flags kept).
  void clear();
  // clear, then every listed container is deleted.
  void destroyContainers();

  GeomsDistanceBlendParams& getDistanceBlendParams() { return m_distanceBlendParams; }
  const std::vector<Pointer<GeometryNode>>& insertedObjects() const { return m_insertedObjects; }

  // The saved form: the distance-blend parameters, the inserted list, the containers (each
  // created by class name on a load), the default container, then the process-wide identity
  // matrix and transform (so that placements pointing at them come back pointing at them) and one
  // process-wide int32. A load destroys the containers first. Every geometry node the cells
  // receive is held until the next flush, so that a node no node tree takes (a damaged archive)
  // is released rather than lost.
  void serialize(kv::Archive& ar);
  // The process-wide uint32 the saved form carries; nothing else reads it (0 in a new process).
  static uint32_t& reservedValue();

 private:
  std::vector<std::unique_ptr<SpatialContainer>> m_containers;
  NoTreeContainer m_defaultContainer;
  std::vector<Pointer<GeometryNode>> m_insertedObjects;
  GeomsDistanceBlendParams m_distanceBlendParams;
  // The geometry nodes the last load filed in the cells, held until the next flush or clear.
  std::vector<Pointer<GeometryNode>> m_loadHolds;
};

}  // namespace crv
