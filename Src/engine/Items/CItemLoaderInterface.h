#pragma once
// The content-editor library's item loader: single items and 500-copy batches loaded into the
// running scene in front of the camera, with the memory each load took; CItemBatch holds the
// interfaces of a batch.
// Rules: main thread. loadItem blocks for 10 seconds of the injectable clock after each load
// (the device settles its memory before the allocator is read). Interfaces and batches handed
// out belong to the caller until released here.
#include <cstdint>
#include <vector>

#include "engine/Items/ContentEditorInterfaces.h"

namespace crv {

class Item;

class CItemBatch : public ItemBatch {
 public:
  // Frees the array only: releaseBatch releases the interfaces.
  ~CItemBatch() override = default;
  int32_t size() override { return static_cast<int32_t>(m_items.size()); }
  // Null (and logged) for an index outside the batch.
  itemInterface* getItem(int32_t index) override;

  void append(itemInterface* item) { m_items.push_back(item); }

 private:
  std::vector<itemInterface*> m_items;
};

class CItemLoaderInterface : public itemLoaderInterface {
 public:
  static constexpr int32_t kBatchCopies = 500;
  static constexpr uint32_t kSettleMilliseconds = 10000;

  ~CItemLoaderInterface() override = default;
  // Null when the engine makes no item of the file (the statistics stay untouched).
  itemInterface* loadItem(const char16_t* path, ItemLoadStatistics* statistics) override;
  void releaseItem(itemInterface* item) override;
  ItemBatch* loadBatch(const char16_t* path, BatchLoadStatistics* statistics) override;
  void releaseBatch(ItemBatch* batch) override;
};

// Puts the item `distance` units ahead of the camera along its level heading, on the ground and
// aligned with it, and inserts it into the scene.
void PlaceInFrontOfCamera(Item* item, float distance);

}  // namespace crv
