/*
 * Loads one item or a batch of copies through the engine services, measures the memory taken, puts
 * the items in front of the camera and wraps each in a CItemInterface. The memory readings bracket
 * the creation calls and come before placement, so inserting items into the scene doesn't count
 * toward them. What is loaded here must come back through the matching release call, which takes
 * the item out of the scene before deleting its wrapper.
 */
#include "engine/Items/CItemLoaderInterface.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Items/CItemInterface.h"
#include "engine/Scene/ItemOrientation.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"
#include "platform/System/MachineInfo.h"
#include "platform/System/MonotonicClock.h"
#include "platform/System/Sleep.h"
#include "zorez/Memory/AbstractMemoryController.h"
#include "zorez/Memory/mmAllocator.h"

namespace crv {

namespace {

constexpr const char16_t* kUnknownImplementation = u"ii && TEXT(\"Uncknown itemInterfaceImplementation.\")";

// Bytes the program's allocator has handed out: the calling thread's controller and the shared one.
uint64_t AllocatorInUse() {
  // A controller that doesn't exist counts as zero bytes.
  uint64_t total = 0;
  if (const kv::AbstractMemoryController* own = kv::mmGetController(kv::mmGetThreadControllerIndex())) {
    total += own->GetAllocatedBytes();
  }
  if (const kv::AbstractMemoryController* shared = kv::mmGetSharedController()) total += shared->GetAllocatedBytes();
  return total;
}

// Waits the settling time on the injectable clock.
void Settle() {
  // Sleeps in slices of at most 50 ms and reads the clock again after each: with 120 ms left,
  // exact sleeps would be 50, 50 and 20. The loop ends only when the clock advances, so a
  // substitute clock has to move while this waits.
  const uint64_t start = platform::Milliseconds();
  for (;;) {
    const uint64_t elapsed = platform::Milliseconds() - start;
    if (elapsed >= CItemLoaderInterface::kSettleMilliseconds) break;
    platform::SleepMilliseconds(static_cast<uint32_t>(std::min<uint64_t>(CItemLoaderInterface::kSettleMilliseconds - elapsed, 50)));
  }
}

// Ends and begins the frame's scene once, so the device releases what the load left pending.
void FlushDeviceScene() {
  if (Renderer* renderer = crv::EngineServices::heldRenderer()) renderer->flushDeviceScene();
}

}  // namespace

// The batch keeps the returned interface; releaseBatch is what gives it back.
itemInterface* CItemBatch::getItem(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) {
    crvLogOutput(u"CItemBatch::getItem: index out of range");
    return nullptr;
  }
  return m_items[static_cast<size_t>(index)];
}

void PlaceInFrontOfCamera(Item* item, float distance) {
  if (item == nullptr) return;
  crvMat34 camera;
  crv::EngineServices::callHeld<&crv::EngineServices::getCameraTransformation>(u"getCameraTransformation(Out)",
                                                                               &camera);
  // Only the horizontal part of the camera's z axis is used, scaled to length 1, so the distance
  // is measured over the ground however steeply the camera looks. A z axis of (0.6, -0.8, 0)
  // becomes the direction (1, 0), and distance 10 adds 10 to x.
  float hx = camera.z.x;
  float hz = camera.z.z;
  const float length = std::sqrt(hx * hx + hz * hz);
  // A camera looking straight up or down has no horizontal direction; both parts stay 0 and the
  // item lands at the camera's own x and z.
  if (length != 0.0f) {
    hx /= length;
    hz /= length;
  }
  // Starting from the camera's matrix gives the item the camera's rotation, which the ground
  // alignment below then works on.
  crvMat34 transform = camera;
  transform.translation = {camera.translation.x + distance * hx, 0.0f, camera.translation.z + distance * hz};
  // The height is looked up at the final x and z, so those are set first. With no engine services
  // held the item is put at height 0.
  transform.translation.y =
      (crv::EngineServices::held != nullptr
           ? crv::EngineServices::held->getPointMapHeight_Ext(transform.translation.x, transform.translation.z)
           : 0.0f);
  AlignRotationToGround(transform, transform.translation);
  item->setTransform(transform);
  if (EngineServices::pSceneManager != nullptr) EngineServices::pSceneManager->insertItem(item);
}

itemInterface* CItemLoaderInterface::loadItem(const char16_t* path, ItemLoadStatistics* statistics) {
  const uint64_t allocatorBefore = AllocatorInUse();
  const uint64_t virtualBefore = platform::AvailableVirtualMemoryBytes();
  Item* item = path != nullptr
                   ? crv::EngineServices::callHeld<&crv::EngineServices::createItem>(u"createItem(pName)", path)
                   : nullptr;
  // Read right after creation, while the allocator is read only after the settling time and the
  // device flush, so that memory released late doesn't count as growth.
  const uint64_t virtualAfter = platform::AvailableVirtualMemoryBytes();
  Settle();
  FlushDeviceScene();
  const uint64_t allocatorAfter = AllocatorInUse();
  // A failed load still waits and flushes, but leaves the caller's statistics untouched.
  if (item == nullptr) return nullptr;

  PlaceInFrontOfCamera(item, 10.0f);
  if (statistics != nullptr) {
    // This is the drop in available address space, positive when the load used some. The unsigned
    // difference wraps and the cast restores the sign: 100 before and 120 after gives -20.
    statistics->virtualMemory = static_cast<int64_t>(virtualBefore - virtualAfter);
    statistics->allocatorGrowth = static_cast<int32_t>(allocatorAfter - allocatorBefore);
  }
  return new CItemInterface(item);
}

// Null or another implementation of the interface is ignored. The wrapper is deleted last because
// its counted reference keeps the item alive during the removal.
void CItemLoaderInterface::releaseItem(itemInterface* item) {
  auto* implementation = dynamic_cast<CItemInterface*>(item);
  if (implementation == nullptr) return;
  crv::EngineServices::callHeld<&crv::EngineServices::removeItem>(u"removeItem( (Item*)pItem )",
                                                                  implementation->item());
  delete implementation;
}

// The result is never null: a null path gives an empty batch, and copies that fail to load are
// left out, so go by the batch's size and not by kBatchCopies.
ItemBatch* CItemLoaderInterface::loadBatch(const char16_t* path, BatchLoadStatistics* statistics) {
  const uint64_t allocatorBefore = AllocatorInUse();
  const uint64_t virtualBefore = platform::AvailableVirtualMemoryBytes();
  auto* batch = new CItemBatch();
  for (int32_t i = 0; i < kBatchCopies && path != nullptr; ++i) {
    if (Item* item = crv::EngineServices::callHeld<&crv::EngineServices::createItem>(u"createItem(pName)", path))
      batch->append(new CItemInterface(item));
  }
  const uint64_t virtualAfter = platform::AvailableVirtualMemoryBytes();
  const uint64_t allocatorAfter = AllocatorInUse();

  for (int32_t i = 0; i < batch->size(); ++i) {
    auto* implementation = dynamic_cast<CItemInterface*>(batch->getItem(i));
    if (implementation == nullptr) {
      crvLogOutput(kUnknownImplementation);
      continue;
    }
    // The copies form a row along the view direction, at 0, 10, 20 and so on from the camera.
    PlaceInFrontOfCamera(implementation->item(), 10.0f * static_cast<float>(i));
  }
  if (statistics != nullptr) {
    statistics->virtualMemory = static_cast<int64_t>(virtualBefore - virtualAfter);
    statistics->allocatorGrowth = static_cast<int32_t>(allocatorAfter - allocatorBefore);
    statistics->virtualMemoryPerCopy = static_cast<float>(statistics->virtualMemory) * 0.002f;
    statistics->allocatorGrowthPerCopy = static_cast<float>(static_cast<uint32_t>(statistics->allocatorGrowth)) * 0.002f;
  }
  return batch;
}

void CItemLoaderInterface::releaseBatch(ItemBatch* batch) {
  if (batch == nullptr) return;
  for (int32_t i = 0; i < batch->size(); ++i) {
    itemInterface* item = batch->getItem(i);
    // releaseItem would pass over a foreign implementation silently, so the type is tested here to
    // get it logged.
    if (dynamic_cast<CItemInterface*>(item) != nullptr) {
      releaseItem(item);
    } else {
      crvLogOutput(kUnknownImplementation);
    }
  }
  delete batch;
}

}  // namespace crv
