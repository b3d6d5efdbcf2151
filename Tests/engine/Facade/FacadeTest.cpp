// The engine facade: every call before the engine exists reports its text and answers its
// neutral value; with an engine the calls reach the engine main object and its services.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Core/Timer.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Landscape/crvWireframeFactory.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Math/crvCubicSegment.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/SceneManager.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Text/kvString.h"

namespace {

// The assertion text of a call made without an engine.
std::u16string NoEngine(const char16_t* call) {
  // The result is compared letter for letter with the logged line, so spelling and doubled quotes
  // belong to it. For getMode() it gives enginePtr&&"NULL poiner for ""getMode()"" ", with a blank
  // before the last quote.
  return std::u16string(u"enginePtr&&\"NULL poiner for \"\"") + call + u"\"\" \"";
}

// Fixture for calls with and without an engine. A test begins with no main object; one that needs
// a running engine calls Start itself, and one that needs only the main object calls
// corvidEngCreateMain.
class FacadeTest : public testing::Test {
 protected:
  // The reset shuts down an engine that is still there and clears the log output's four callbacks.
  // The tests make their log capture in the body, after this has run.
  void SetUp() override { test::ResetEngineFacade(); }
  // Runs after the test body's locals are gone, so handlers, captures and controlled items are
  // destroyed while the engine they were used with may still exist.
  void TearDown() override { test::ResetEngineFacade(); }

  // A fatal gtest assertion leaves only the function it stands in, so a failed start is recorded
  // here and the calling test goes on. The size 640 by 480 is what later checks read back from the
  // screen rectangle and the back buffer.
  static void Start() { ASSERT_TRUE(test::StartEngineFacade(640, 480)); }
};

// Each row of the table holds one facade call and the line it must log. The loop at the end runs
// the rows in order against a process without an engine and compares both the answer and the log.
TEST_F(FacadeTest, EveryCallBeforeTheEngineExistsReportsItsTextAndAnswersItsNeutralValue) {
  test::EngineLogCapture log;
  // One row of the table. Entries that return nothing join it by answering true after the call, so
  // for them the log text and the still missing engine are what is checked.
  struct Case {
    std::function<bool()> call;  // true when the answer is the neutral one
    std::u16string text;         // empty: the call reports nothing
  };
  // The sevens tell two refusals apart: corvidEngGetPointMapNormal must overwrite them with a
  // default vector, while corvidEngGetSunLightDir must leave them as they are. Starting from a
  // default vector, both would look the same.
  const crvVec3 marked{7.0f, 7.0f, 7.0f};
  crvVec3 vector = marked;
  crvMat34 matrix;
  // The two map size calls must leave their outputs alone without an engine, so x and z start at
  // different values that are not zero, and the rows expect 3 and 4 afterwards.
  float x = 3.0f;
  float z = 4.0f;
  // Passed to calls that would fill it in. It starts equal to origin, and comparing the two
  // afterwards shows whether a refused call wrote to any of the four edges.
  corvidEngRect rect{1, 2, 3, 4};
  const corvidEngRect origin{1, 2, 3, 4};
  std::vector<std::u16string> files;
  const corvidEngFontParams font{};
  crv::DisplaySettings display;
  // Marks the settings so that corvidEngGetDisplaySettings can be seen to leave them untouched: a
  // refused call must still show a width of 9.
  display.width = 9;
  // Compares the four edges one by one; every edge has a different value in origin, so a swapped
  // or cleared edge shows.
  const auto same = [](const corvidEngRect& a, const corvidEngRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // The lambdas run later, in table order, and share the locals above by reference, so a row that
  // checks the vector first sets it back to the marked value. Rows that set a flag or the physics
  // mode come before or within the ones that read it: the neutral answer then shows that nothing
  // was kept without an engine.
  const Case cases[] = {
      // Life cycle, flags, events and logging.
      {[] { return !corvidEngInit(crvEngineInitParams()); }, u"\"corvidEngInit\" && enginePtr"},
      {[] { corvidEngCleanUpScene(); return true; }, NoEngine(u"cleanUpScene()")},
      {[] { corvidEngCleanUpScene2(); return true; }, NoEngine(u"cleanUpScene()")},
      {[] { return corvidEngGetMain() == nullptr; }, u""},
      {[] { return !corvidEngIsCreated(); }, u""},
      {[] { return corvidEngGetMainObjectField() == 0; }, NoEngine(u"getMode()")},
      {[] { corvidEngSave(); return true; }, NoEngine(u"save()")},
      {[] { corvidEngLoad(); return true; }, NoEngine(u"load()")},
      {[] { corvidEngInvokeEvent(4, 0, nullptr); return true; },
       NoEngine(u"invokeEvent(cur_event, sub_command, pUserData)")},
      {[] { return corvidEngCreateCorvidClass(1) == nullptr; }, NoEngine(u"createCorvidClass(class_type)")},
      {[] { corvidEngSetNewCameraHandler(nullptr); return true; }, NoEngine(u"setNewCameraHandler(pCamHandl)")},
      {[] { corvidEngSetEngineFlag1(true); return true; }, u""},
      {[] { corvidEngSetEngineFlag2(true); return true; }, u""},
      {[] { corvidEngSetFlag(64, true); return true; }, u""},
      {[] { return !corvidEngTestFlag(~0u); }, u""},
      {[] { return !corvidEngIsDebugFlag(); }, u""},
      {[] { void* out = &out; return !corvidEngGetMemoryReporter(&out) && out == &out; }, u""},
      // Display and rendering.
      {[] { return corvidEngApplyRenderSettings(GraphicsSettings()) == 0; }, u""},
      {[] { corvidEngToggleFullScreen(); return true; }, u""},
      {[&] { corvidEngChangeDisplayMode(display); return true; }, u""},
      {[&] { corvidEngGetDisplaySettings(display); return display.width == 9; }, u""},
      {[] { corvidEngSetGamma(0.5f); return true; }, u""},
      {[] { corvidEngSetAnisotropy(4); return true; }, u""},
      {[] { return corvidEngGetMaxAnisotropy() == 1; }, u""},
      {[&] { corvidEngGetScreenRect(rect); return same(rect, origin); }, u""},
      {[] { corvidEngEnableSceneRender(false); return true; }, NoEngine(u"enableSceneRender( bEnable )")},
      {[] { corvidEngSetScreenshotsFormat(1); return true; }, NoEngine(u"setScreenshotsFormat(format)")},
      {[] { corvidEngSetClearColor(0xFF000000u); return true; },
       u"Renderer::pRenderer&&\"NULL poiner for \"\"setClearColor(color)\"\" \""},
      // The device framework and the renderer's device.
      {[] { return corvidEngResetDevice() == 0; }, u""},
      {[] { return !corvidEngIsDeviceWindowActive(); }, u""},
      {[] { return corvidEngGetBackBufferDesc()->width == 0; }, u""},
      {[] { std::vector<crv::DisplayMode> modes(2); return corvidEngEnumDisplayModes(640, 480, modes) == 0 && modes.empty(); },
       u""},
      {[] { return !corvidEngIsFeatureSupported(); }, u""},
      {[] { return corvidEngGetD3DDevice() == nullptr; }, u""},
      {[] { return corvidEngGetDeviceSurface() == nullptr; }, u""},
      {[] { return corvidEngRenderFrameNow(1) == 0; }, u""},
      {[] { corvidEngPrintResourceStats(); return true; }, u""},
      {[] { corvidEngClearRenderLists(); return true; }, u""},
      {[] { return corvidEngSaveScreen(u"shot", 1) == 0; },
       u"Renderer::pRenderer&&\"NULL poiner for \"\"saveScreen(fname,format)\"\" \""},
      {[] { return corvidEngSaveScreenIn("/tmp", u"shot", 1) == 0; },
       u"Renderer::pRenderer&&\"NULL poiner for \"\"saveScreen(fname,format)\"\" \""},
      {[] { return corvidEngRenderBuffer(nullptr, nullptr, 0, 0) == 0; },
       u"Renderer::pRenderer&&\"NULL poiner for \"\"renderBuffer(pVertList,pColorList,type,vert_num)\"\" \""},
      {[] { return corvidEngHideCursor() == 0; }, u"Renderer::pRenderer&&\"NULL poiner for \"\"hideCursor()\"\" \""},
      {[] { return corvidEngShowCursor() == 0; }, u"Renderer::pRenderer&&\"NULL poiner for \"\"showCursor()\"\" \""},
      {[] { corvidEngClearAllCursorsImages(); return true; }, NoEngine(u"clearAllCursorsImages()")},
      // Textures, fonts, text and sprites.
      {[] { return corvidEngConstructTexture(-1, 8, 8, nullptr, 0, 0) == -1; },
       NoEngine(u"constructTexture(&mInitParams)")},
      {[] { return corvidEngConstructTexture2(crv::UpdatableTextureParams()) == -1; },
       NoEngine(u"constructTexture(mInitParams)")},
      {[] { corvidEngRemoveConstructedTexture(3); return true; }, NoEngine(u"removeConstructedTexture( Texture_ID)")},
      {[] { corvidEngDivideTextures(2); return true; }, NoEngine(u"divideTextures(ScaleK)")},
      {[&] { return corvidEngGetRenderFontID(font) == -1; }, NoEngine(u"getRenderFontID(fontParams)")},
      {[&] { corvidEngGetRenderFontTextRect(rect, 1, u"abc"); return same(rect, origin); },
       NoEngine(u"getRenderFontTextRect(rect,fntID,text)")},
      {[] { corvidEngDrawText(1, u"a", 0, 0, 0); return true; }, NoEngine(u"drawText(fntID,text,xpos,ypos,color)")},
      {[&] { corvidEngDrawText2(1, u"a", origin, 0, 0); return true; },
       NoEngine(u"drawText(fntID,text,pos,color,flags)")},
      {[&] { corvidEngDrawSprite(1, origin, 0.0f, origin, 0, 0); return true; },
       NoEngine(u"drawSprite(texID,dst_rect,angle,src_rect,color,sbt_type )")},
      {[&] { corvidEngDrawSprite2(1, origin, 0.0f, origin, 0, 0); return true; },
       NoEngine(u"drawSprite(texID,pDst,angle,pSrc,color,sb )")},
      {[] { corvidEngDrawSprite3D(1, corvidEngPoint3{0, 0, 0}, 1.0f, 1.0f, 0, 0); return true; },
       NoEngine(u"drawSprite3D(texID,pos,pDst,angle,pSrc,color,sb )")},
      // Scene, terrain and camera.
      {[] { return !corvidEngInsertItemFromFile(u"a.lua"); }, NoEngine(u"insertItemFromFile(pName)")},
      {[] { return corvidEngCreateItemController(u"tank") == nullptr; }, NoEngine(u"createItemController(pName)")},
      {[] { corvidEngRemoveItemControllerOnly(nullptr); return true; },
       NoEngine(u"removeItemControllerOnly((ItemController*)pItCntr)")},
      {[] { corvidEngSetHeightMapFile(u"h.raw", 1, 1); return true; },
       NoEngine(u"setHeightMap(pMapFileName, x_size, z_size)")},
      {[] { corvidEngSetHeightMap_Ext(u"h.raw", 1, 1); return true; },
       NoEngine(u"setHeightMap_Ext(pMapFileName, x_size, z_size)")},
      {[] { return corvidEngGetPointMapHeight(1, 1) == 0.0f; }, NoEngine(u"getPointMapHeight(x, z)")},
      {[] { return corvidEngGetPointMapHeight_Ext(1, 1) == 0.0f; }, u""},
      {[&] { vector = marked; return &corvidEngGetPointMapNormal(vector, 1, 1) == &vector && vector == crvVec3{}; },
       NoEngine(u"getPointMapNormal(x, z)")},
      {[&] { vector = marked; corvidEngGetHMapPickedLocation(vector, 1, 1); return vector == crvVec3{}; },
       NoEngine(u"getHMapPickedLocation(X,Y)")},
      {[&] { vector = marked; corvidEngGetHMapPickedLocation_Ext(vector, 1, 1); return vector == crvVec3{}; },
       NoEngine(u"getHMapPickedLocation_Ext(X,Y)")},
      {[&] { corvidEngGetMapDimensions(x, z); return x == 3.0f && z == 4.0f; }, NoEngine(u"getMapDimensions( x, z )")},
      {[] { corvidEngMoveCamera(1, 1); return true; }, NoEngine(u"moveCamera(dx,dz)")},
      {[] { corvidEngMoveCamera2(1, 1, 1); return true; }, NoEngine(u"moveCamera(dx,dy,dz)")},
      {[] { corvidEngClimbCamera(1); return true; }, NoEngine(u"climbCamera(dz)")},
      // Culling.
      {[] { corvidEngSetWindParams(false, 0.0f); return true; }, NoEngine(u"setDistanceBlendParams(bEnable, fMinHeight)")},
      {[] { corvidEngRefreshStaticShadows(); return true; }, NoEngine(u"refreshStaticShadows()")},
      {[] { corvidEngRotatePitchRollCamera(1, 1); return true; }, NoEngine(u"rotatePitchRollCamera(d_pitch, d_roll)")},
      {[] { corvidEngRotateAtEyeCamera(1, 1); return true; }, NoEngine(u"rotateAtEyeCamera( d_Up, d_Right)")},
      {[&] { return corvidEngGetCameraTransformation(matrix) == nullptr; }, NoEngine(u"getCameraTransformation(Out)")},
      {[&] { corvidEngSetCameraTransformation(matrix); return true; }, NoEngine(u"setCameraTransformation(pIn)")},
      {[] { corvidEngActivateShadows(true, 1024); return true; }, NoEngine(u"activateShadows(enable, tex_side)")},
      {[] { corvidEngSetShadersQuality(1); return true; }, NoEngine(u"setShadersQuality(lodN)")},
      {[] { corvidEngSetModelsLodsDistScale(1); return true; }, NoEngine(u"setModelsLodsDistScale(Sc)")},
      {[] { corvidEngSetFogParams(1, 2); return true; }, NoEngine(u"setFogParams(start, end)")},
      // Textures from files, shaders, vertices and cursors.
      {[&] { return !corvidEngCopyRectToTextureFromFile(nullptr, u"a.dds", &origin, nullptr); },
       NoEngine(u"copyRectToTextureFromFile((crv::Texture*)pDest,pSourName,pRectDest,pRectSour)")},
      {[] { return corvidEngCreateTextureFromFile(u"a.dds", 0) == nullptr; },
       NoEngine(u"createTextureFromFile(pName,texType)")},
      {[] { return corvidEngGetShaderByName(u"s") == nullptr; }, NoEngine(u"getShaderByName(pName)")},
      {[] { return corvidEngLoadShaderFromFile(u"s.fx") == nullptr; }, NoEngine(u"loadShaderFromFile(pName)")},
      {[] { return corvidEngGetShaderParametersSetByName(u"p") == nullptr; },
       NoEngine(u"getShaderParametersSetByName(pName)")},
      {[] { return corvidEngGetVerticesByName(u"v") == nullptr; }, NoEngine(u"getVerticesByName(pName)")},
      {[] { return corvidEngAddRenderCursorImage(u"c.tga", nullptr) == 0; },
       NoEngine(u"addRenderCursorImage( szImageName, pProperties )")},
      {[] { return !corvidEngSetRenderCurrentCursor(1); }, NoEngine(u"setRenderCurrentCursor(imageN)")},
      // Items, controllers, nodes, sky, border and effects.
      {[] { return corvidEngCreateItem(u"tank") == nullptr; }, NoEngine(u"createItem(pName)")},
      {[] { corvidEngModifyItem(nullptr, u"tank"); return true; }, NoEngine(u"modifyItem((Item*)pItem, pName)")},
      {[] { return corvidEngCreateCubeItemController(1, 1, 1, 0) == nullptr; },
       NoEngine(u"createCubeItemController( dX, dY, dZ, color)")},
      {[] { return corvidEngCreateDummyItemController(1, 1, 1, 0, u"m") == nullptr; },
       NoEngine(u"createDummyItemController( dX, dY, dZ, color,pModelName)")},
      {[] { return corvidEngCreateArtCursorItemController(u"t", 1) == nullptr; },
       NoEngine(u"createArtCursorItemController( strTexture, fSize )")},
      {[] { return corvidEngCreatePhantom(1, 1) == nullptr; }, NoEngine(u"createPhantom( fWidth, fDepth )")},
      {[] { return corvidEngCreateControlPoint(1) == nullptr; }, NoEngine(u"createControlPoint( fRadius )")},
      {[] { return corvidEngCreateStrategicArrowController(nullptr) == nullptr; },
       NoEngine(u"createStrategicArrowController( pParams )")},
      {[] { return corvidEngCreateGameBorderController({}, u"t", 1, 1) == nullptr; },
       NoEngine(u"createGameBorderController( vSplines, szTexture, fWidth, fTexLength )")},
      {[] { return !corvidEngRemoveWithItemController(nullptr, true); },
       NoEngine(u"removeWithItemController((ItemController*)pItCntr, keepGeometry)")},
      {[] { corvidEngRemoveItem(nullptr); return true; }, NoEngine(u"removeItem( (Item*)pItem )")},
      {[] { return corvidEngGetItemControllerByName(u"a") == nullptr; }, u""},
      {[] { corvidEngInsertGlobalGeometryNode(nullptr); return true; }, NoEngine(u"insertGlobalGeometryNode(pGeomNode)")},
      {[] { corvidEngRemoveGlobalGeometryNode(nullptr); return true; }, NoEngine(u"removeGlobalGeometryNode(pGeomNode)")},
      {[] { return corvidEngSetMainQTParams({}, {}, 1) == 0; }, u""},
      {[] { return corvidEngCreateCircleNode(1, 0) == nullptr; }, NoEngine(u"createCircleNode(radius, color)")},
      {[] { return corvidEngCreateBoxNode(1, 1, 1, 0) == nullptr; }, NoEngine(u"createBoxNode( dX, dY, dZ, color)")},
      {[] { return corvidEngCreateSelectionNode(1, 0) == nullptr; }, NoEngine(u"createSelectionNode( fRadius, dwColor )")},
      {[] { return corvidEngCreateCursorItem(1, nullptr, 1) == nullptr; },
       NoEngine(u"createCursorItem( iBrushSize, texDX9, iBitmapSize )")},
      {[] { return corvidEngCreateWireframe() == nullptr; }, NoEngine(u"createWireframe()")},
      {[] { return corvidEngGetWireFactory() == nullptr; }, NoEngine(u"getWireFactory()")},
      {[] { return corvidEngGetBillboardFactory() == nullptr; }, NoEngine(u"getBillboardFactory()")},
      {[] { corvidEngCreateSkyBox({}, 1, u"sky", 8); return true; },
       NoEngine(u"createSkyBox(pPos, radius, pTextureName, segmentsCount)")},
      {[] { return corvidEngGetSkyBoxRadius() == 0.0f; }, NoEngine(u"getSkyBoxRadius()")},
      {[] { return corvidEngGetSkyBoxPosition() == nullptr; }, NoEngine(u"getSkyBoxPosition()")},
      {[] { corvidEngConstructMapBorder(1, 1, 1, 0, 1, 0, 1, u"b"); return true; },
       NoEngine(u"constructMapBorder( width, mapHieght, vizDist, minX, maxX, minZ, maxZ, texName)")},
      {[] { corvidEngPlayGlobalEffect(1, {}, nullptr); return true; }, NoEngine(u"playGlobalEffect(ID,position,pTransform)")},
      {[] { corvidEngSetEffectCallback(nullptr); return true; }, u""},
      {[] { return corvidEngGetIntegralDistanceDelta(nullptr) == 0.0f; },
       u"c&&\"NULL poiner for \"\"getIntegralDistanceDelta()\"\" \""},
      // Water, camera extras, sun, clouds, shadows and fog.
      {[] { return !corvidEngSetWater(u"w", nullptr, 1, 0, nullptr, 0); },
       NoEngine(u"setWater(_shaderName,pShaderPar,_height,_color,_speed, noHazeAlpha)")},
      {[] { corvidEngChangeWaterParams(1, 0, 1); return true; }, NoEngine(u"changeWaterParams(_height,_color,_VizDist)")},
      {[] { corvidEngChangeWaterSpeed(1, 1); return true; }, NoEngine(u"changeWaterSpeed(X, Z)")},
      {[] { corvidEngChangeWaterScale(1, 1); return true; }, NoEngine(u"changeWaterScale( first, second)")},
      {[] { return corvidEngGetWaterLevel() == 0.0f; }, NoEngine(u"getWaterLevel()")},
      {[&] { return corvidEngGetCameraLocalTransformation(matrix) == nullptr; },
       NoEngine(u"getCameraLocalTransformation(Out)")},
      {[] { corvidEngSetMainCameraParams(1, 1, 2); return true; }, NoEngine(u"setMainCameraParams( fov, minZ, maxZ)")},
      {[] { corvidEngSetModelsLodsDistShift(1); return true; }, NoEngine(u"setModelsLodsDistShift(Sh)")},
      {[] { corvidEngSetCloudsShadowMap(u"c", 1); return true; }, NoEngine(u"setCloudsShadowMap( filename, visDis)")},
      {[] { corvidEngSetCloudsSpeed(1, 1); return true; }, NoEngine(u"setCloudsSpeed( X, Z)")},
      {[] { corvidEngSetMaxCloudsVisibility(1); return true; }, NoEngine(u"setMaxCloudsVisibility( Dist)")},
      {[] { corvidEngSetSunLightDir({}); return true; }, NoEngine(u"setSunLightDir( pDir)")},
      {[&] { vector = marked; corvidEngGetSunLightDir(vector); return vector == marked; },
       NoEngine(u"getSunLightDir( pDir)")},
      {[] { return corvidEngSetSunLightDiffuse({}) == nullptr; }, NoEngine(u"setSunLightDiffuse( pRGB)")},
      {[] { return corvidEngSetSunLightAmbient({}) == nullptr; }, NoEngine(u"setSunLightAmbient( pRGB)")},
      {[] { corvidEngSetShadowLightAmbient({}); return true; }, NoEngine(u"setShadowLightAmbient( pRGB)")},
      {[] { corvidEngSetShadowDarkMin(1); return true; }, NoEngine(u"setShadowDarkMin( k)")},
      {[] { corvidEngSetShadowsOffset(1); return true; }, NoEngine(u"setShadowsOffset(offsetK)")},
      {[] { corvidEngSetSceneDimensions({}, {}); return true; }, NoEngine(u"setSceneDimensions( pMin, pMax)")},
      {[] { corvidEngSetPseudoFogParams(1, 2); return true; }, NoEngine(u"setPseudoFogParams(start, end)")},
      {[] { corvidEngSetFogColor(1, 1, 1); return true; }, NoEngine(u"setFogColor(R, G, B)")},
      {[] { corvidEngSetSunUpdateParams(1, 2, 3, 4); return true; },
       NoEngine(u"setSunUpdateParams(minScale,maxScale, minSpeed, maxSpeed)")},
      // Terrain extras, picking, the ground mesh and the entries never implemented.
      {[] { return corvidEngGetPointMapHeight_Ext_NoWaterOffset(1, 1) == 0.0f; },
       NoEngine(u"getPointMapHeight_Ext_NoWaterOffset(x, z)")},
      {[&] { corvidEngGetMapDimensions_Ext(x, z); return x == 3.0f && z == 4.0f; },
       NoEngine(u"getMapDimensions_Ext( x, z )")},
      {[] { std::vector<crv::Item*> items(1); corvidEngGetPickedItems(1, 1, items); return items.size() == 1; },
       u"SceneManager::pSceneManager&&\"NULL poiner for \"\"getPickedItems(x,y,result)\"\" \""},
      {[&] { return !corvidEngGetPickRay(1, 1, vector, vector); }, NoEngine(u"getPickRay( x, y, vStart, vDir )")},
      {[] { return corvidEngGetWaterDistance(1, 1) == 0.0f; }, NoEngine(u"getWaterDistance( x, z )")},
      {[] {
         // Four corners as pairs of floats, going round a unit square: (0,0), (1,0), (1,1), (0,1).
         // The input is a proper quad, so the refusal is not owed to a degenerate shape.
         const float quad[8] = {0, 0, 1, 0, 1, 1, 0, 1};
         // Both outputs start at values that a mesh would replace. A null pointer and a count of 7
         // afterwards show that the refused call wrote to neither.
         float* vertices = nullptr;
         int32_t count = 7;
         // The two optional-looking pointers are null here, and the call must still answer false
         // without logging anything, as the row's empty text demands.
         return !corvidEngBuildGroundQuadMesh(quad, &vertices, &count, nullptr, nullptr, true) && vertices == nullptr &&
                count == 7;
       },
       u""},
      {[] { return !corvidEngInsertNodeFile(u"n"); }, u"\"corvidEngInsertNodeFile\" && 0"},
      {[] { return corvidEngGetNearestItemController(1, 1) == nullptr; }, u"\"corvidEngGetNearestItemController\" && 0"},
      {[] { corvidEngInsertNodeToScene(nullptr); return true; }, u"\"corvidEngInsertNodeToScene\" && 0"},
      {[] { corvidEngSetHeightMap(u"h"); return true; }, u"\"corvidEngSetHeightMap\" && 0"},
      // Physics.
      {[] { return corvidEngGetPhysicsManager() == nullptr; }, NoEngine(u"getPhysicsManager()")},
      {[] { return !corvidEngIsPhysicsForcedDisable(); }, NoEngine(u"getPhysicsManager()->isForcedDisable()")},
      {[] { corvidEngInsertToSimulation(nullptr, u"a.phx", true, true, true); return true; },
       u"crv::SceneManager::pSceneManager->pvt_getPhysicsManager()&&\"NULL poiner for \"\"insertToSimulation("
       u"(Item*)c->getControlledItem(), fname, iFlags , ( isKinematic ? PCG_Kinematic : PCG_Ragdoll ) )\"\" \""},
      {[] { corvidEngSetPhysicsEnabled(true); return true; }, u""},
      {[] { corvidEngSetPhysicsMode(16); return corvidEngGetPhysicsMode() == 0; }, u""},
      {[] { corvidEngRemoveFromSimulation(nullptr); return true; },
       u"crv::SceneManager::pSceneManager->pvt_getPhysicsManager()&&\"NULL poiner for \"\""
       u"removeFromSimulation((Item*)c->getControlledItem())\"\" \""},
      {[] { corvidEngEnableGravity(nullptr); return true; },
       u"crv::SceneManager::pSceneManager->pvt_getPhysicsManager()&&\"NULL poiner for \"\""
       u"enableGravity((Item*)c->getControlledItem())\"\" \""},
      {[] { return corvidEngApplyForce(nullptr, {}) == 0; },
       u"crv::SceneManager::pSceneManager->pvt_getPhysicsManager()&&\"NULL poiner for \"\""
       u"applyForce((Item*)c->getControlledItem(), vForce, crvVec3(0,1,1))\"\" \""},
      {[] { corvidEngRemovePhysicsItem({1.0f, 2.0f, 3.0f}, "fx/burst.lua"); return true; }, u""},
      {[] { corvidEngSetShowPhysics(true); return true; }, u""},
      // Scripts, files and input.
      {[] { corvidEngScriptEngineExecString(u"x = 1"); return true; }, NoEngine(u"scriptEngineExecString(string)")},
      {[] { corvidEngScriptEngineExecFile(u"a.lua"); return true; }, NoEngine(u"scriptEngineExecFile(file)")},
      {[] { return corvidEngGetFile(u"a.txt", nullptr, nullptr) == 0; },
       NoEngine(u"getFile(in_file_name,out_pBuffer,out_i_size)")},
      {[] { return !corvidEngGetFile2(u"a.txt"); }, NoEngine(u"getFile(in_file_name,NULL,NULL)")},
      {[&] { corvidEngFindFiles(u"data", u"*.lua", files, true); return files.empty(); },
       NoEngine(u"findFiles( szPath, szFilter, cFiles, bRecursive )")},
      {[] { return corvidEngGetEventIDforKeys(nullptr, nullptr, 0) == 0; },
       NoEngine(u"getEventIDforKeys(pReciever,pKeysScanCodes,numOfKeys)")},
      {[] { return corvidEngSetMousePosition(1, 1, true) == 0; }, NoEngine(u"getInput()->SetMousePosition(x,y,bLocal)")},
  };
  // A row that fails does not stop the loop, because the checks below are the non-fatal kind; one
  // run therefore reports every row that is wrong.
  for (const Case& c : cases) {
    // Adds the expected text to a failure message, converted to UTF-8 because gtest messages are
    // narrow. Rows without a text get an empty trace, so they have to be found by their place in
    // the table.
    SCOPED_TRACE(kv::kvString(c.text).ToUtf8());
    // The capture lives through the whole loop. Without clearing it, the lines of earlier rows
    // would be compared with the text of the present one.
    log.Clear();
    // The call has to run before the log is read, since the call is what writes the line.
    EXPECT_TRUE(c.call());
    // Compares whole lists, so a second line, or any line from a row with an empty text, fails
    // just as a wrong text does.
    EXPECT_EQ(log.Lines(), c.text.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.text});
    // Holds after every row, including the first, which asks for a start: corvidEngInit without a
    // main object must not make one.
    EXPECT_FALSE(corvidEngIsCreated());
  }
}

// Covers a start that is refused with a main object present. The refusal must leave that object in
// place and must not have started a renderer.
TEST_F(FacadeTest, ARenderTypeOtherThanZeroIsRefusedAndTheMainObjectStays) {
  // Made before the main object, so the comparison below also demands that creating the main
  // object logs nothing.
  test::EngineLogCapture log;
  corvidEngCreateMain();
  // Kept for comparing addresses afterwards: equality shows that the refused start neither removed
  // the main object nor replaced it by another.
  crvMain* engine = corvidEngGetMain();
  crvEngineInitParams params;
  // The other parameters keep their defaults, so the render type is the one thing that differs
  // from a start that works elsewhere in these tests.
  params.renderType = 1;
  EXPECT_FALSE(corvidEngInit(params));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"\"UNKNOWN RENDERTYPE APPLICATION INIT\" && false"});
  EXPECT_EQ(corvidEngGetMain(), engine);
  // The static renderer pointer is null before a start, and the refusal has to come before
  // anything is assigned to it.
  EXPECT_EQ(crvMain::pRenderer, nullptr) << "nothing started";
}

// The pairs 0 and 1, and 63 and 64, sit on either side of the table's ends: 1 and 63 still have
// names, while 0 and 64 fall back to the text that carries the number.
TEST_F(FacadeTest, NodeFunctionNamesComeFromTheTableAndOtherCodesAreUnknownBones) {
  // Each answer is copied into a string first. Comparing the returned pointers directly would
  // compare addresses, not characters.
  EXPECT_EQ(std::u16string(corvidEngGetNodeFunctionName(1)), u"FN_NONE");
  EXPECT_EQ(std::u16string(corvidEngGetNodeFunctionName(4)), u"FN_ROOT");
  EXPECT_EQ(std::u16string(corvidEngGetNodeFunctionName(52)), u"FN_EF_CHIMNEY");
  EXPECT_EQ(std::u16string(corvidEngGetNodeFunctionName(63)), u"FN_EF_DEFAULTCOMBUSTION10");
  EXPECT_EQ(std::u16string(corvidEngGetNodeFunctionName(0)), u"< unknown bone #0 >");
  EXPECT_EQ(std::u16string(corvidEngGetNodeFunctionName(64)), u"< unknown bone #64 >");
  // The longest code still fits the 32-character buffer.
  EXPECT_EQ(std::u16string(corvidEngGetNodeFunctionName(-2147483647 - 1)), u"< unknown bone #-2147483648 >");
}

// No engine is made here: the timer is reached through its own accessor and the time calls work
// without a main object. The facade reset does not touch the timer, so the test has to put back
// what it changes.
TEST_F(FacadeTest, ATimeModeOfRateZeroAndScaleMinusOneStopsFixedStepsAndKeepsTheScale) {
  crv::Timer* timer = crv::getEngineTimer();
  // Sets both values away from the ones restored at the end. Otherwise the next call could not
  // show that it drops the fixed rate of 25 while leaving the scale of 2 alone.
  corvidEngSetTimeMode(25, 2.0f);
  // The two arguments act differently: 0 is a real rate and ends the fixed steps, while -1 as a
  // scale means that the present scale stays.
  corvidEngSetTimeMode(0, -1.0f);
  EXPECT_FLOAT_EQ(timer->getTimeScale(), 2.0f);
  // Makes a frame under the new mode before the frame time is read. With the old mode still in
  // force it would be 2 times 1/25, that is 0.08 s.
  timer->update();
  // Without fixed steps the frame time follows the clock, not 1/25 s scaled.
  EXPECT_NE(corvidEngGetFrameTime(), 2.0f / 25.0f);
  // From here on the shared timer is put back for the tests that follow: scale 1 and no fixed
  // rate, then not paused, then reset. A scale of 2 left behind would change their game time.
  corvidEngSetTimeMode(0, 1.0f);
  corvidEngSetTimerPaused(true);
  EXPECT_TRUE(corvidEngIsTimerPaused());
  corvidEngSetTimerPaused(false);
  corvidEngResetTimer();
}

// The engine must run here. Without one the same call logs the missing engine pointer and not the
// name of the file, as the table of refused calls shows.
TEST_F(FacadeTest, AMissingFileIsReportedWithItsNameAndAnswersFalse) {
  Start();
  // Made after the start, so whatever the start itself logs does not enter the exact comparison
  // below.
  test::EngineLogCapture log;
  EXPECT_FALSE(corvidEngGetFile2(u"no/such/file.txt"));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"File NotFound <no/such/file.txt>"});
}

// The post-process object is held by the facade and not by the main object, so it can be set, used
// and deleted here without starting an engine.
TEST_F(FacadeTest, WithoutAPostProcessObjectItsCallsLogAnErrorAndResetNothing) {
  // Records the file name it is asked to load and does nothing per frame. The parameter read
  // further down is a member of the base class.
  struct Post : corvidEngPostProcess {
    void update(float) override {}
    void loadEffect(const char16_t* file) override { loaded = file; }
    std::u16string loaded;
  };
  // Without an object the answer is -1; with one, the same call answers 0 below.
  EXPECT_EQ(corvidEngLoadPostProcessShader(u"bloom.fx"), -1);
  // There is no object to receive the value, so the call must simply return. The value is sent
  // again once an object is set, and only then checked.
  corvidEngSetPostProcessParam(3);
  // Made with new because the facade takes it over: setting another object, or null, deletes this
  // one, and the test must not delete it as well.
  auto* post = new Post();
  EXPECT_EQ(corvidEngSetPostProcess(post), nullptr);
  corvidEngSetPostProcessParam(3);
  EXPECT_EQ(post->parameter, 3);
  EXPECT_EQ(corvidEngLoadPostProcessShader(u"bloom.fx"), 0);
  // The facade puts the shader folder in front of the bare name, so bloom.fx arrives as a full
  // relative path. This read has to come before the object is replaced, since post dangles
  // afterwards.
  EXPECT_EQ(post->loaded, u"Data\\Shaders\\PostProcess\\bloom.fx");
  EXPECT_EQ(corvidEngSetPostProcess(nullptr), nullptr) << "the old object is deleted, not handed back";
}

// A controller of a new item with one unnamed root node; the controller does not hold its item.
struct ControlledItem {
  // Both members are initialised where they are declared below, before this body runs, so the item
  // and the controller exist when they are joined.
  ControlledItem() {
    // Held in a Pointer while it is handed over; the local reference ends with the constructor.
    crv::Pointer<crv::Node1> root(new crv::Node1());
    item->insertNodesTree(root.get());
    controller->attachItem(item.get());
  }
  // Lends the raw pointer for the facade calls; ownership stays with this object, which must
  // outlive the use.
  crv::ItemController* get() const { return controller.get(); }
  crv::ItemController* operator->() const { return controller.get(); }
  // The order of these two members matters. They are destroyed in reverse, so the controller goes
  // first and never outlives the item it is attached to without holding it.
  crv::Pointer<crv::Item> item{new crv::Item()};
  crv::Pointer<crv::ItemController> controller{new crv::ItemController()};
};

// Gives three controllers one option each and a fourth all three, then reads the stored options
// back. It also covers insertion while the simulation is off, removal, and null controllers.
TEST_F(FacadeTest, SimulationFlagsAreOneTwoAndFourOnTheControlledItem) {
  Start();
  crv::PhysicsManager& physics = *corvidEngGetPhysicsManager();
  // Four separate pairs of item and controller, built in place by the default constructor. They
  // are made after the start and destroyed before the fixture shuts the engine down.
  std::vector<ControlledItem> controllers(4);
  // Switched off explicitly, so the first half does not depend on the state the simulation has
  // after a start.
  corvidEngSetPhysicsEnabled(false);
  ASSERT_FALSE(physics.isEnabled());
  corvidEngInsertToSimulation(controllers[0].get(), u"off.phx", true, false, false);
  EXPECT_FALSE(controllers[0]->getItem()->physicsDriven()) << "nothing while the simulation is off";
  corvidEngSetPhysicsEnabled(true);
  // With the simulation on, an SDK object must be there. The assertion is fatal because the
  // insertions below make no sense without it.
  ASSERT_NE(physics.sdk(), nullptr);
  // With a running simulation a null controller is let through without effect; the checks below
  // must find the four real items as if this call had not been made.
  corvidEngInsertToSimulation(nullptr, u"none.phx", true, false, false);
  // The same controller was turned away while the simulation was off. Inserting it now shows that
  // the earlier attempt left nothing behind that blocks it.
  corvidEngInsertToSimulation(controllers[0].get(), u"a.phx", true, false, false);
  corvidEngInsertToSimulation(controllers[1].get(), u"k.phx", false, true, false);
  corvidEngInsertToSimulation(controllers[2].get(), u"b.phx", false, false, true);
  corvidEngInsertToSimulation(controllers[3].get(), u"all.phx", true, true, true);
  // Expected options in the order of the insertions. The three booleans count 1, 2 and 4, so all
  // of them together give 1 + 2 + 4 = 7.
  const int32_t flags[] = {1, 2, 4, 7};
  for (size_t i = 0; i < controllers.size(); ++i) {
    EXPECT_TRUE(controllers[i]->getItem()->physicsDriven()) << i;
    EXPECT_EQ(controllers[i]->getItem()->physicsOptions(), flags[i]) << i;
  }
  // The file name goes in as UTF-16 and is read back as a narrow string, so this also checks the
  // conversion.
  EXPECT_STREQ(controllers[3]->getItem()->physicsSourceName(), "all.phx");
  // Takes out one item of four; the checks on it and on its neighbour show that the removal goes
  // by item and does not empty the simulation.
  corvidEngRemoveFromSimulation(controllers[1].get());
  EXPECT_FALSE(controllers[1]->getItem()->physicsDriven());
  EXPECT_TRUE(controllers[0]->getItem()->physicsDriven());
  corvidEngEnableGravity(controllers[0].get());
  // The answer 0 is also what the call gives without an engine, so it shows that the call returned
  // normally and not that a force took effect.
  EXPECT_EQ(corvidEngApplyForce(controllers[0].get(), {0.0f, 1.0f, 0.0f}), 0);
  corvidEngRemoveFromSimulation(nullptr);
  corvidEngEnableGravity(nullptr);
}

// Calls from several areas are followed down to the service behind them: screen size, renderer,
// flags and scripts. The shut-down at the end must take the renderer away again.
TEST_F(FacadeTest, TheRunningEngineAnswersThroughItsServices) {
  Start();
  test::EngineLogCapture log;
  corvidEngRect rect{};
  corvidEngGetScreenRect(rect);
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 480);
  // The value comes from the running renderer; without an engine the same call answers 1.
  EXPECT_EQ(corvidEngGetMaxAnisotropy(), 16u);
  corvidEngSetClearColor(0xFF102030u);
  EXPECT_EQ(crvMain::pRenderer->clearColor(), 0xFF102030u);
  // The second engine flag, the debug flag and bit 2 of the flag word are one state seen through
  // three calls. Clearing it below must show through the debug query as well.
  corvidEngSetEngineFlag2(true);
  EXPECT_TRUE(corvidEngIsDebugFlag());
  EXPECT_TRUE(corvidEngTestFlag(2));
  corvidEngSetEngineFlag2(false);
  EXPECT_FALSE(corvidEngIsDebugFlag());
  // Leaves a global variable in the engine's Lua state, which the next lines read through the
  // script machine itself.
  corvidEngScriptEngineExecString(u"answer = 6 * 7");
  ASSERT_NE(test::EngineScriptMachine(), nullptr);
  // Runs on the machine directly, so the value set through the facade must live in the same Lua
  // state. If answer were missing or not 42, the Lua assert would raise an error and the call
  // would not succeed.
  EXPECT_TRUE(test::EngineScriptMachine()->ExecString(u"assert(answer == 42)"));
  // Read before the shut-down, so this covers the calls above and says nothing about what the
  // clean-up may log.
  EXPECT_TRUE(log.Lines().empty());
  corvidEngCleanUpScene2();
  EXPECT_FALSE(corvidEngIsCreated());
  EXPECT_EQ(crvMain::pRenderer, nullptr);
}

// The headless renderer remembers the last request it was given, which lets the test compare what
// arrives there with what went into the facade.
TEST_F(FacadeTest, TheTextureRequestAndTheLogicalFontReachTheRenderer) {
  Start();
  // Both layers are zeroed and only the second is filled in. Finding 5 at index 1 later shows that
  // the whole array was passed on, and in order.
  crv::TextureLayer layers[2] = {};
  layers[1].kind = 1;
  layers[1].value = 5;
  crv::UpdatableTextureParams request;
  request.textureId = 3;
  request.width = 64;
  request.height = 32;
  // The request carries a bare pointer and a count. The array has to live until the call returns,
  // and the count must match its length of 2.
  request.layers = layers;
  request.layerCount = 2;
  request.keepFlag = 1;
  // The cast relies on the test program having installed the headless back end; lastTexture and
  // lastFont belong to that class.
  auto* renderer = static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer);
  // A usable texture number is above zero, whereas the call without an engine answers -1.
  EXPECT_GT(corvidEngConstructTexture2(request), 0);
  EXPECT_EQ(renderer->lastTexture().textureId, 3);
  EXPECT_EQ(renderer->lastTexture().width, 64);
  EXPECT_EQ(renderer->lastTexture().keepFlag, 1);
  // Fatal on purpose: with fewer than two layers the index on the next line would read past the
  // end.
  ASSERT_EQ(renderer->lastTextureLayers().size(), 2u);
  EXPECT_EQ(renderer->lastTextureLayers()[1].value, 5);

  // Zeroes all fields, so those not set below reach the renderer with a known value.
  corvidEngFontParams font{};
  font.lfHeight = 14;
  font.lfWeight = 700;
  // A face that fills all 32 units without a terminator is cut at the record's end.
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'A');
  EXPECT_GT(corvidEngGetRenderFontID(font), 0);
  EXPECT_EQ(renderer->lastFont().lfHeight, 14);
  EXPECT_EQ(renderer->lastFont().lfWeight, 700);
  // Exactly 32 letters: neither is the last one given up for a terminator, nor are units after the
  // array read as part of the name.
  EXPECT_EQ(renderer->lastFontFace(), std::u16string(32, u'A'));
}

// Follows a second group of calls to their services: water, sun, factories, picking, physics,
// effects and the snapshot request. One log capture spans them all and must stay empty.
TEST_F(FacadeTest, TheNewerCallsReachTheRunningEnginesServices) {
  Start();
  test::EngineLogCapture log;
  corvidEngChangeWaterParams(12.5f, 0xFF0000FFu, 100.0f);
  // An exact comparison is fine here, since 12.5 has an exact float representation and comes back
  // unchanged.
  EXPECT_EQ(corvidEngGetWaterLevel(), 12.5f);
  // Points straight down with length 1, so the value read back is the same whether or not a
  // direction is normalised on the way.
  const crvVec3 sun{0.0f, -1.0f, 0.0f};
  corvidEngSetSunLightDir(sun);
  crvVec3 read{};
  corvidEngGetSunLightDir(read);
  EXPECT_EQ(read, sun);
  EXPECT_NE(corvidEngGetBillboardFactory(), nullptr);
  EXPECT_NE(corvidEngGetWireFactory(), nullptr);
  // Starts with three null entries. In a running scene the call empties the list before it finds
  // nothing; without an engine it leaves the list at its old size.
  std::vector<crv::Item*> picked(3);
  corvidEngGetPickedItems(1, 1, picked);
  EXPECT_TRUE(picked.empty());

  crv::PhysicsManager* physics = corvidEngGetPhysicsManager();
  ASSERT_NE(physics, nullptr);
  corvidEngSetPhysicsEnabled(true);
  // Two items are used so that taking one out can be checked against the other, which must keep
  // both its driven state and its source file.
  const ControlledItem leaving;
  const ControlledItem staying;
  corvidEngInsertToSimulation(leaving.get(), u"a.phx", true, false, false);
  corvidEngInsertToSimulation(staying.get(), u"b.phx", true, false, false);
  corvidEngRemoveFromSimulation(leaving.get());
  EXPECT_FALSE(leaving->getItem()->physicsDriven());
  EXPECT_TRUE(staying->getItem()->physicsDriven());
  EXPECT_STREQ(staying->getItem()->physicsSourceName(), "b.phx");
  corvidEngSetShowPhysics(true);
  EXPECT_TRUE(physics->showPhysics());
  ASSERT_NE(crvMain::pEffFactory, nullptr);
  // The lambda captures nothing, so it converts to a plain callback value that can be compared
  // with the one the factory holds.
  const crv::AppEffectCallback sound = [](const crv::AppEffectRecord&) {};
  corvidEngSetEffectCallback(sound);
  EXPECT_EQ(crvMain::pEffFactory->appEffectCallback(), sound);
  // Null is a valid argument and removes the callback; the factory must then hold none.
  corvidEngSetEffectCallback(nullptr);
  EXPECT_EQ(crvMain::pEffFactory->appEffectCallback(), nullptr);
  // An up-snapshot request reaches the renderer for its next frame.
  crv::UpSnapshotRequest shot;
  shot.side = 256;
  // With inner at 0 and no file name given, the renderer ends up with the default name for the
  // outer picture, checked below.
  shot.inner = 0;
  // The answer 0 is the same with and without an engine, so the renderer's stored request is what
  // shows that the settings arrived.
  EXPECT_EQ(corvidEngApplyRenderSettings(shot), 0);
  EXPECT_EQ(crvMain::pRenderer->upSnapshot().requested, 1);
  EXPECT_EQ(crvMain::pRenderer->upSnapshot().side, 256);
  EXPECT_EQ(crvMain::pRenderer->upSnapshot().fileName, u"upShot_defaultOuter.bmp");
  // Read at the very end, so a line logged by any of the calls since the start fails the test.
  EXPECT_TRUE(log.Lines().empty());
}

// The lookup goes by the name given to the controller after it was made. An unknown name and a
// null name both answer null.
TEST_F(FacadeTest, AControllerIsFoundByItsNameInTheRunningScene) {
  Start();
  crv::ItemController* cube = corvidEngCreateCubeItemController(1, 1, 1, 0xFFFFFFFFu);
  ASSERT_NE(cube, nullptr);
  // Named only after creation, so the lookup must use the present name and not one recorded when
  // the cube was made.
  cube->setName(u"cube one");
  EXPECT_EQ(corvidEngGetItemControllerByName(u"cube one"), cube);
  EXPECT_EQ(corvidEngGetItemControllerByName(u"cube two"), nullptr);
  EXPECT_EQ(corvidEngGetItemControllerByName(nullptr), nullptr);
}

// Ties the factory's list to the life of the wireframe: it is held while the test has a reference,
// and gone from the list once that reference is dropped.
TEST_F(FacadeTest, AWireframeIsMadeEmptyInTheScenesFactoryAndLeavesItWhenReleased) {
  Start();
  // The Pointer takes over the raw result, so dropping it later is what releases the wireframe.
  crv::Pointer<crv::crvWireframe> frame(corvidEngCreateWireframe());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->points.empty());
  EXPECT_FALSE(frame->dirty);
  crv::crvWireframeFactory& factory = *crvMain::pSceneManager->getWireframeFactory();
  EXPECT_TRUE(factory.holds(frame.get()));
  // Only the address is kept. After the release the object may be gone, so this pointer is handed
  // to the factory for comparison and not followed here.
  const crv::crvWireframe* made = frame.get();
  // Drops the test's reference. The factory must not count as an owner, or the wireframe would
  // stay alive and still be listed.
  frame = nullptr;
  EXPECT_FALSE(factory.holds(made));
}

// The framework's frame over the running engine: which engine events one frame raises.
class FacadeFrameTest : public FacadeTest {
 protected:
  // A handler joins the engine's list when it is constructed. The tests make theirs after Start,
  // so the events of the start are not in the journal.
  struct Journal : crvEventHandler {
    void handleEvent(int32_t kind, int32_t /*subCommand*/, void* userData) override {
      // User data is interpreted for kind 1 alone, where it is the device event record; for the
      // other kinds its type is not assumed.
      if (kind == 1) resetBackBuffer = static_cast<crv::DeviceEventData*>(userData)->backBuffer;
      // Keeps the five kinds these tests compare and drops the rest, so events such as the
      // clean-up's 13 and 14 do not disturb the exact lists.
      if (kind == 1 || kind == 4 || kind == 5 || kind == 20 || kind == 25) kinds.push_back(kind);
    }
    std::vector<int32_t> kinds;
    // Points at the sender's description and is no copy; null means that no reset has been heard
    // yet.
    const platform::d3d9::SurfaceDesc* resetBackBuffer = nullptr;
  };
};

// Runs one frame with a working device and one with a lost device, and compares the complete list
// of kept events each time. A lost device must suppress 4, 5 and 20, not merely add 25.
TEST_F(FacadeFrameTest, AFrameMovesWithEventsFourAndFiveThenRendersAndALostDeviceOnlyMovesWith25) {
  Start();
  Journal journal;
  platform::d3d9::RenderOneFrame();
  EXPECT_EQ(journal.kinds, (std::vector<int32_t>{4, 5, 20}));
  // Empties the list between the frames, so the second comparison sees the events of the second
  // frame alone.
  journal.kinds.clear();
  static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer)->setDeviceLost(true);
  // Despite its name, the call follows the lost state: it answers true while the device is lost
  // and false once it is back.
  EXPECT_TRUE(corvidEngIsDeviceWindowActive());
  platform::d3d9::RenderOneFrame();
  EXPECT_EQ(journal.kinds, (std::vector<int32_t>{25}));
  static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer)->setDeviceLost(false);
  EXPECT_FALSE(corvidEngIsDeviceWindowActive());
}

// The reset is seen from both sides: the answer to the caller, and the single event of kind 1 with
// the back buffer for the handlers.
TEST_F(FacadeFrameTest, TheDeviceResetAnswersZeroAndTellsTheListenersTheBackBuffer) {
  Start();
  Journal journal;
  // Without an engine the answer is 0 too, so the journal on the next lines is what proves that a
  // reset was announced.
  EXPECT_EQ(corvidEngResetDevice(), 0);
  EXPECT_EQ(journal.kinds, (std::vector<int32_t>{1}));
  // Compares addresses: the handlers are given the very description that the facade returns. The
  // size checks that follow therefore hold for what the handlers saw, and a null pointer stops
  // here.
  ASSERT_EQ(journal.resetBackBuffer, corvidEngGetBackBufferDesc());
  EXPECT_EQ(corvidEngGetBackBufferDesc()->width, 640u);
  EXPECT_EQ(corvidEngGetBackBufferDesc()->height, 480u);
}

// The framework can still ask for a frame when the engine is gone. That must return normally and
// reach no handler.
TEST_F(FacadeFrameTest, AfterTheShutDownAFrameRaisesNothing) {
  Start();
  // Made while the engine still runs, so it belongs to the main object that is about to go. It
  // hears the clean-up, but those events are filtered out and the list stays empty.
  Journal journal;
  corvidEngCleanUpScene2();
  platform::d3d9::RenderOneFrame();
  EXPECT_TRUE(journal.kinds.empty());
}

}  // namespace
