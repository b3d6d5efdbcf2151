// The saved form of crv::Item (also crvStrategicArrow's and tCoverItem's). Nothing runs after a
// load: the placement comes back as values, and what derives from it is rebuilt at the next move.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Scene/Item.h"

namespace crv {
namespace {

// The physics data name as a narrow text: its length with the terminator, 0 when there is none.
void physicsName(kv::Archive& ar, std::unique_ptr<std::string>& name) {
  if (ar.Failed()) return;
  std::unique_ptr<char[]> text;
  if (ar.IsSaving() && name) {
    text = std::make_unique<char[]>(name->size() + 1);
    std::memcpy(text.get(), name->c_str(), name->size() + 1);
  }
  archive::narrowText(ar, text);
  if (ar.IsLoading()) {
    if (text) name = std::make_unique<std::string>(text.get());
    else name.reset();
  }
}

// The collector is owned by the item alone; the slot is a local, so a load deletes nothing the
// counted reference still holds.
void ownedCollector(kv::Archive& ar, Pointer<GeomNodeCollector>& collector) {
  if (ar.Failed()) return;
  GeomNodeCollector* slot = ar.IsSaving() ? collector.get() : nullptr;
  archive::owned(ar, slot);
  if (ar.IsLoading() && (slot != nullptr || !ar.Failed())) collector = slot;
}

}  // namespace

void Item::serialize(kv::Archive& ar) {
  archive::value(ar, m_stateIndex);
  archive::value(ar, m_visibleLastUpdate);
  archive::value(ar, m_multiState);
  archive::value(ar, m_translucent);
  archive::value(ar, m_highlighted);
  archive::baseClass<Object>(ar, *this);
  archive::value(ar, m_inScene);
  archive::value(ar, m_adjustHmap);
  archive::value(ar, m_invalid);
  // Every entry must name a node (dispose and the updates call through each): a null one, or one
  // that names a node not read yet, fails the load and is dropped at once.
  archive::pointerSequenceReadNow(ar, m_roots);
  for (NodeList& list : m_functionNodes) archive::pointerSequenceReadNow(ar, list);
  if (ar.IsLoading()) {
    bool dropped = std::erase(m_roots, nullptr) != 0;
    for (NodeList& list : m_functionNodes) dropped = std::erase(list, nullptr) != 0 || dropped;
    if (dropped && !ar.Failed()) ar.MarkFailed("Item::serialize", "a node entry of the item names no node");
  }
  ownedCollector(ar, m_collector);
  archive::identified(ar, m_worldMatrix);
  archive::identified(ar, m_transform);
  archive::value(ar, m_physicsDriven);
  archive::value(ar, m_updateRequested);
  physicsName(ar, m_physicsSourceName);
  archive::embedded(ar, m_animator);
  archive::value(ar, m_physicsOptions);
  archive::value(ar, m_sceneIndex);
}

}  // namespace crv
