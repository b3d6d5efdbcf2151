// The archive forms of crv::GrassNode and crv::GrassHandler.
#include <algorithm>

#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/GrassHandler.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/GrassNode.h"

namespace crv {

void GrassNode::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  uint32_t count = static_cast<uint32_t>(m_layers.size());
  // When saving, count is the number of layers written below; when loading, it bounds the read
  // loop.
  const bool fits = archive::loadCount(ar, count, kv::Chunk::TypeOwnerPointer, "GrassNode::serialize: grass layers");
  if (ar.IsSaving()) {
    for (const std::unique_ptr<GrassLayer>& layer : m_layers) {
      GrassLayer* raw = layer.get();
      archive::owned(ar, raw);
    }
    return;
  }
  if (!fits) return;
  // The present layers go only once the count has been accepted, so a refused count leaves the
  // node's list as it was.
  m_layers.clear();
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    GrassLayer* raw = nullptr;
    archive::owned(ar, raw);
    // The list takes ownership of the raw pointer, and null entries are skipped, so fewer than
    // count layers may result.
    if (raw != nullptr) m_layers.emplace_back(raw);
  }
  std::erase_if(m_layers, [](const std::unique_ptr<GrassLayer>& layer) { return !layer->initialized(); });
}

void GrassHandler::serialize(kv::Archive& ar) {
  if (ar.IsSaving()) {
    GrassNode* raw = m_node.get();
    archive::owned(ar, raw);
    return;
  }
  GrassNode* loaded = nullptr;
  archive::owned(ar, loaded);
  if (loaded == nullptr) return;
  // The loaded node is held before removeGrass runs and then becomes m_node. A null result
  // returned earlier, leaving the current grass in place.
  Pointer<GrassNode> node(loaded);
  removeGrass();
  m_node = node;
  if (m_scene != nullptr) m_scene->insertGlobalGeometryNode(m_node.get());
}

}  // namespace crv
