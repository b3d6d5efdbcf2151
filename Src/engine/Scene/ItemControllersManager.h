#pragma once
// crv::ItemControllersManager: makes items with their controllers and owns the controllers. So far
// the scene manager's forwarders reach it and it makes nothing (null, false); the item
// controllers fill it in place.
// Rules: main thread; one per scene manager, made by SceneManager::init.
#include <cstdint>
#include <vector>

#include "engine/Math/crvCubicSegment.h"
#include "engine/Math/crvMatrix.h"

namespace crv {

class crvCursorNode;
class Item;
class ItemController;
class LuaVM;
struct StrategicArrowParams;

class ItemControllersManager {
 public:
  explicit ItemControllersManager(LuaVM* vm) : m_scriptVM(vm) {}
  ~ItemControllersManager() = default;
  ItemControllersManager(const ItemControllersManager&) = delete;
  ItemControllersManager& operator=(const ItemControllersManager&) = delete;

  Item* createItem(const char16_t* /*file*/) { return nullptr; }
  void modifyItem(Item* /*item*/, const char16_t* /*file*/) {}
  ItemController* createItemController(const char16_t* /*file*/) { return nullptr; }
  Item* createCursorItem(crvCursorNode* /*node*/) { return nullptr; }
  ItemController* createCubeItemController(float /*dX*/, float /*dY*/, float /*dZ*/, uint32_t /*colour*/) {
    return nullptr;
  }
  ItemController* createDummyItemController(float /*dX*/, float /*dY*/, float /*dZ*/, uint32_t /*colour*/,
                                            const char16_t* /*model*/) {
    return nullptr;
  }
  ItemController* createArtCursorItemController(const char16_t* /*texture*/, float /*size*/) { return nullptr; }
  ItemController* createPhantomController(float /*width*/, float /*depth*/) { return nullptr; }
  ItemController* createControlPointController(float /*radius*/) { return nullptr; }
  ItemController* createStrategicArrowController(const StrategicArrowParams* /*params*/) { return nullptr; }
  ItemController* createGameBorderController(const std::vector<crvCubicSegment>& /*splines*/,
                                             const char16_t* /*texture*/, float /*width*/, float /*textureLength*/) {
    return nullptr;
  }
  ItemController* constructMapBorder(float /*width*/, float /*mapHeight*/, float /*viewDistance*/, int32_t /*minX*/,
                                     int32_t /*maxX*/, int32_t /*minZ*/, int32_t /*maxZ*/,
                                     const char16_t* /*texture*/) {
    return nullptr;
  }
  bool removeItemWithController(ItemController* /*controller*/, bool /*keepGeometry*/) { return false; }
  void removeItemControllerOnly(ItemController* /*controller*/) {}
  ItemController* getControllerByName(const char16_t* /*name*/) const { return nullptr; }
  // The frame's controller effects for the items in front of the camera.
  void updateControllersInView(float /*time*/, const crvMat34& /*camera*/) {}
  // Every controller is disposed and released.
  void disposeAll() {}
  void setScriptVM(LuaVM* vm) { m_scriptVM = vm; }
  LuaVM* scriptVM() const { return m_scriptVM; }

 private:
  LuaVM* m_scriptVM;
};

}  // namespace crv
