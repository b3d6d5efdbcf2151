// The geometry manager's saved form.
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Scene/GeometryManager.h"

namespace crv {

uint32_t& GeometryManager::reservedValue() {
  static uint32_t value = 0;
  return value;
}

void GeometryManager::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  if (loading) destroyContainers();
  rQuadTreeNode::LoadHolds holds(m_loadHolds);
  archive::embedded(ar, m_distanceBlendParams);

  // The inserted list: its count, then each node as a counted reference. Read without waiting
  // for nodes read later (a waiting entry would be filled in after the list has changed); a node
  // written in full here reads its own content as usual, its link to its item's render matrix
  // (stored later, with the item) included.
  uint32_t count = static_cast<uint32_t>(m_insertedObjects.size());
  const bool insertedFit =
      archive::loadCount(ar, count, kv::Chunk::TypeValueClass, "GeometryManager::serialize: inserted objects");
  if (!loading) {
    for (Pointer<GeometryNode>& object : m_insertedObjects) archive::pointer(ar, object);
  } else if (insertedFit) {
    m_insertedObjects.assign(count, Pointer<GeometryNode>());
    ar.BlockWaiting(true);
    for (Pointer<GeometryNode>& object : m_insertedObjects) archive::pointer(ar, object);
    ar.BlockWaiting(false);
    std::erase_if(m_insertedObjects, [](const Pointer<GeometryNode>& object) { return object.get() == nullptr; });
  }

  // The containers, each an owned object of its own class.
  count = static_cast<uint32_t>(m_containers.size());
  const bool containersFit =
      archive::loadCount(ar, count, kv::Chunk::TypeOwnerPointer, "GeometryManager::serialize: containers");
  if (!loading) {
    for (std::unique_ptr<SpatialContainer>& container : m_containers) {
      SpatialContainer* raw = container.get();
      archive::owned(ar, raw);
    }
  } else if (containersFit) {
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      SpatialContainer* raw = nullptr;
      archive::owned(ar, raw);
      if (raw != nullptr) m_containers.emplace_back(raw);
    }
  }

  archive::embedded(ar, m_defaultContainer);
  archive::identifiedConstant(ar, kIdentityTransform);
  archive::identifiedConstant(ar, kIdentityMat34);
  archive::identified(ar, reservedValue());
}

}  // namespace crv
