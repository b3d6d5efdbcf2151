/*
 * Looks up a model by name in a fixed array filled from the front, and on a miss creates the item,
 * takes its geometry and appends an entry. The entry's references hold the item and its root,
 * while callers get a plain geometry pointer. Emptying disposes of the items and makes every slot
 * free again.
 */
#include "engine/Particles/PS_ModelCache.h"

#include <array>

#include "engine/Core/EngineServices.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"

namespace crv {

namespace {

struct CachedModel {
  std::u16string name;
  Pointer<Item> item;
  Pointer<Node1> root;
  GeometryNode* geometry = nullptr;
};

struct Cache {
  std::array<CachedModel, PS_ModelCache::kCapacity> entries;
  size_t count = 0;
  PS_ModelCache::ItemMaker maker = nullptr;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Folds only A to Z; other letters, accented ones included, must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Dispose is called through the reference, so it has to come before the reference is cleared.
void DropItem(Pointer<Item>& item) {
  if (item) item->dispose();
  item = nullptr;
}

}  // namespace

namespace PS_ModelCache {

void SetItemMaker(ItemMaker maker) { TheCache().maker = maker; }

GeometryNode* GetModel(const std::u16string& itemFile) {
  Cache& cache = TheCache();
  // Cut before the comparison, so two names that share their first 255 characters share one entry.
  const std::u16string name = itemFile.substr(0, kMaxName);
  for (size_t i = 0; i < cache.count; ++i) {
    if (SameName(cache.entries[i].name, name)) return cache.entries[i].geometry;
  }
  // Tested after the search, so a full cache still answers for names it holds.
  if (cache.count >= kCapacity) return nullptr;
  Pointer<Item> item(cache.maker != nullptr ? cache.maker(name.c_str())
                                            : crv::EngineServices::callHeld<&crv::EngineServices::createItem>(
                                                  u"createItem(pName)", name.c_str()));
  if (!item) return nullptr;
  Node1* root = item->getNode(0);
  GeometryNode* geometry = root != nullptr && !root->geometryNodes().empty() ? root->geometryNodes().front().get() : nullptr;
  // A failed item takes no slot and is not remembered, so the next request for that name tries to
  // create it again.
  if (geometry == nullptr) {
    DropItem(item);
    return nullptr;
  }
  CachedModel& entry = cache.entries[cache.count++];
  entry.name = name;
  entry.item = item;
  entry.root = root;
  entry.geometry = geometry;
  return geometry;
}

void Empty() {
  Cache& cache = TheCache();
  for (size_t i = 0; i < cache.count; ++i) {
    CachedModel& entry = cache.entries[i];
    // The geometry pointer and root reference are cleared before the item they came from is
    // disposed of.
    entry.geometry = nullptr;
    entry.root = nullptr;
    DropItem(entry.item);
    entry.name.clear();
  }
  cache.count = 0;
}

size_t Count() { return TheCache().count; }

}  // namespace PS_ModelCache

}  // namespace crv
