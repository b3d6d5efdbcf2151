// The facade's items, controllers, nodes, sky, map border and effects: each through crvMain, the
// lookups and factories through the scene manager.
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/crvWireframeFactory.h"
#include "engine/Main/crvMain.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/SceneManager.h"

using crv::facade::EngineFor;
using crv::facade::EnginePointer;

// Passes item, controller, node, sky, border and effect requests to the running engine, or to the
// scene manager where a lookup or factory lives there. Most calls hand EngineFor the text of the
// call and stop on null, so creators answer null and the other calls do nothing or give a neutral
// value. No state is kept here, and arguments are forwarded without checks of their own. Callers
// must therefore test every created pointer, and make these calls only once the engine is up.
crv::Item* corvidEngCreateItem(const char16_t* name) {
  crvMain* engine = EngineFor(u"createItem(pName)");
  return engine != nullptr ? engine->createItem(name) : nullptr;
}

void corvidEngModifyItem(crv::Item* item, const char16_t* name) {
  if (crvMain* engine = EngineFor(u"modifyItem((Item*)pItem, pName)")) engine->modifyItem(item, name);
}

crv::ItemController* corvidEngCreateCubeItemController(float dX, float dY, float dZ, uint32_t colour) {
  crvMain* engine = EngineFor(u"createCubeItemController( dX, dY, dZ, color)");
  return engine != nullptr ? engine->createCubeItemController(dX, dY, dZ, colour) : nullptr;
}

// Takes the same sizes and colour as the cube version plus a model name, which is forwarded
// unchecked, so a null name reaches the engine as null.
crv::ItemController* corvidEngCreateDummyItemController(float dX, float dY, float dZ, uint32_t colour,
                                                        const char16_t* model) {
  crvMain* engine = EngineFor(u"createDummyItemController( dX, dY, dZ, color,pModelName)");
  return engine != nullptr ? engine->createDummyItemController(dX, dY, dZ, colour, model) : nullptr;
}

crv::ItemController* corvidEngCreateArtCursorItemController(const char16_t* texture, float size) {
  crvMain* engine = EngineFor(u"createArtCursorItemController( strTexture, fSize )");
  return engine != nullptr ? engine->createArtCursorItemController(texture, size) : nullptr;
}

crv::ItemController* corvidEngCreatePhantom(float width, float depth) {
  crvMain* engine = EngineFor(u"createPhantom( fWidth, fDepth )");
  return engine != nullptr ? engine->createPhantom(width, depth) : nullptr;
}

crv::ItemController* corvidEngCreateControlPoint(float radius) {
  crvMain* engine = EngineFor(u"createControlPoint( fRadius )");
  return engine != nullptr ? engine->createControlPoint(radius) : nullptr;
}

// The parameters are passed by pointer and are neither tested nor copied here, so they must stay
// valid at least until the call returns.
crv::ItemController* corvidEngCreateStrategicArrowController(const crv::StrategicArrowParams* params) {
  crvMain* engine = EngineFor(u"createStrategicArrowController( pParams )");
  return engine != nullptr ? engine->createStrategicArrowController(params) : nullptr;
}

crv::ItemController* corvidEngCreateGameBorderController(const std::vector<crvCubicSegment>& splines,
                                                         const char16_t* texture, float width, float textureLength) {
  crvMain* engine = EngineFor(u"createGameBorderController( vSplines, szTexture, fWidth, fTexLength )");
  return engine != nullptr ? engine->createGameBorderController(splines, texture, width, textureLength) : nullptr;
}

bool corvidEngRemoveWithItemController(crv::ItemController* controller, bool keepGeometry) {
  crvMain* engine = EngineFor(u"removeWithItemController((ItemController*)pItCntr, keepGeometry)");
  // The null test comes first and short-circuits, so the engine is never called through null.
  // False can mean no engine as well as the engine's own refusal.
  return engine != nullptr && engine->removeWithItemController(controller, keepGeometry);
}

void corvidEngRemoveItem(crv::Item* item) {
  if (crvMain* engine = EngineFor(u"removeItem( (Item*)pItem )")) engine->removeItem(item);
}

crv::ItemController* corvidEngGetItemControllerByName(const char16_t* name) {
  // The scene manager is reached through its own instance; no engine text without one.
  crv::SceneManager* scene = crv::SceneManager::instance();
  // Null means either that there is no scene manager or that the lookup itself gave null; the
  // caller cannot tell the two apart.
  return scene != nullptr ? scene->getItemControllerByName(name) : nullptr;
}

void corvidEngInsertGlobalGeometryNode(crv::GeometryNode* node) {
  if (crvMain* engine = EngineFor(u"insertGlobalGeometryNode(pGeomNode)")) engine->insertGlobalGeometryNode(node);
}

void corvidEngRemoveGlobalGeometryNode(crv::GeometryNode* node) {
  if (crvMain* engine = EngineFor(u"removeGlobalGeometryNode(pGeomNode)")) engine->removeGlobalGeometryNode(node);
}

int32_t corvidEngSetMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize) {
  // Uses the plain pointer and no call text, so without an engine the parameters are dropped
  // quietly. The 0 below is returned either way and does not show that they were applied.
  if (crvMain* engine = EnginePointer()) engine->setMainQTParams(min, max, cellSize);
  return 0;
}

crv::Node1* corvidEngCreateCircleNode(float radius, uint32_t colour) {
  crvMain* engine = EngineFor(u"createCircleNode(radius, color)");
  return engine != nullptr ? engine->createCircleNode(radius, colour) : nullptr;
}

crv::Node1* corvidEngCreateBoxNode(float dX, float dY, float dZ, uint32_t colour) {
  crvMain* engine = EngineFor(u"createBoxNode( dX, dY, dZ, color)");
  return engine != nullptr ? engine->createBoxNode(dX, dY, dZ, colour) : nullptr;
}

crv::crvSelectionNode* corvidEngCreateSelectionNode(float radius, uint32_t colour) {
  crvMain* engine = EngineFor(u"createSelectionNode( fRadius, dwColor )");
  return engine != nullptr ? engine->createSelectionNode(radius, colour) : nullptr;
}

crv::Item* corvidEngCreateCursorItem(int32_t brushSize, crv::Texture* texture, int32_t bitmapSize) {
  crvMain* engine = EngineFor(u"createCursorItem( iBrushSize, texDX9, iBitmapSize )");
  return engine != nullptr ? engine->createCursorItem(brushSize, texture, bitmapSize) : nullptr;
}

crv::crvWireframe* corvidEngCreateWireframe() {
  // The engine pointer serves only as a gate here, since the work is done by the scene manager's
  // factory. The scene manager is a separate pointer and needs its own test before it is used.
  if (EngineFor(u"createWireframe()") == nullptr) return nullptr;
  crv::SceneManager* scene = crv::SceneManager::instance();
  if (scene == nullptr) return nullptr;
  return scene->getWireframeFactory()->createWireframe();
}

crv::crvWireFactory* corvidEngGetWireFactory() {
  if (EngineFor(u"getWireFactory()") == nullptr) return nullptr;
  crv::SceneManager* scene = crv::SceneManager::instance();
  // This is the address of an object reached through the scene manager, not a new one, so the
  // caller must not delete it.
  return scene != nullptr ? &scene->wireFactory() : nullptr;
}

crv::crvBillboardFactory* corvidEngGetBillboardFactory() {
  if (EngineFor(u"getBillboardFactory()") == nullptr) return nullptr;
  crv::SceneManager* scene = crv::SceneManager::instance();
  // Follows the same rule as the wire factory: engine first, then scene manager, and the address
  // returned is not the caller's to free.
  return scene != nullptr ? &scene->billboardFactory() : nullptr;
}

void corvidEngCreateSkyBox(const crvVec3& position, float radius, const char16_t* texture, int32_t segments) {
  if (crvMain* engine = EngineFor(u"createSkyBox(pPos, radius, pTextureName, segmentsCount)")) {
    engine->createSkyBox(position, radius, texture, segments);
  }
}

float corvidEngGetSkyBoxRadius() {
  const crvMain* engine = EngineFor(u"getSkyBoxRadius()");
  // 0.0 stands in for a missing engine, so a caller that divides by the radius has to check for it
  // first.
  return engine != nullptr ? engine->getSkyBoxRadius() : 0.0f;
}

const crvVec3* corvidEngGetSkyBoxPosition() {
  const crvMain* engine = EngineFor(u"getSkyBoxPosition()");
  // Unlike the radius, a missing engine is plain to see here, as null; test the pointer before
  // reading the position through it.
  return engine != nullptr ? engine->getSkyBoxPosition() : nullptr;
}

// The four bounds are whole numbers given as minimum then maximum, X before Z. They are neither
// ordered nor range-checked here, so a swapped pair goes to the engine as it is.
void corvidEngConstructMapBorder(float width, float mapHeight, float visibilityDistance, int32_t minX, int32_t maxX,
                                 int32_t minZ, int32_t maxZ, const char16_t* texture) {
  if (crvMain* engine =
          EngineFor(u"constructMapBorder( width, mapHieght, vizDist, minX, maxX, minZ, maxZ, texName)")) {
    engine->constructMapBorder(width, mapHeight, visibilityDistance, minX, maxX, minZ, maxZ, texture);
  }
}

// The position is a reference and must exist, while the transformation is a pointer handed on
// untested, null included.
void corvidEngPlayGlobalEffect(int32_t effectId, const crvVec3& position, const crvMat34* transformation) {
  if (crvMain* engine = EngineFor(u"playGlobalEffect(ID,position,pTransform)")) {
    engine->playGlobalEffect(effectId, position, transformation);
  }
}

// Takes a plain function pointer, so a lambda with captures cannot be passed and the callback must
// find its own context.
void corvidEngSetEffectCallback(void (*callback)(const crv::AppEffectRecord& record)) {
  // The test is on the effects factory alone, not on the engine. A callback given before the
  // factory exists is lost, so it has to be set again once there is one. A null callback is passed
  // on like any other value.
  if (crvMain::pEffFactory != nullptr) crvMain::pEffFactory->setAppEffectCallback(callback);
}

float corvidEngGetIntegralDistanceDelta(crv::ItemController* controller) {
  // The check is on the argument, so this call needs no running engine. A null controller is
  // reported under the name c.
  if (controller == nullptr) {
    crv::facade::ReportMissing(u"c", u"getIntegralDistanceDelta()");
    return 0.0f;
  }
  // The nodes keep no travelled distance yet.
  return 0.0f;
}
