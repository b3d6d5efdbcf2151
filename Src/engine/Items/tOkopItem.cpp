#include "engine/Items/tOkopItem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineServices.h"
#include "engine/Scene/ItemOrientation.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Nodes.h"

namespace {

constexpr float kEmptyBound = 12000.0f;

bool Has(std::u16string_view name, std::u16string_view marker) { return name.find(marker) != std::u16string_view::npos; }

}  // namespace

void ConformVerticesToGround(const crvVec3* source, crvVec3* target, const crvMat34& transform, const crvVec3& p,
                             int32_t count, crvVec3& min, crvVec3& max) {
  if (source == nullptr || target == nullptr) return;
  min = {kEmptyBound, kEmptyBound, kEmptyBound};
  max = {-kEmptyBound, -kEmptyBound, -kEmptyBound};
  for (int32_t i = 0; i < count; ++i) {
    const crvVec3 v = source[i];
    // Where the vertex stands on the map; its height keeps its offset from the item's origin.
    const crvVec3 world = transform.transform(v);
    const float ground =
        (crv::EngineServices::held != nullptr ? crv::EngineServices::held->getPointMapHeight_Ext(world.x, world.z)
                                              : 0.0f);
    const crvVec3 out{v.x, ground - p.y + v.y, v.z};
    target[i] = out;
    min = {std::min(min.x, out.x), std::min(min.y, out.y), std::min(min.z, out.z)};
    max = {std::max(max.x, out.x), std::max(max.y, out.y), std::max(max.z, out.z)};
  }
}

tOkopItem::tOkopItem(bool trenchPriority) {
  if (trenchPriority) m_flags |= OKOP_FLAG_TRENCH_PRIORITY;
}

// The copies stay with the bodies that hold them.
tOkopItem::~tOkopItem() = default;

void tOkopItem::insertNodesTree(crv::Node1* root) {
  crv::Item::insertNodesTree(root);
  collectParts();
  changeDistanceAlphaBlend(-1.0f, true);
}

void tOkopItem::collectParts() {
  for (uint32_t fn = crv::FN_NONE; fn < crv::FN_TOTAL; ++fn) {
    // Copied: nothing here changes the lists, but the bodies' vertices change under the walk.
    const NodeList nodes = functionNodes(fn);
    for (const crv::Pointer<crv::Node1>& node : nodes) {
      for (const crv::Pointer<crv::GeometryNode>& geometry : node->geometryNodes()) {
        if (!geometry || geometry->bodies().empty()) continue;
        crv::GeometryBody* body = geometry->bodies()[0].get();
        crv::Vertices* vertices = body != nullptr ? body->vertices.get() : nullptr;
        if (vertices == nullptr || vertices->getName() == nullptr) continue;
        if (vertices->isStatic()) vertices->reloadFromOwnFile();
        // The markers are tested on the name the body had when the walk met it.
        const crv::Pointer<crv::Vertices> source(vertices);
        const std::u16string name(vertices->getName());
        if (Has(name, u"_okop")) {
          if ((m_flags & OKOP_FLAG_TRENCH_PRIORITY) != 0) body->setPriority(kTrenchPriority);
          if (crv::Vertices* copy = makePartCopy(source.get(), OKOP_PART_OKOP)) body->setVertices(copy);
        }
        if (Has(name, u"_parapet")) {
          if (crv::Vertices* copy = makePartCopy(source.get(), OKOP_PART_PARAPET)) body->setVertices(copy);
        }
        if (Has(name, u"h_map")) {
          if (crv::Vertices* copy = makePartCopy(source.get(), OKOP_PART_HMAP)) {
            // The height-map stamping looks for "h_map" in the names of the item's vertices.
            copy->setName(name.c_str());
            body->setVertices(copy);
          }
        }
      }
    }
  }
}

crv::Vertices* tOkopItem::makePartCopy(crv::Vertices* source, int32_t kind) {
  // A body that already holds one of this item's copies (the tree inserted again, or a node met in
  // a second function list) gets no copy of its copy.
  const bool known = std::any_of(m_parts.begin(), m_parts.end(), [source](const Part& part) { return part.copy == source; });
  if (known) return nullptr;
  crv::Pointer<crv::Vertices> copy(crv::NewVertices());
  if (!copy) return nullptr;
  // Quantities, sets and used counts, then the upload.
  source->copyTo(copy.get());
  copy->UpdateDirty();
  m_parts.push_back({kind, crv::Pointer<crv::Vertices>(source), copy});
  return copy.get();
}

void tOkopItem::adjustVertices(const crvVec3& p) {
  if ((m_flags & OKOP_FLAG_NO_VERT_ADJUST) != 0) return;
  if (crv::Node1* root = getNode(0)) root->recomputeTransform();
  for (Part& part : m_parts) {
    const int32_t count = std::min(part.copy->getUsedVertices(), part.copy->GetVerticesQuantity());
    const crvVec3* source = part.source->positionSets() > 0 ? part.source->getPosition(0) : nullptr;
    crvVec3* target = part.copy->positionSets() > 0 ? part.copy->editPosition(0) : nullptr;
    // The source may hold fewer vertices than its copy says it uses (a reload changed it).
    const int32_t safe = std::min(count, part.source->GetVerticesQuantity());
    ConformVerticesToGround(source, target, getTransform(), p, safe, m_boundsMin, m_boundsMax);
    if (target != nullptr) part.copy->updateIfChanged();
  }
}

void tOkopItem::placeTrenchNode() {
  if (m_trenchNode) m_trenchNode->setLocalTransform(getTransform());
}

void tOkopItem::setPosition(const crvVec3& position) {
  crv::Item::setPosition(position);
  adjustVertices(position);
  placeTrenchNode();
}

void tOkopItem::setTransform(const crvMat34& transform) {
  crvMat34 upright = transform;
  crv::OrthoBasisFromDirection(upright);
  crv::Item::setTransform(upright);
  adjustVertices(transform.translation);
}

void tOkopItem::setRotation(const crvMat33& rotation) {
  crvMat33 upright = rotation;
  crv::OrthoBasisFromDirection(upright);
  crv::Item::setRotation(upright);
  placeTrenchNode();
}

void tOkopItem::SetBoolProperty(const char* name, bool value) {
  if (name != nullptr && std::strcmp(name, "NoVertAdjust") == 0) {
    if (value) {
      m_flags |= OKOP_FLAG_NO_VERT_ADJUST;
    } else {
      m_flags &= ~OKOP_FLAG_NO_VERT_ADJUST;
    }
    return;
  }
  crv::Item::SetBoolProperty(name, value);
}

void tOkopItem::serialize(kv::Archive& ar) {
  crv::archive::baseClass<crv::Item>(ar, *this);
  crv::archive::value(ar, m_flags);
  crv::archive::embedded(ar, m_boundsMin);
  crv::archive::embedded(ar, m_boundsMax);
  crv::archive::pointer(ar, m_trenchNode);
}
