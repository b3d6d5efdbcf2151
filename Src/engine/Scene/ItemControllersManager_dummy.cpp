// The dummy item: a model whose level-0 body takes a scaled, coloured copy of its vertices. The
// copy is a named renderer resource, so dummies of the same size and colour share one.
#include <algorithm>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/Nodes.h"
#include "zorez/Text/kvString.h"

namespace crv {

namespace {

// The first body at level 0 of the root's geometry, depth first.
GeometryBody* FirstBody(Node1* node) {
  for (const Pointer<GeometryNode>& geometry : node->geometryNodes()) {
    if (!geometry->bodies().empty()) return geometry->bodies().front().get();
  }
  for (const Pointer<Node1>& child : node->children()) {
    if (GeometryBody* body = FirstBody(child.get())) return body;
  }
  return nullptr;
}

}  // namespace

void ItemControllersManager::scaleDummyBody(Item& item, float dX, float dY, float dZ, uint32_t colour) {
  if (item.roots().empty()) return;
  GeometryBody* body = FirstBody(item.roots().front().get());
  if (body == nullptr) return;
  body->setPriority(kDummyPriority);
  Vertices* source = body->vertices.get();
  Renderer* renderer = EngineServices::pRenderer;
  if (source == nullptr || renderer == nullptr) return;
  const kv::kvString name = kv::kvString::Format(u"vertsBoxDummy_%.3f_%.3f_%.3f_%#X", static_cast<double>(dX),
                                                 static_cast<double>(dY), static_cast<double>(dZ), colour);
  Vertices* scaled = renderer->getVertices(name.c_str());
  if (scaled == nullptr) {
    Pointer<Object> made(
        EngineServices::running != nullptr ? EngineServices::running->createCorvidClass(CRV_VERTICESDX9) : nullptr);
    auto* copy = dynamic_cast<Vertices*>(made.get());
    if (copy == nullptr) {
      // The model's own vertices stay: a dummy of the wrong size beats no dummy.
      crvLogOutputF(u"ItemControllersManager::createDummyItemController: no vertices class to scale %s", name.c_str());
      return;
    }
    source->copyTo(copy);
    // The colour gets a set of its own.
    if (copy->GetVerticesQuantity() > 0) copy->addColorsSet();
    // Every vertex takes the colour and the size.
    const auto quantity = static_cast<size_t>(std::max(copy->GetVerticesQuantity(), 0));
    for (size_t set = 0; set < copy->colorSets(); ++set) {
      uint32_t* colours = copy->editColor(static_cast<int32_t>(set));
      std::fill(colours, colours + quantity, colour);
    }
    const auto scale = [dX, dY, dZ](crvVec3& p) { p = {p.x * dX, p.y * dY, p.z * dZ}; };
    for (size_t set = 0; set < copy->positionSets(); ++set) {
      crvVec3* positions = copy->editPosition(static_cast<int32_t>(set));
      std::for_each(positions, positions + quantity, scale);
    }
    copy->setName(name.c_str());
    renderer->addVerticesToContainer(copy);
    scaled = copy;
  }
  body->setVertices(scaled);
  // The body's volume (its node's) and the item's follow the new size.
  if (GeometryNode* owner = body->owner()) owner->refreshBoundVolume();
  item.refreshCollectorVolume();
}

}  // namespace crv
