// The facade's terrain extras, picking, the ground mesh and the entries the engine never
// implemented.
#include "engine/Core/LogOutput.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Physics/TerrainHeightsCopy.h"
#include "engine/Scene/SceneManager.h"

using crv::facade::EngineFor;

float corvidEngGetBattlePointMapHeight_Ext(float x, float z) { return crv::BattleTerrainHeights::heightExt(x, z); }

float corvidEngGetPointMapHeight_Ext_NoWaterOffset(float x, float z) {
  crvMain* engine = EngineFor(u"getPointMapHeight_Ext_NoWaterOffset(x, z)");
  return engine != nullptr ? engine->getPointMapHeight_Ext_NoWaterOffset(x, z) : 0.0f;
}

void corvidEngGetMapDimensions_Ext(float& x, float& z) {
  if (crvMain* engine = EngineFor(u"getMapDimensions_Ext( x, z )")) engine->getMapDimensions_Ext(&x, &z);
}

void corvidEngGetPickedItems(int32_t x, int32_t y, std::vector<crv::Item*>& result) {
  if (crvMain::pSceneManager == nullptr || crv::facade::EnginePointer() == nullptr) {
    crv::facade::ReportMissing(u"SceneManager::pSceneManager", u"getPickedItems(x,y,result)");
    return;
  }
  // The facade answers only the items under this point; the scene manager appends them.
  result.clear();
  crvMain::pSceneManager->getPickedItems(x, y, result);
}

bool corvidEngGetPickRay(int32_t x, int32_t y, crvVec3& start, crvVec3& direction) {
  crvMain* engine = EngineFor(u"getPickRay( x, y, vStart, vDir )");
  return engine != nullptr && engine->getPickRay(x, y, &start, &direction);
}

float corvidEngGetWaterDistance(float x, float z) {
  crvMain* engine = EngineFor(u"getWaterDistance( x, z )");
  return engine != nullptr ? engine->getWaterDistance(x, z) : 0.0f;
}

bool corvidEngBuildGroundQuadMesh(const float (&/*quad*/)[8], float** /*vertices*/, int32_t* /*vertexCount*/,
                                  int32_t** /*indices*/, int32_t* /*triangleCount*/, bool /*followTerrain*/) {
  // Neither the terrain mesher nor the landscape's clipping is built yet: every quad clips to
  // fewer than three vertices, so no mesh and no output is written.
  return false;
}

bool corvidEngInsertNodeFile(const char16_t* /*name*/) {
  crvLogOutput(u"\"corvidEngInsertNodeFile\" && 0");
  return false;
}

crv::ItemController* corvidEngGetNearestItemController(float /*x*/, float /*z*/) {
  crvLogOutput(u"\"corvidEngGetNearestItemController\" && 0");
  return nullptr;
}

void corvidEngInsertNodeToScene(crv::Node1* /*node*/) { crvLogOutput(u"\"corvidEngInsertNodeToScene\" && 0"); }

void corvidEngSetHeightMap(const char16_t* /*name*/) { crvLogOutput(u"\"corvidEngSetHeightMap\" && 0"); }
