// crvMain: start-up and shut-down order, events, flags, files and the forwarding checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/FileSystemManager.h"
#include "engine/Core/crvBaseCameraHandler.h"
#include "engine/Input/CameraHandler.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Texture.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Script/LuaVM.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "platform/D3D9/LogFont.h"
#include "tests/engine/Core/EngineMainFixture.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using test::EngineMainTest;
using test::RecordedEvent;

// Event 21 has to be the last event because handlers take it to mean that the services checked
// here exist. The event list is compared whole, so one extra, missing or reordered event fails the
// test just as a wrong value does.
TEST_F(EngineMainTest, StartUpCreatesTheServicesInOrderAndRaisesEvent21Last) {
  ASSERT_TRUE(Start());
  // Start publishes the engine and its services through static pointers. The checks compare both
  // routes to the same object, crvMain::pRenderer and Renderer::instance(), so that code using
  // either one reaches the same renderer.
  EXPECT_EQ(crvMain::current, engine.get());
  EXPECT_NE(engine->getFileSystem(), nullptr);
  EXPECT_NE(engine->getClassIdFactory(), nullptr);
  ASSERT_NE(crvMain::pRenderer, nullptr);
  EXPECT_EQ(crv::Renderer::instance(), crvMain::pRenderer);
  ASSERT_NE(crvMain::pSceneManager, nullptr);
  EXPECT_EQ(crvMain::pSceneManager->renderer(), crvMain::pRenderer);
  EXPECT_NE(crvMain::pEffFactory, nullptr);
  // The exact list also shows that creation and initialisation are separate steps, each happening
  // once. The test with the refusing back end relies on that gap: there the renderer object exists
  // although its initialisation failed.
  EXPECT_EQ(backEnd.order, (std::vector<std::string>{"renderer created", "renderer initialised"}));
  // The back end's classes and the script instance are remapped.
  EXPECT_EQ(engine->getClassIdFactory()->remapped(crv::CRV_VERTICES), crv::CRV_VERTICESDX9);
  // Code asks the factory for the neutral class id and gets the concrete one. An id without a
  // mapping comes back unchanged, which is what the refused start shows for CRV_VERTICES.
  EXPECT_EQ(engine->getClassIdFactory()->remapped(crv::CRV_SCRIPTINSTANCE), crv::CRV_LUASCRIPTINSTANCE);
  // The main camera: 60 degrees, the record's aspect, at (500, 100, 500) looking along -z.
  const crv::Camera1* camera = crvMain::pRenderer->getMainCamera();
  // ASSERT rather than EXPECT, since the lines below dereference the pointer and a null camera
  // would end the whole test program instead of failing this one test.
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600.0f);
  EXPECT_FLOAT_EQ(camera->fov(), 60.0f);
  EXPECT_FLOAT_EQ(camera->nearZ(), 0.1f);
  EXPECT_FLOAT_EQ(camera->farZ(), 4000.0f);
  EXPECT_EQ(camera->transformation().translation, (crvVec3{500.0f, 100.0f, 500.0f}));
  EXPECT_EQ(camera->transformation().z, (crvVec3{0.0f, 0.0f, -1.0f}));
  // The frustum follows the placement: the near plane faces back along +z.
  EXPECT_FLOAT_EQ(camera->frustumPlane(crv::Camera1::kNear)[2], 1.0f);
  // Shadows start inactive, yet the texture side already has its value of 2048, so the size does
  // not depend on shadows being switched on.
  EXPECT_FALSE(crvMain::pRenderer->shadowsActive());
  EXPECT_EQ(crvMain::pRenderer->shadowTextureSide(), 2048);
  // The script engine announces its Lua state (step 6); the renderer's start switches the clouds
  // off (flag 512) and the shadows start off (event 10 with 0); the last step raises 21.
  EXPECT_EQ(recorder.events, (std::vector<RecordedEvent>{{crv::EngineEvent::kLuaStateCreated, 0, false},
                                                         {crv::EngineEvent::kFlagsChanged, 512, true},
                                                         {10, 0, false},
                                                         {crv::EngineEvent::kEngineStarted, 0, false}}));
  // Once the device exists: the input and the free-flight camera handler.
  EXPECT_NE(engine->getInput(), nullptr);
  EXPECT_NE(dynamic_cast<crv::CameraHandler*>(engine->getCameraHandler()), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

// Destroying the engine must undo everything Start published. These pointers are static and
// outlive the engine object, so one left set would dangle into the next test, or into the next
// engine started in the same process.
TEST_F(EngineMainTest, ShutDownFreesTheSceneBeforeTheRendererAndClearsEveryServicePointer) {
  ASSERT_TRUE(Start());
  engine.reset();
  // Looking at back() proves the order: had the back end recorded anything after the renderer's
  // deletion, that entry would be found here instead.
  EXPECT_EQ(backEnd.order.back(), "renderer deleted last");
  EXPECT_EQ(crvMain::current, nullptr);
  EXPECT_EQ(crvMain::pRenderer, nullptr);
  EXPECT_EQ(crvMain::pSceneManager, nullptr);
  EXPECT_EQ(crvMain::pEffFactory, nullptr);
  EXPECT_EQ(crvMain::pScriptEngine, nullptr);
  EXPECT_EQ(crv::ScriptingEngine::pScrEng, nullptr);
  EXPECT_EQ(crv::Renderer::instance(), nullptr);
  EXPECT_EQ(crv::SceneManager::instance(), nullptr);
  // The handler list goes as well. The accessor returns null after shut-down, not an empty list,
  // so callers have to check the pointer.
  EXPECT_EQ(crv::MainEventHandlers(), nullptr);
}

// A failed start does not roll back. Start returns false but leaves the services made so far in
// place, and they stay until the engine is destroyed. Callers must therefore still delete an
// engine whose start failed.
TEST_F(EngineMainTest, ARefusingRendererFailsTheStartAfterTheFirstSevenSteps) {
  backEnd.refuse = true;
  EXPECT_FALSE(Start());
  EXPECT_NE(engine->getFileSystem(), nullptr);
  EXPECT_NE(engine->getClassIdFactory(), nullptr);
  EXPECT_NE(crvMain::pRenderer, nullptr);
  EXPECT_NE(crvMain::pSceneManager, nullptr);
  EXPECT_NE(crvMain::pEffFactory, nullptr);
  // The renderer pointer is set while its camera is null, so a non-null pRenderer alone does not
  // mean that rendering is ready.
  EXPECT_EQ(crvMain::pRenderer->getMainCamera(), nullptr);
  // Getting the same id back shows that the back end's remapping had not happened when the start
  // stopped. After a successful start the answer is CRV_VERTICESDX9.
  EXPECT_EQ(engine->getClassIdFactory()->remapped(crv::CRV_VERTICES), crv::CRV_VERTICES);
  EXPECT_NE(crvMain::pScriptEngine, nullptr);
  // Only the script engine's Lua state was announced; no input without a device.
  EXPECT_EQ(recorder.events, (std::vector<RecordedEvent>{{crv::EngineEvent::kLuaStateCreated, 0, false}}));
  EXPECT_EQ(engine->getInput(), nullptr);
  engine.reset();  // the leak check sees that they are freed
  EXPECT_EQ(backEnd.order.back(), "renderer deleted last");
  EXPECT_EQ(crvMain::pSceneManager, nullptr);
}

// With this render type nothing is created by the back end, so the start fails on its check of the
// three service pointers and logs that condition as text. The requested type is still stored and
// can be read back after the failure.
TEST_F(EngineMainTest, RenderType1CreatesNoRendererAndFails) {
  params.renderType = 1;
  EXPECT_FALSE(Start());
  EXPECT_TRUE(backEnd.order.empty());
  EXPECT_EQ(crvMain::pRenderer, nullptr);
  EXPECT_EQ(engine->getRenderType(), 1);
  // The size is asserted first because indexing an empty vector on the next line would be
  // undefined behaviour.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"pRenderer&&pSceneManager&&pEffFactory&&\"Engine do not constructed correctly\"");
}

// Setting and clearing treat overlap differently. A set takes effect only if none of the given
// bits is set yet, while a clear removes all given bits as soon as one of them is set. The event
// is raised in either case, so a handler cannot conclude from it that the word changed.
TEST_F(EngineMainTest, FlagChangesRaiseEvent18WithTheBitsWhetherOrNotTheWordChanges) {
  struct Case {
    const char* what;
    uint32_t before;
    bool set;
    uint32_t bits;
    uint32_t after;
  };
  // Row three: the word 1 and the bits 3 share bit 0, so the set is dropped and bit 1 is not
  // added, leaving 1. Row four: 5 and 3 share bit 0, so both bits are cleared and 5 & ~3 gives 4.
  const Case cases[] = {
      {"set new bits", 0, true, 3, 3},
      {"set bits already set", 1, true, 1, 1},
      {"set bits of which one is set: nothing changes", 1, true, 3, 1},
      {"clear bits of which one is set clears all", 5, false, 3, 4},
      {"clear bits none of which is set", 4, false, 3, 4},
  };
  ASSERT_TRUE(Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The word must be zero before the starting value goes in, because a set that overlaps bits
    // left over is dropped. Without this, the 3 left by the first row would survive
    // setDebugFlag(1) and the second row would start from 3 instead of 1.
    engine->clearDebugFlag(0xFFFFFFFFu);
    engine->setDebugFlag(c.before);
    // Preparing the word raises events too, so the recorder is emptied only after it.
    recorder.events.clear();
    if (c.set) {
      engine->setDebugFlag(c.bits);
    } else {
      engine->clearDebugFlag(c.bits);
    }
    EXPECT_EQ(engine->flags(), c.after);
    // The renderer hears the change and, for any bits but 1 alone, applies its flag-dependent
    // state again: shadows (flag 16 clear) are activated, which event 10 with 1 announces.
    std::vector<RecordedEvent> expected{{crv::EngineEvent::kFlagsChanged, static_cast<int32_t>(c.bits), c.set}};
    // Only the second row passes the bits 1 alone and expects a single event; the four rows with
    // the bits 3 expect two.
    if (c.bits != 1) expected.push_back({10, 1, false});
    EXPECT_EQ(recorder.events, expected);
    // The check answers true when at least one of the given bits is set, not when all are: with
    // the word 1 and the bits 3 it is true.
    EXPECT_EQ(engine->checkDebugFlag(c.bits), (c.after & c.bits) != 0);
  }
}

// Flag 16 has the inverse sense: it is set while shadows are off, so activating them clears it.
// That is why the expected event 18 carries false for switching on and true for switching off.
TEST_F(EngineMainTest, ShadowsSwitchFlag16AndTellTheRenderer) {
  ASSERT_TRUE(Start());
  recorder.events.clear();
  engine->activateShadows(true, 1024);
  EXPECT_FALSE(engine->checkDebugFlag(crv::EngineFlag::kShadowsOff));
  EXPECT_TRUE(crvMain::pRenderer->shadowsActive());
  EXPECT_EQ(crvMain::pRenderer->shadowTextureSide(), 1024);
  engine->activateShadows(false, 512);
  EXPECT_TRUE(engine->checkDebugFlag(crv::EngineFlag::kShadowsOff));
  // Each switch: event 18, then event 10 twice: once from the renderer applying the new flag word,
  // once from the engine telling the renderer with the size.
  EXPECT_EQ(recorder.events,
            (std::vector<RecordedEvent>{
                {18, 16, false}, {10, 1, false}, {10, 1, false}, {18, 16, true}, {10, 0, false}, {10, 0, false}}));
}

// The handler list keeps duplicates, so a handler with two entries records one invokeEvent call
// twice. A single removal drops both entries: the count is never reset here, and it is still 2
// after the second invokeEvent. The engine is not started, so handlers work without any service.
TEST_F(EngineMainTest, AHandlerAddedTwiceHearsEachEventTwiceUntilRemoved) {
  engine = std::make_unique<crvMain>();
  engine->addEventHandler(&recorder);
  // A null handler has to be harmless, since invokeEvent walks the list right afterwards.
  engine->addEventHandler(nullptr);
  engine->invokeEvent(7, 1, nullptr);
  EXPECT_EQ(recorder.events.size(), 2u);
  engine->removeEventHandler(&recorder);
  engine->invokeEvent(7, 2, nullptr);
  EXPECT_EQ(recorder.events.size(), 2u);
}

// The two events bracket the clearing, so handlers can let go of scene objects on 13 and set up
// again on 14. Event 18 comes after 14 because it is raised in answer to it.
TEST_F(EngineMainTest, CleaningTheSceneRaises13ThenClearsThenRaises14) {
  ASSERT_TRUE(Start());
  crvMain::pSceneManager->insertNode(new crv::Node1());
  // Drops the events of the start, so that the comparison below sees only what cleanUpScene
  // raises.
  recorder.events.clear();
  engine->cleanUpScene();
  EXPECT_TRUE(crvMain::pSceneManager->sceneGraph()->rootNodes().empty());
  // The renderer answers 14 by switching the clouds off (flag 512), which releases their shadow map.
  EXPECT_EQ(recorder.events, (std::vector<RecordedEvent>{{13, 0, false}, {14, 0, false}, {18, 512, true}}));
}

// File callback that ignores the name and supplies seven bytes. Either address may be null and is
// then skipped, but the size is returned regardless. The buffer comes from new[] and belongs to
// the caller, who must release it with delete[].
int32_t SevenBytes(const char16_t*, uint8_t** buffer, int32_t* size) {
  if (buffer != nullptr) *buffer = new uint8_t[7]{'a', 'b', 'c', 'd', 'e', 'f', 'g'};
  if (size != nullptr) *size = 7;
  return 7;
}

TEST_F(EngineMainTest, GetFileReturnsTheSizeWithOrWithoutASizeAddress) {
  {
    crvMain bare;  // never started: no file system
    // Beginning with 9 proves that the failing call writes the size. The return value is -1 while
    // the size becomes 0, so only the return value tells a missing file system from an empty file.
    int32_t size = 9;
    EXPECT_EQ(bare.getFile(u"a.lua", nullptr, &size), -1);
    EXPECT_EQ(size, 0);
  }
  // The callback goes into the parameter record before Start, as the record is what the engine is
  // started from.
  params.getFileCallback = &SevenBytes;
  ASSERT_TRUE(Start());
  // Asking with both addresses null is the way to learn a file's size without receiving a buffer
  // to free.
  EXPECT_EQ(engine->getFile(u"a.lua", nullptr, nullptr), 7);
  uint8_t* buffer = nullptr;
  int32_t size = 0;
  EXPECT_EQ(engine->getFile(u"a.lua", &buffer, &size), 7);
  EXPECT_EQ(size, 7);
  // Index 6 is the last of the seven bytes, so this shows that the content arrived to its end. The
  // array has no terminator and must not be read as a string.
  EXPECT_EQ(buffer[6], 'g');
  delete[] buffer;
}

// The service pointers are static and shared by all engine objects, so the destructor may clear
// them only if its own engine set them. Here a second engine is built and destroyed while the
// first is running, and neither step may disturb what the first one published.
TEST_F(EngineMainTest, AnEngineThatNeverStartedLeavesTheStartedOnesServicesAlone) {
  ASSERT_TRUE(Start());
  crv::Renderer* renderer = crvMain::pRenderer;
  delete new crvMain();
  EXPECT_EQ(crvMain::pRenderer, renderer);
  EXPECT_NE(crvMain::pSceneManager, nullptr);
  EXPECT_EQ(crvMain::current, engine.get());
}

// Each row calls one method on an engine that was never started. The call must log exactly its
// text and return a neutral answer: null, false or -1, depending on the return type. The texts are
// compared literally, so their spelling, spacing and doubled quotes are part of the expected
// behaviour.
TEST_F(EngineMainTest, ForwardingWithoutItsServiceReportsItsTextAndAnswersNeutrally) {
  engine = std::make_unique<crvMain>();
  // The lambdas capture this matrix and the rectangle by reference, so both must live until the
  // loop over the rows has finished.
  crvMat34 matrix;
  const crv::crvRect rect;
  struct Case {
    std::function<bool(crvMain&)> call;  // true when the answer is the neutral one
    const char16_t* text;
  };
  const Case cases[] = {
      {[&](crvMain& e) {
         // A method without a return value has no answer to check, so its lambda returns true and
         // the logged text alone decides the row.
         e.moveCamera(1.0f, 2.0f);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"moveCamera(dx, dz)\"\" \""},
      {[&](crvMain& e) {
         e.refreshStaticShadows();
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"refreshStaticShadows()\"\" \""},
      {[&](crvMain& e) {
         e.setDistanceBlendParams(true, 1.5f);
         return true;
       },
       u"pSceneManager&&\"NULL poiner for \"\"setDistanceBlendParams(bEnable, fMinHeight)\"\" \""},
      {[&](crvMain& e) {
         // The text names the call being forwarded, which need not match the method's own name:
         // moveCamera2 reports moveCamera with three arguments, and getVerticesByName reports
         // getVertices.
         e.moveCamera2(1.0f, 2.0f, 3.0f);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"moveCamera(dx, dy, dz)\"\" \""},
      {[&](crvMain& e) {
         e.climbCamera(1.0f);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"climbCamera(dz)\"\" \""},
      {[&](crvMain& e) { return e.getCameraTransformation(&matrix) == nullptr; },
       u"pRenderer&&\"NULL poiner for \"\"getCameraTransformation(Out)\"\" \""},
      {[&](crvMain& e) {
         e.setCameraTransformation(matrix);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"setCameraTransformation(pIn)\"\" \""},
      {[&](crvMain& e) {
         e.setMainCameraParams(1.0f, 0.1f, 100.0f);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"setMainCameraParams(fov, minZ, maxZ)\"\" \""},
      {[&](crvMain& e) {
         e.drawText(0, u"x", 1, 2, 3);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"drawText(text, &mRect, fntID, DT_LEFT|DT_NOCLIP , color)\"\" \""},
      {[&](crvMain& e) {
         e.drawText2(0, u"x", rect, 3, 0);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"drawText(text, pos, fntID, flags, color)\"\" \""},
      {[&](crvMain& e) {
         e.drawSprite(1, rect, 0.0f, rect, 0, 0);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"drawSprite(texID,dst_rect,angle,src_rect,color,sbt_type )\"\" \""},
      {[&](crvMain& e) { return e.getShaderByName(u"a.fx") == nullptr; },
       u"pRenderer&&\"NULL poiner for \"\"getShaderByName(pName)\"\" \""},
      {[&](crvMain& e) { return e.loadShaderFromFile(u"a.fx") == nullptr; },
       u"pRenderer&&\"NULL poiner for \"\"loadShaderFromFile(pName)\"\" \""},
      {[&](crvMain& e) { return e.getVerticesByName(u"v") == nullptr; },
       u"pRenderer&&\"NULL poiner for \"\"getVertices(pName)\"\" \""},
      {[&](crvMain& e) { return e.getShaderParametersSetByName(u"p") == nullptr; },
       u"pRenderer&&\"NULL poiner for \"\"getShaderParametersSet(pName)\"\" \""},
      {[&](crvMain& e) {
         e.drawSprite2(1, nullptr, 0.0f, nullptr, 0, 0);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"drawSprite(texID,pDst,angle,pSrc,color,sb )\"\" \""},
      {[&](crvMain& e) {
         e.drawSprite3D(1, {}, nullptr, 0.0f, nullptr, 0, 0);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"drawSprite3D(texID,pos,pDst,angle,pSrc,color,sb )\"\" \""},
      {[&](crvMain& e) { return !e.copyRectToTextureFromFile(nullptr, u"a.dds", &rect, &rect); },
       u"pRenderer&&\"NULL poiner for \"\"copyRect(pDest,pSourName,pRectDest,pRectSour)\"\" \""},
      {[&](crvMain& e) { return e.createTextureFromFile(u"a.dds", 0) == nullptr; },
       u"pRenderer&&\"NULL poiner for \"\"loadTextureFromFile(pName,type)\"\" \""},
      {[&](crvMain& e) { return e.constructTexture(crv::UpdatableTextureParams{}) == -1; },
       u"pRenderer&&\"NULL poiner for \"\"createUpdatableTexture(mInitParams)\"\" \""},
      {[&](crvMain& e) {
         e.removeConstructedTexture(3);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"removeUpdatableTexture( Texture_ID)\"\" \""},
      {[&](crvMain& e) { return e.getRenderFontID(platform::d3d9::LOGFONTW{}) == -1; },
       u"pRenderer&&\"NULL poiner for \"\"getRenderFontID(fontParams)\"\" \""},
      {[&](crvMain& e) { return e.getRenderFontID(static_cast<crv::Texture*>(nullptr)) == -1; },
       u"pRenderer&&\"NULL poiner for \"\"getRenderFontID(fontTexture)\"\" \""},
      {[&](crvMain& e) {
         e.getRenderFontTextRect(nullptr, 0, u"x");
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"getRenderFontTextRect(pInOutRect, fntID, text)\"\" \""},
      {[&](crvMain& e) {
         e.divideTextures(2.0f);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"setTextureDivideFactor(scaleK)\"\" \""},
      {[&](crvMain& e) {
         e.rotatePitchRollCamera(0.1f, 0.2f);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"rotatePitchRollCamera(d_pitch, d_roll)\"\" \""},
      {[&](crvMain& e) {
         e.rotateAtEyeCamera(0.1f, 0.2f);
         return true;
       },
       u"pRenderer&&\"NULL poiner for \"\"rotateAtEye(d_Up, d_Right)\"\" \""},
      {[&](crvMain& e) { return e.getCameraLocalTransformation(&matrix) == nullptr; },
       u"pRenderer&&\"NULL poiner for \"\"getCameraLocalTransformation(Out)\"\" \""},
      {[&](crvMain& e) { return e.createItemController(u"tank") == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createItemWithController(pName)\"\" \""},
      {[&](crvMain& e) { return e.createCubeItemController(1, 2, 3, 4) == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createCubeItemWithController( dX, dY, dZ, color)\"\" \""},
      {[&](crvMain& e) { return e.createDummyItemController(1, 2, 3, 4, u"m") == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createDummyItemController( dX, dY, dZ, color,pModelName)\"\" \""},
      {[&](crvMain& e) { return e.createArtCursorItemController(u"t", 1.0f) == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createArtCursorItemController( strTexture, fSize )\"\" \""},
      {[&](crvMain& e) { return e.createItem(u"tank") == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createItem(pName)\"\" \""},
      {[&](crvMain& e) {
         e.modifyItem(nullptr, u"tank");
         return true;
       },
       u"pSceneManager&&\"NULL poiner for \"\"modifyItem(pItem,pName)\"\" \""},
      {[&](crvMain& e) {
         e.removeItemControllerOnly(nullptr);
         return true;
       },
       u"pSceneManager&&\"NULL poiner for \"\"removeItemControllerOnly(it_contr)\"\" \""},
      {[&](crvMain& e) { return !e.removeWithItemController(nullptr, true); },
       u"pSceneManager&&\"NULL poiner for \"\"removeItemWithController(it_contr,keepGeometry)\"\" \""},
      {[&](crvMain& e) {
         e.removeItem(nullptr);
         return true;
       },
       u"pSceneManager&&\"NULL poiner for \"\"removeItem( pItem, false )\"\" \""},
      {[&](crvMain& e) { return e.createControlPoint(2.0f) == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createControlPointController( fRadius )\"\" \""},
      {[&](crvMain& e) { return e.createPhantom(2.0f, 3.0f) == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createPhantomController( fWidth, fDepth )\"\" \""},
      {[&](crvMain& e) { return e.createStrategicArrowController(nullptr) == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createStrategicArrowController( pParams )\"\" \""},
      {[&](crvMain& e) { return e.createGameBorderController({}, u"border.dds", 2.0f, 8.0f) == nullptr; },
       u"pSceneManager&&\"NULL poiner for \"\"createGameBorderController( vSplines, szTexture, fWidth, fTexLength "
       u")\"\" \""},
      {[&](crvMain& e) {
         e.scriptEngineExecString(u"x = 1");
         return true;
       },
       u"pScriptEngine&&\"NULL poiner for \"\"ExecuteString(command)\"\" \""},
      {[&](crvMain& e) {
         e.scriptEngineExecFile(u"a.lua");
         return true;
       },
       u"pScriptEngine&&\"NULL poiner for \"\"ExecuteFile(command)\"\" \""},
      {[&](crvMain& e) { return e.getEventIDforKeys(nullptr, nullptr, 0) == -1; },
       u"false && \"getEventIDforKeys deprecated\""},
  };
  // The last row differs from the others: its text begins with false instead of a service pointer,
  // so it names no service that could be missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.text).ToUtf8());
    // Clearing before each call lets the comparison demand exactly one line, so a method that logs
    // twice fails as well.
    log.Clear();
    EXPECT_TRUE(c.call(*engine));
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{c.text}));
  }
  // Methods without a text stay silent.
  log.Clear();
  // The sevens show that the method writes zeros into all four places and does not merely leave
  // the array alone. The call with null after it must simply return.
  int32_t screen[4] = {7, 7, 7, 7};
  engine->getScreenRect(screen);
  EXPECT_EQ(std::vector<int32_t>(screen, screen + 4), (std::vector<int32_t>{0, 0, 0, 0}));
  engine->getScreenRect(nullptr);
  engine->setFogParams(1.0f, 2.0f);
  engine->setSunLightDir({1.0f, 0.0f, 0.0f});
  // The direction set just before is not kept anywhere without a renderer, so the getter answers
  // with a default vector and not with (1, 0, 0).
  EXPECT_EQ(engine->getSunLightDir(), crvVec3{});
  EXPECT_FLOAT_EQ(engine->getPointMapHeight(1.0f, 1.0f), 0.0f);
  engine->playGlobalEffect(1, {}, nullptr);
  EXPECT_EQ(engine->getPhysicsManager(), nullptr);
  engine->toggleFullScreen();
  // One entry goes in and one must remain: without a renderer the list is left untouched. A
  // started headless renderer also answers false but empties the list.
  std::vector<crv::DisplayMode> modes(1);
  EXPECT_FALSE(engine->enumDisplayModes(640, 480, modes));
  EXPECT_EQ(modes.size(), 1u);
  // Six different values make it visible if even one field were overwritten or swapped.
  crv::DisplaySettings display{1, 2, 3, 4, 5, 6};
  engine->getDisplaySettings(display);
  EXPECT_EQ(display, (crv::DisplaySettings{1, 2, 3, 4, 5, 6}));
  engine->changeDisplayMode(display);
  engine->applyRenderSettings(GraphicsSettings());
  engine->constructMapBorder(4.0f, 50.0f, 300.0f, 0, 1024, 0, 1024, u"border.dds");
  EXPECT_EQ(engine->createCursorItem(8, nullptr, 64), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

// The limit is 255 characters, which with the terminator fills 256 places. Both calls return true,
// so the result does not say whether the file ran; only the log does.
TEST_F(EngineMainTest, AnItemFileNameTooLongForItsBufferRunsNothingAndIsLogged) {
  engine = std::make_unique<crvMain>();
  const std::u16string longName(256, u'a');
  EXPECT_TRUE(engine->insertItemFromFile(longName.c_str()));
  ASSERT_EQ(log.Lines().size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of the
  // message is left open.
  EXPECT_EQ(log.Lines()[0].rfind(u"crvMain::insertItemFromFile: the file name \"aaa", 0), 0u);
  log.Clear();
  // One character less gets past the length check and reaches the script engine call. The engine
  // was not started, so the text about the missing script engine is the proof.
  const std::u16string fits(255, u'a');
  EXPECT_TRUE(engine->insertItemFromFile(fits.c_str()));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::u16string>{u"pScriptEngine&&\"NULL poiner for \"\"ExecuteFile(command)\"\" \""}));
}

TEST_F(EngineMainTest, TheScreenRectangleIsTheRecordsSizeOnceStarted) {
  ASSERT_TRUE(Start());
  int32_t screen[4] = {};
  engine->getScreenRect(screen);
  EXPECT_EQ(std::vector<int32_t>(screen, screen + 4), (std::vector<int32_t>{0, 0, 800, 600}));
}

// The device may grant a size other than the one requested. The request of 1280 by 720 would give
// about 1.78, but the back buffer is 1280 by 1024, and 1280 / 1024 = 1.25 is what the camera must
// use to avoid a stretched picture.
TEST_F(EngineMainTest, TheMainCameraTakesTheShapeOfTheBackBufferTheDeviceGot) {
  params.width = 1280;
  params.height = 720;
  backEnd.givenWidth = 1280;
  backEnd.givenHeight = 1024;
  ASSERT_TRUE(Start());
  ASSERT_NE(crvMain::pRenderer->getMainCamera(), nullptr);
  EXPECT_FLOAT_EQ(crvMain::pRenderer->getMainCamera()->aspect(), 1.25f);
}

// The range is 0 to 3: 7 becomes 3 and -2 becomes 0. Event 11 carries the clamped value, so
// handlers never see the number that was passed in.
TEST_F(EngineMainTest, AShaderQualityChangeIsClampedAndAnnouncedAsEvent11) {
  ASSERT_TRUE(Start());
  recorder.events.clear();
  engine->setShadersQuality(7);
  engine->setShadersQuality(-2);
  EXPECT_EQ(crvMain::pRenderer->shadersQuality(), 0);
  EXPECT_EQ(recorder.events, (std::vector<RecordedEvent>{{11, 3, false}, {11, 0, false}}));
}

TEST_F(EngineMainTest, TheDisplayForwardingReachesTheRenderer) {
  params.fullScreen = 1;
  params.refreshRate = 60;
  params.multisampling = 4;
  ASSERT_TRUE(Start());
  crv::DisplaySettings display;
  engine->getDisplaySettings(display);
  // The values come from the parameter record: 800 by 600 is its default size, followed by full
  // screen 1, refresh rate 60 and, in the last place, multisampling 4.
  EXPECT_EQ(display, (crv::DisplaySettings{800, 600, 1, 60, 0, 4}));
  engine->toggleFullScreen();
  engine->getDisplaySettings(display);
  EXPECT_EQ(display.fullScreen, 0);
  // A mode change keeps the window: only the toggle leaves it.
  engine->changeDisplayMode({1280, 720, 1, 75, 1, 0});
  engine->getDisplaySettings(display);
  EXPECT_EQ(display, (crv::DisplaySettings{1280, 720, 0, 75, 1, 0}));
  // A request without a size is no mode.
  engine->changeDisplayMode({0, 720, 0, 60, 0, 0});
  // A zero width and a negative height are both refused without a log line, and the settings read
  // below are still those of the last valid change.
  engine->changeDisplayMode({1280, -1, 0, 60, 0, 0});
  engine->getDisplaySettings(display);
  EXPECT_EQ(display, (crv::DisplaySettings{1280, 720, 0, 75, 1, 0}));
  int32_t screen[4] = {};
  // The rectangle follows the current mode, not the size the engine was started with.
  engine->getScreenRect(screen);
  EXPECT_EQ(std::vector<int32_t>(screen, screen + 4), (std::vector<int32_t>{0, 0, 1280, 720}));
  // The headless renderer has no adapter to offer modes.
  std::vector<crv::DisplayMode> modes(2);
  EXPECT_FALSE(engine->enumDisplayModes(640, 480, modes));
  EXPECT_TRUE(modes.empty());
  GraphicsSettings settings;
  settings.Set(GraphicsSettings::ShadersQuality, 2);
  engine->applyRenderSettings(settings);
  EXPECT_EQ(crvMain::pRenderer->renderSettings().Get(GraphicsSettings::ShadersQuality), 2);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EngineMainTest, TheMapBorderAndTheTerrainItemsReachTheSceneManager) {
  ASSERT_TRUE(Start());
  // The limits are passed as minimum and maximum for x, then for z, so 1014 is the largest x and
  // 20 the smallest z. Four different numbers reveal any mix-up between them.
  engine->constructMapBorder(4.0f, 50.0f, 300.0f, 10, 1014, 20, 1004, u"border.dds");
  const crv::MapBorderRecord* border = crvMain::pSceneManager->mapBorder();
  ASSERT_NE(border, nullptr);
  EXPECT_FLOAT_EQ(border->visibilityDistance, 300.0f);
  EXPECT_EQ(border->maxX, 1014);
  EXPECT_EQ(border->minZ, 20);
  EXPECT_EQ(border->texture, u"border.dds");
  log.Clear();
  // The controllers manager makes the cursor's item, whose node keeps the texture.
  const crv::Pointer<crv::Texture> texture(new crv::Texture());
  EXPECT_NE(engine->createCursorItem(8, texture.get(), 64), nullptr);
  // The local Pointer accounts for one reference, so a count above 1 means that something else now
  // holds the texture too. The node can therefore keep using it after the caller lets go.
  EXPECT_GT(texture->getRefCount(), 1);
  EXPECT_TRUE(log.Lines().empty());
  // Arrows and borders that cannot be built say so and give nothing.
  EXPECT_EQ(engine->createStrategicArrowController(nullptr), nullptr);
  EXPECT_EQ(engine->createGameBorderController({}, u"border.dds", 2.0f, 8.0f), nullptr);
  // One line for each of the two refused calls. Here the services exist, so it is the arguments, a
  // null pointer and an empty spline list, that are turned down.
  EXPECT_EQ(log.Lines().size(), 2u);
}

// A camera handler that says when it goes.
class CountedCameraHandler : public crvBaseCameraHandler {
 public:
  // The counter is held by reference and must outlive the handler, because the destructor writes
  // to it.
  explicit CountedCameraHandler(int& deleted) : m_deleted(deleted) {}
  ~CountedCameraHandler() override { ++m_deleted; }

 private:
  int& m_deleted;
};

// The engine owns the handler it is given. Replacing it, passing null or destroying the engine
// deletes it, so the caller must not delete it as well. The counter follows this through as 0, 1,
// 2 and 3.
TEST_F(EngineMainTest, ANewCameraHandlerReplacesAndDeletesTheOldOneAndTheEngineDeletesTheLast) {
  ASSERT_TRUE(Start());
  EXPECT_NE(engine->getCameraHandler(), nullptr) << "the engine's own";
  int deleted = 0;
  auto* first = new CountedCameraHandler(deleted);
  engine->setNewCameraHandler(first);
  // Passing the held handler again must be recognised as no change. Deleting the old one first
  // would leave the engine holding a pointer to a destroyed object.
  engine->setNewCameraHandler(first);  // the one held already stays
  EXPECT_EQ(deleted, 0);
  engine->setNewCameraHandler(new CountedCameraHandler(deleted));
  EXPECT_EQ(deleted, 1);
  engine->setNewCameraHandler(nullptr);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(engine->getCameraHandler(), nullptr);
  engine->setNewCameraHandler(new CountedCameraHandler(deleted));
  // The engine is destroyed inside the test on purpose: the last handler refers to the local
  // counter, which is gone once the test body returns, while the engine belongs to the fixture and
  // would live longer.
  engine.reset();
  EXPECT_EQ(deleted, 3);
}

// Scene managers can also be made by name through the pattern factory. Neither constructing nor
// destroying such an extra one may touch SceneManager::instance(), which must keep pointing to the
// engine's own.
TEST_F(EngineMainTest, ASceneManagerTheRegistryMakesLeavesTheEnginesPublished) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  ASSERT_TRUE(Start());
  const auto& factory = kv::PatternFactory<crv::SceneManager>::getInstance();
  crv::SceneManager* made = factory.CreateById(*factory.GetFactoryInfo("crv::SceneManager")->GetId());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(crv::SceneManager::instance(), crvMain::pSceneManager);
  // The created object belongs to the caller. The check is repeated after the deletion because a
  // destructor that cleared the static pointer would go unnoticed by the first one.
  delete made;
  EXPECT_EQ(crv::SceneManager::instance(), crvMain::pSceneManager);
}

TEST_F(EngineMainTest, ForwardingReachesTheStartedServices) {
  ASSERT_TRUE(Start());
  // The water's parameter set exists, so the renderer builds the water (else its script runs).
  bool isNew = false;
  const crv::Pointer<crv::ShaderParametersSet> waterSet(crv::FindOrNewParametersSet(u"water params", isNew));
  // The height 3.5 must reach both the renderer and the physics manager, or the drawn water and
  // the simulated water would lie at different levels. Read as alpha, red, green, blue, the colour
  // 0xFF0000FF has a blue byte of FF, and 255 / 255 gives the 1.0 in color[2].
  engine->setWater(u"water.fx", u"water params", 3.5f, 0xFF0000FFu, nullptr, 0.5f);
  EXPECT_FLOAT_EQ(crvMain::pRenderer->water().height, 3.5f);
  ASSERT_NE(crvMain::pRenderer->waterSettings(), nullptr) << "the renderer built the water";
  EXPECT_FLOAT_EQ(crvMain::pRenderer->waterSettings()->color[2], 1.0f);
  EXPECT_FLOAT_EQ(engine->getPhysicsManager()->waterLevel(), 3.5f);
  engine->setSceneDimensions({0.0f, -10.0f, 0.0f}, {1024.0f, 100.0f, 1024.0f});
  EXPECT_EQ(crvMain::pRenderer->sceneMax(), (crvVec3{1024.0f, 100.0f, 1024.0f}));
  engine->setFogParams(10.0f, 900.0f);
  engine->setFogColor(0.5f, 0.6f, 0.7f);
  EXPECT_FLOAT_EQ(crvMain::pRenderer->fogEnd(), 900.0f);
  EXPECT_EQ(crvMain::pRenderer->fogColor(), (crvVec3{0.5f, 0.6f, 0.7f}));
  engine->changeWaterSpeed(0.5f, 0.25f);
  // The speed is kept twice, in the water record and in the settings of the water already built,
  // so a change has to update both to show at once.
  EXPECT_FLOAT_EQ(crvMain::pRenderer->water().speedZ, 0.25f);
  EXPECT_FLOAT_EQ(crvMain::pRenderer->waterSettings()->speedZ, 0.25f);
  // Each light colour reaches the effects' constants at once.
  auto* headless = dynamic_cast<crv::HeadlessRenderer*>(crvMain::pRenderer);
  ASSERT_NE(headless, nullptr);
  // Earlier steps also leave entries in the call list. Emptying it makes the later count of 3
  // stand for the three light setters alone: sun diffuse, sun ambient and shadow ambient.
  headless->clearCalls();
  EXPECT_EQ(engine->setSunLightDiffuse({1.0f, 0.9f, 0.8f}), nullptr);  // no sun geometry yet
  EXPECT_EQ(crvMain::pRenderer->sun().diffuse, (crvVec3{1.0f, 0.9f, 0.8f}));
  engine->setSunLightAmbient({0.3f, 0.3f, 0.4f});
  engine->setShadowLightAmbient({0.2f, 0.2f, 0.3f});
  EXPECT_EQ(std::count(headless->calls().begin(), headless->calls().end(), "updateLightConstants"), 3);
  // The clouds shadow map is made (a back end that makes textures) before the file goes into it.
  engine->getClassIdFactory()->registerClass(crv::CRV_TEXTUREDX9,
                                             [](int32_t) -> crv::Object* { return new crv::Texture(); });
  engine->setCloudsShadowMap(u"clouds.dds", 300.0f);
  EXPECT_EQ(crvMain::pRenderer->clouds().shadowMap, u"clouds.dds");
  EXPECT_NE(crvMain::pRenderer->cloudsShadowMap(), nullptr);
  EXPECT_EQ(engine->addRenderCursorImage(u"cursor.dds", nullptr), 0) << "kept, though without a texture";
  // The 0 is the index returned for the first image added, so an image without a texture can still
  // be selected.
  EXPECT_TRUE(engine->setRenderCurrentCursor(0));
  engine->moveCamera(1.0f, -2.0f);
  crvMat34 camera;
  ASSERT_EQ(engine->getCameraTransformation(&camera), &camera);
  // The two arguments move along x and z and leave the height alone: from (500, 100, 500), the
  // steps 1 and -2 lead to (501, 100, 498).
  EXPECT_EQ(camera.translation, (crvVec3{501.0f, 100.0f, 498.0f}));

  // The local Pointer keeps its own reference, so the node stays valid after it has been taken out
  // of the scene graph again.
  crv::Pointer<crv::GeometryNode> global(new crv::GeometryNode());
  engine->insertGlobalGeometryNode(global.get());
  EXPECT_EQ(crvMain::pSceneManager->sceneGraph()->geometryNodes().size(), 1u);
  engine->removeGlobalGeometryNode(global.get());
  EXPECT_TRUE(crvMain::pSceneManager->sceneGraph()->geometryNodes().empty());

  // Culling: the scene's distance blending (off for a battle phase) and a static-shadow refresh.
  engine->setDistanceBlendParams(false, 0.0f);
  const crv::GeomsDistanceBlendParams& blend = crvMain::pSceneManager->geometryManager().getDistanceBlendParams();
  EXPECT_FALSE(blend.enabled);
  EXPECT_FLOAT_EQ(blend.distance, 0.0f);
  // The counter is compared with its value just before the call, as earlier steps may already have
  // caused refreshes.
  const int32_t refreshes = crvMain::pRenderer->staticShadowRefreshes();
  engine->refreshStaticShadows();
  EXPECT_EQ(crvMain::pRenderer->staticShadowRefreshes(), refreshes + 1);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
