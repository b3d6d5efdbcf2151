/*
 * Files geometry nodes into spatial containers and sends visibility and ray queries through all of
 * them. Insertion picks a container by the object's unpartitioned flag and the containers' own
 * acceptance, while refile and remove rely on its inserted flag to tell whether it was filed. Each
 * new insertion also adds a counted reference to a list that flushInserted empties after handling
 * static shadows, so an object must be kept alive elsewhere from then on.
 */
#include "engine/Scene/GeometryManager.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"

namespace crv {
namespace {

bool SameName(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return false;
  // Stops at the first difference or at the end of a, so "main" against "main_qt" compares the
  // terminator with '_' and fails. A null name matches nothing, not even another null.
  for (; *a != u'\0' && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

}  // namespace

GeometryManager::~GeometryManager() { destroyContainers(); }

bool GeometryManager::insert(GeometryNode* object) {
  if (object == nullptr) {
    crvLogOutput(u"object");
    return false;
  }
  if (object->inserted()) return true;
  // Recorded before filing, so an object that every container refuses is still held until the next
  // flush or clear.
  m_insertedObjects.emplace_back(object);
  if (m_containers.empty() || object->unpartitioned()) return m_defaultContainer.insert(object);
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) {
    if (container->insert(object)) return true;
  }
  crvLogOutput(u"\"cannot insert object into current spatial containers\" && iter != SpatialContainers.end()");
  return false;
}

void GeometryManager::refile(GeometryNode* object) {
  if (object == nullptr) {
    crvLogOutput(u"object");
    return;
  }
  if (!object->inserted()) {
    insert(object);
    return;
  }
  if (m_containers.empty() || object->unpartitioned()) return;
  // The object leaves its old container before the search starts again from the first, since
  // changed bounds may now suit an earlier one.
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) {
    if (container->remove(object)) break;
  }
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) {
    if (container->insert(object)) return;
  }
}

void GeometryManager::remove(GeometryNode* object) {
  if (object == nullptr) {
    crvLogOutput(u"object");
    return;
  }
  if (!object->inserted()) return;
  if (rQuadTreeNode* cell = object->containerCell()) {
    // The default container keeps its root's count exact at every change.
    if (cell == &m_defaultContainer.root()) {
      m_defaultContainer.remove(object);
    } else {
      cell->removeObject(object);
    }
  }
  object->setInserted(false);
  // If this was the last reference, the object is destroyed on return and the caller's pointer is
  // no longer valid.
  const Pointer<GeometryNode> keep(object);  // the last reference may be the list's
  std::erase_if(m_insertedObjects, [object](const Pointer<GeometryNode>& entry) { return entry.get() == object; });
}

SpatialContainer* GeometryManager::findContainer(const char16_t* name) const {
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) {
    if (SameName(container->name(), name)) return container.get();
  }
  return nullptr;
}

void GeometryManager::addContainer(std::unique_ptr<SpatialContainer> container) {
  if (container) m_containers.push_back(std::move(container));
}

std::unique_ptr<SpatialContainer> GeometryManager::removeContainer(SpatialContainer* container) {
  std::unique_ptr<SpatialContainer> out;
  for (auto it = m_containers.begin(); it != m_containers.end();) {
    if (it->get() == container) {
      // Ownership moves out first, so erasing the emptied slot does not delete the container.
      out = std::move(*it);
      it = m_containers.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

rQuadTreeNode* GeometryManager::locate(const BoundVolume& volume) const {
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) {
    if (rQuadTreeNode* cell = container->locate(volume)) return cell;
  }
  return nullptr;
}

void GeometryManager::collectVisible(Camera1* camera) {
  m_defaultContainer.collectVisible(camera);
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) container->collectVisible(camera);
}

bool GeometryManager::intersectRay(GeometryNode** hit, crvVec3* point, const crvVec3& origin,
                                   const crvVec3& direction) {
  bool any = m_defaultContainer.intersectRay(hit, point, origin, direction);
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) {
    // The call stands left of the || so that each container is tested even after a hit; swapped,
    // the first hit would skip the rest.
    any = container->intersectRay(hit, point, origin, direction) || any;
  }
  return any;
}

void GeometryManager::recount() {
  // The default container is left out because its count is already kept current.
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) container->recount();
}

void GeometryManager::flushInserted() {
  for (const Pointer<GeometryNode>& object : m_insertedObjects) {
    if (!object->staticShadow()) continue;
    if (Renderer* renderer = Renderer::instance()) renderer->refreshStaticShadows();
    // The flag is cleared even without a renderer, so the object asks for a refresh only once
    // unless it is set again.
    object->setStaticShadow(false);
  }
  m_insertedObjects.clear();
  m_loadHolds.clear();
}

void GeometryManager::clear() {
  m_insertedObjects.clear();
  m_loadHolds.clear();
  m_defaultContainer.clear();
  for (const std::unique_ptr<SpatialContainer>& container : m_containers) container->clear();
}

void GeometryManager::destroyContainers() {
  clear();
  m_containers.clear();
}

}  // namespace crv
