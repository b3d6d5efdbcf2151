/*
 * Builds scene items from Lua files or directly in code, puts them into the live scene and keeps a
 * reference-counted list of the controllers that drive them. Creation runs in two steps: an item
 * is first made without an owner, then insertWithController hands it to the scene, attaches a
 * controller and lists it. Lookup, picking, per-frame updates and removal all work from that list.
 * Script runs share one Lua state and one global, so they take the state's lock for the whole
 * exchange.
 */
#include "engine/Scene/ItemControllersManager.h"

#include <algorithm>
#include <mutex>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Scene/crvCursorNode.h"
#include "engine/Scene/tPS_Effect_interface.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/PhantomItem.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Core/ScriptReader.h"

namespace crv {

namespace {

// Built on the first call rather than at program start, so it does not depend on the
// initialisation order of other source files.
std::unique_ptr<tPS_Effect_interface>& ParticleSlot() {
  static std::unique_ptr<tPS_Effect_interface> slot = std::make_unique<tPS_Effect_interface>();
  return slot;
}

// Whether the subtree (depth first, each node's geometries in order) holds the geometry.
bool SubtreeHolds(Node1* node, const GeometryNode* geometry) {
  // A node's own geometries are tested before its children, and the search stops at the first
  // match. The node itself must not be null.
  for (const Pointer<GeometryNode>& own : node->geometryNodes()) {
    if (own.get() == geometry) return true;
  }
  for (const Pointer<Node1>& child : node->children()) {
    if (SubtreeHolds(child.get(), geometry)) return true;
  }
  return false;
}

}  // namespace

void ItemControllersManager::setParticleEffectInterface(tPS_Effect_interface* particles) {
  // The slot takes ownership, so the argument must come from new. The previous interface is
  // deleted here, which makes a pointer obtained earlier from the getter stale.
  ParticleSlot().reset(particles != nullptr ? particles : new tPS_Effect_interface());
}

tPS_Effect_interface* ItemControllersManager::getParticleEffectInterface() { return ParticleSlot().get(); }

ItemControllersManager::~ItemControllersManager() { m_controllers.clear(); }

// ---- Script-built items ----

Item* ItemControllersManager::createItem(const char16_t* file) {
  if (m_scriptVM == nullptr || file == nullptr) return nullptr;
  Item* item = nullptr;
  {
    // The lock spans clearing, running, reading and clearing again; released in between, another
    // script could replace the global before it is read.
    std::lock_guard<ScriptReader> lock(*m_scriptVM);
    // Cleared before the file runs too: a file that makes no item never hands over an item that
    // an earlier script left behind.
    m_scriptVM->setGlobalNil(kItemGlobal);
    m_scriptVM->ExecuteFile(file);
    // The global comes back as an untyped pointer and the cast does not check it, so the script
    // must leave an Item there and nothing else.
    item = static_cast<Item*>(m_scriptVM->getUserPointer(kItemGlobal, nullptr));
    m_scriptVM->setGlobalNil(kItemGlobal);
  }
  if (item == nullptr) {
    crvLogOutput(u"\"ItemsFactory : script execution does not generated item!!!\" && item");
    crvLogOutputF(u"Item SourceFile: %s", file);
    return nullptr;
  }
  // Checked outside the lock, since the Lua state is no longer needed.
  if (item->isInvalid()) {
    crvLogOutputF(u"%s -> was loaded as invalid", file);
    // Nobody else holds the half-made item: the reference taken here frees it.
    Pointer<Item> discard(item);
    return nullptr;
  }
  return item;
}

void ItemControllersManager::modifyItem(Item* item, const char16_t* file) {
  if (item == nullptr || m_scriptVM == nullptr || file == nullptr) return;
  std::lock_guard<ScriptReader> lock(*m_scriptVM);
  m_scriptVM->ExecuteFileWithObject(file, u"item", kItemScriptType, item);
  // Unbinds the item once the file is done, so a later script cannot reach it through the leftover
  // global.
  m_scriptVM->setGlobalNil(kItemGlobal);
}

ItemController* ItemControllersManager::insertWithController(Item* item, ItemController* controller) {
  // Holding the controller from the start means the early return below frees a new one instead of
  // leaking it.
  Pointer<ItemController> made(controller != nullptr ? controller : new ItemController());
  // The item may arrive with no reference at all, as from createItem; this one keeps it alive
  // until the scene has it and frees it if there is no scene.
  Pointer<Item> held(item);
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr) {
    // The scene holds the item; without one nothing would, and the controller would dangle.
    crvLogOutput(u"ItemControllersManager::insertWithController: no scene to insert the item into");
    return nullptr;
  }
  scene->insertItem(item);
  // A controller made around this item already, such as the phantom's, may be attached; attaching
  // again could overwrite its selection radius.
  if (made->getItem() != item) made->attachItem(item);
  m_controllers.push_back(made);
  // The raw pointer stays valid after the local reference ends because the list now holds one.
  // Callers that keep it past a removal need their own.
  return made.get();
}

ItemController* ItemControllersManager::createItemController(const char16_t* file) {
  Item* item = createItem(file);
  return item != nullptr ? insertWithController(item, nullptr) : nullptr;
}

// ---- Built-in items ----

Item* ItemControllersManager::createCubeItem(float dX, float dY, float dZ, uint32_t colour) {
  // Without running engine services there is no box node, and the item is not allocated at all.
  Node1* root =
      EngineServices::running != nullptr ? EngineServices::running->createBoxNode(dX, dY, dZ, colour) : nullptr;
  if (root == nullptr) return nullptr;
  auto* item = new Item();
  item->insertNodesTree(root);
  item->setTransform(crvMat34());
  item->setItemObjectFlag(10);
  return item;
}

ItemController* ItemControllersManager::createCubeItemController(float dX, float dY, float dZ, uint32_t colour) {
  Item* item = createCubeItem(dX, dY, dZ, colour);
  return item != nullptr ? insertWithController(item, nullptr) : nullptr;
}

ItemController* ItemControllersManager::createDummyItemController(float dX, float dY, float dZ, uint32_t colour,
                                                                  const char16_t* model) {
  Item* item = createItem(model != nullptr ? model : kDefaultDummyModel);
  if (item == nullptr) return nullptr;
  // Scaled before insertion, so the dummy enters the scene at its final size and colour.
  scaleDummyBody(*item, dX, dY, dZ, colour);
  return insertWithController(item, nullptr);
}

Item* ItemControllersManager::createCursorItem(crvCursorNode* node) {
  SceneManager* scene = SceneManager::instance();
  // Tested before anything is allocated, because the scene is what will hold the new item.
  if (scene == nullptr) return nullptr;
  auto* item = new Item();
  item->insertNodesTree(node);
  scene->insertItem(item);
  return item;
}

Item* ItemControllersManager::createArtCursorItem(const char16_t* texture, float size) {
  auto* item = new Item();
  auto* node = new crvCursorNode();
  node->initAsArtCursor(texture, size);
  item->insertNodesTree(node);
  return item;
}

ItemController* ItemControllersManager::createArtCursorItemController(const char16_t* texture, float size) {
  return insertWithController(createArtCursorItem(texture, size), nullptr);
}

ItemController* ItemControllersManager::createPhantomController(float width, float depth) {
  // Counted from the start, so a failed createPhantom frees the item on return; on success
  // insertWithController takes its own reference before this one ends.
  Pointer<PhantomItem> item(new PhantomItem());
  if (!item->createPhantom(width, depth)) return nullptr;
  return insertWithController(item.get(), new PhantomController(item.get()));
}

// ---- The controller list ----

bool ItemControllersManager::removeItemWithController(ItemController* controller, bool keepGeometry) {
  if (controller == nullptr) {
    crvLogOutput(u"controller");
    return false;
  }
  if (m_controllers.empty()) return false;
  // The list may hold the last reference. This one keeps the controller alive while its item is
  // read and its entry removed, and may destroy it on return.
  Pointer<ItemController> held(controller);
  if (SceneManager* scene = SceneManager::instance()) scene->removeItem(controller->getItem(), keepGeometry);
  // Removes by equality, so an unlisted controller leaves the list as it was and the call still
  // returns true.
  m_controllers.remove(held);
  return true;
}

void ItemControllersManager::removeItemControllerOnly(ItemController* controller) {
  if (controller == nullptr) {
    crvLogOutput(u"controller");
    return;
  }
  if (m_controllers.empty()) return;
  Pointer<ItemController> held(controller);
  m_controllers.remove(held);
}

ItemController* ItemControllersManager::getControllerByName(const char16_t* name) const {
  if (name == nullptr) return nullptr;
  const std::u16string wanted(name);
  for (const Pointer<ItemController>& controller : m_controllers) {
    // Unnamed controllers are skipped before the comparison, since comparing a string with a null
    // pointer is undefined. With duplicate names the earliest listed one wins.
    if (controller->getName() != nullptr && wanted == controller->getName()) return controller.get();
  }
  return nullptr;
}

ItemController* ItemControllersManager::findControllerOfGeometry(const GeometryNode* geometry) const {
  if (geometry == nullptr) return nullptr;
  for (const Pointer<ItemController>& controller : m_controllers) {
    Item* item = controller->getItem();
    if (item == nullptr || item->roots().empty()) continue;
    // Only the first root is searched, so geometry under an item's second root is not matched to
    // its controller.
    if (SubtreeHolds(item->roots().front().get(), geometry)) return controller.get();
  }
  return nullptr;
}

Pointer<ItemController> ItemControllersManager::pickController(SceneManager* scene, const crvVec3& origin,
                                                               const crvVec3& direction) const {
  if (scene == nullptr) return nullptr;
  GeometryNode* hit = nullptr;
  if (!scene->intersectGeometry(&hit, nullptr, origin, direction)) return nullptr;
  // A hit on geometry that no listed controller owns gives a null result, just like a miss.
  return Pointer<ItemController>(findControllerOfGeometry(hit));
}

void ItemControllersManager::updateControllersInView(float time, const crvMat34& camera) {
  // A controller's effects may remove controllers: walk a copy of the list.
  const std::vector<Pointer<ItemController>> snapshot(m_controllers.begin(), m_controllers.end());
  for (const Pointer<ItemController>& controller : snapshot) {
    Item* item = controller->getItem();
    if (item == nullptr) continue;
    // The dot product is the item's distance along the camera's z axis. With the camera at the
    // origin and z = (0, 0, 1), an item at z 5 is updated, while one at 0 or -5 is not. A skipped
    // controller starts no queued effects in this call; they wait for a later update.
    if (camera.z.dot(item->getTransform().translation - camera.translation) > 0.0f) controller->update(time);
  }
}

void ItemControllersManager::disposeAll() {
  // Disposal comes before clearing, while the list's references still keep the controllers alive.
  for (const Pointer<ItemController>& controller : m_controllers) controller->dispose();
  m_controllers.clear();
}

}  // namespace crv
