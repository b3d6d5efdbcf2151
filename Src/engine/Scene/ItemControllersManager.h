#pragma once
// crv::ItemControllersManager: makes the scene's items and the item controllers that drive them,
// and owns most of those controllers. Items come from entity script files (a Lua file that builds
// nodes and leaves the new item in the global "item") or from built-in kinds made in code (a box,
// a scaled dummy model, cursors, the formation-preview phantom). The scene manager owns one per
// scene and forwards the facade's creation and removal calls to it. It also holds the process-wide
// slot of the particle system's effect interface.
// Rules: main thread. Entity files run in the engine's sandboxed Lua state (no io, no os; files
// only through the engine file system) under the state's lock. Items are inserted through the live
// scene manager (SceneManager::instance()); controllers in the list hold a reference each.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvCubicSegment.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/ItemController.h"

namespace kv {
class Archive;
}

namespace crv {

class crvCursorNode;
class GeometryNode;
class Item;
class ScriptReader;
class SceneManager;
class tPS_Effect_interface;
struct StrategicArrowParams;

class ItemControllersManager {
 public:
  static constexpr const char* kTypeName = "class crv::ItemControllersManager";
  // Saved: the list of controllers, in creation order.
  virtual void serialize(kv::Archive& ar);
  static constexpr const char16_t* kDefaultDummyModel = u"Data/Dummy/Box/Box_dummyEntity.lua";
  static constexpr const char* kItemGlobal = "item";
  static constexpr const char16_t* kItemScriptType = u"Item";
  // The render priority of the dummy's body (EN_PRIOR_DUMMYITEMCONTROLLER).
  static constexpr int32_t kDummyPriority = 12;

  explicit ItemControllersManager(ScriptReader* vm = nullptr) : m_scriptVM(vm) {}
  virtual ~ItemControllersManager();
  ItemControllersManager(const ItemControllersManager&) = delete;
  ItemControllersManager& operator=(const ItemControllersManager&) = delete;

  // ---- Script-built items ----
  // The item the file left in the global "item", not inserted (the caller takes the first
  // reference); null (logged) when it made none or one without a node tree. The global is nil
  // before the file runs and after it.
  Item* createItem(const char16_t* file);
  // Runs the file with the global "item" bound to the item; nothing for a null item.
  void modifyItem(Item* item, const char16_t* file);
  // createItem, inserted, with a new controller that the list holds; null when the file fails.
  ItemController* createItemController(const char16_t* file);

  // ---- Built-in items ----
  Item* createCubeItem(float dX, float dY, float dZ, uint32_t colour);
  ItemController* createCubeItemController(float dX, float dY, float dZ, uint32_t colour);
  // The model (the box dummy without one) with its level-0 body's vertices scaled by (dX, dY, dZ)
  // and coloured; the scaled copy is a named renderer resource that equal dummies share.
  ItemController* createDummyItemController(float dX, float dY, float dZ, uint32_t colour, const char16_t* model);
  // An item showing the node, inserted, without controller.
  Item* createCursorItem(crvCursorNode* node);
  Item* createArtCursorItem(const char16_t* texture, float size);
  ItemController* createArtCursorItemController(const char16_t* texture, float size);
  // The formation preview: null when the phantom's cursor cannot be set up.
  ItemController* createPhantomController(float width, float depth);
  // The control point: null (nothing left in the scene) when its item cannot be built; else
  // inserted, with a listed ControlPointController.
  ItemController* createControlPointController(float radius);
  // The arrow and the game border: null when the item cannot be built; else inserted, with a new
  // plain controller that the caller owns (not listed; it takes the first reference).
  ItemController* createStrategicArrowController(const StrategicArrowParams* params);
  ItemController* createGameBorderController(const std::vector<crvCubicSegment>& splines, const char16_t* texture,
                                             float width, float textureLength);
  // The map border's item, inserted, with a listed plain controller named "map_border_controller";
  // null when its parameter set or material cannot be had.
  ItemController* constructMapBorder(float width, float mapHeight, float viewDistance, int32_t minX, int32_t maxX,
                                     int32_t minZ, int32_t maxZ, const char16_t* texture);

  // ---- The controller list ----
  // Queues the removal of the controller's item and drops the controller from the list; false
  // (nothing done) for a null controller or an empty list.
  bool removeItemWithController(ItemController* controller, bool keepGeometry);
  // Drops the controller from the list; the item stays.
  void removeItemControllerOnly(ItemController* controller);
  // The first controller named exactly so (letter case counts); no reference for the caller.
  ItemController* getControllerByName(const char16_t* name) const;
  // The controller whose item the ray hits first (a reference for the caller), or null.
  Pointer<ItemController> pickController(SceneManager* scene, const crvVec3& origin, const crvVec3& direction) const;
  // The first controller whose item's first root subtree holds the geometry, or null.
  ItemController* findControllerOfGeometry(const GeometryNode* geometry) const;
  // Slot 4 (update) of every controller whose item lies strictly in front of the camera.
  void updateControllersInView(float time, const crvMat34& camera);
  // Every controller is disposed, then the list is emptied.
  void disposeAll();
  void setScriptVM(ScriptReader* vm) { m_scriptVM = vm; }
  ScriptReader* scriptVM() const { return m_scriptVM; }
  const std::list<Pointer<ItemController>>& controllers() const { return m_controllers; }

  // ---- The particle system's effect interface ----
  // Takes the interface (the one held before is deleted); null puts back the default one, which
  // does nothing and reports failure. The getter never answers null.
  static void setParticleEffectInterface(tPS_Effect_interface* particles);
  static tPS_Effect_interface* getParticleEffectInterface();

 private:
  // Inserts the item into the live scene and appends a new controller attached to it (the given
  // one, when not null).
  ItemController* insertWithController(Item* item, ItemController* controller);
  // Inserts the item and attaches a new plain controller that nobody holds yet: the caller takes
  // its first reference. Null, the item released, without a live scene.
  ItemController* insertWithCallerController(Item* item);
  // The dummy's body takes a scaled, coloured copy of its vertices.
  void scaleDummyBody(Item& item, float dX, float dY, float dZ, uint32_t colour);

  ScriptReader* m_scriptVM;
  std::list<Pointer<ItemController>> m_controllers;
};

}  // namespace crv
