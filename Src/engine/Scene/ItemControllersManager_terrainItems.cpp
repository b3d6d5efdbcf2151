// crv::ItemControllersManager: the items laid on the terrain (control points, strategic arrows,
// the game border and the map border) and their controllers.
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Scene/ControlPointController.h"
#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/MapBorder.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvGameBorder.h"
#include "engine/Scene/crvStrategicArrow.h"

namespace crv {

// The new controller is only returned; this function does not enter it in m_controllers itself.
// Without a scene nothing is created and the result is null, so callers must test it.
ItemController* ItemControllersManager::insertWithCallerController(Item* item) {
  // Holds a counted reference for the whole call, so an item that arrives with no other owner is
  // released on the early return instead of leaking.
  Pointer<Item> held(item);
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr) {
    crvLogOutput(u"ItemControllersManager::insertWithCallerController: no scene to insert the item into");
    return nullptr;
  }
  scene->insertItem(item);
  auto* controller = new ItemController();
  controller->attachItem(item);
  return controller;
}

ItemController* ItemControllersManager::createControlPointController(float radius) {
  Pointer<ControlPointItem> point(new ControlPointItem());
  // A failed init leaves neither sub-item in the scene; the reference here frees the item.
  if (!point->init(radius)) return nullptr;
  // Unlike the arrow and the game border, the point goes through insertWithController, with a
  // controller of its own class that is built on the same item.
  return insertWithController(point.get(), new ControlPointController(point.get()));
}

ItemController* ItemControllersManager::createStrategicArrowController(const StrategicArrowParams* params) {
  if (params == nullptr) {
    crvLogOutput(u"ItemControllersManager::createStrategicArrowController: no arrow parameters");
    return nullptr;
  }
  Pointer<crvStrategicArrow> arrow(new crvStrategicArrow());
  // Init runs before insertion, so an arrow that fails it never reaches the scene and is freed
  // when the local reference goes.
  if (!arrow->init(*params)) return nullptr;
  return insertWithCallerController(arrow.get());
}

ItemController* ItemControllersManager::createGameBorderController(const std::vector<crvCubicSegment>& splines,
                                                                   const char16_t* texture, float width,
                                                                   float textureLength) {
  Pointer<crvGameBorder> border =
      crvGameBorder::Create(splines, texture != nullptr ? texture : u"", width, textureLength);
  if (!border) return nullptr;
  return insertWithCallerController(border.get());
}

ItemController* ItemControllersManager::constructMapBorder(float width, float mapHeight, float viewDistance,
                                                           int32_t minX, int32_t maxX, int32_t minZ, int32_t maxZ,
                                                           const char16_t* texture) {
  MapBorderRecord record;
  record.width = width;
  record.mapHeight = mapHeight;
  record.visibilityDistance = viewDistance;
  record.minX = minX;
  record.maxX = maxX;
  record.minZ = minZ;
  record.maxZ = maxZ;
  // A null texture becomes an empty name, since a string cannot be built from a null pointer.
  record.texture = texture != nullptr ? texture : u"";
  Pointer<Item> item = BuildMapBorderItem(record);
  if (!item) return nullptr;
  // No controller is supplied here, only null. The result may be null as well, so it is tested
  // before the border's fixed name is set on it.
  ItemController* controller = insertWithController(item.get(), nullptr);
  if (controller != nullptr) controller->setName(kMapBorderControllerName);
  return controller;
}

}  // namespace crv
