#pragma once
// The model particles' cache: up to 32 engine items kept by item file name (compared without
// regard to case), each with the first geometry node of its first root. Model particles point at
// the cached geometry without a reference, so the cache is emptied only when the scene is cleaned
// up (which also clears every particle) and when the particles service stops.
// Rules: main thread; one cache per process.
#include <cstddef>
#include <string>

namespace crv {

class GeometryNode;
class Item;

namespace PS_ModelCache {

inline constexpr size_t kCapacity = 32;
// Names are kept to this many characters.
inline constexpr size_t kMaxName = 255;

// How the cache makes an item from its file: corvidEngCreateItem by default; tests install their
// own (null puts the default back).
using ItemMaker = Item* (*)(const char16_t* itemFile);
void SetItemMaker(ItemMaker maker);

// The cached model of the name, made on a miss while there is room; null when the item cannot be
// made, has no geometry node, or the cache is full.
GeometryNode* GetModel(const std::u16string& itemFile);
// Deletes every cached item.
void Empty();
size_t Count();

}  // namespace PS_ModelCache

}  // namespace crv
