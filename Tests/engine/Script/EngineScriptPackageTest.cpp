/*
 * Runs short Lua texts against the functions, methods and constants the engine offers to scripts,
 * then checks what they did on the C++ side. A test leaves its results in Lua globals, which
 * outlive the chunk, and reads them back as numbers, types or raw pointers. Created objects that a
 * test has to hold go through Adopt, which keeps them until TearDown. Calls expected to raise go
 * through ErrorOf, which hands back the message; failures that are logged instead are looked up in
 * the captured log.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/GeometryDamaged.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/BILLBOARD_INFO.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

class EngineScriptPackageTest : public test::ScriptEngineTest {
 protected:
  void TearDown() override {
    // The holds are dropped before the base fixture's teardown, so that no adopted object outlives
    // it through this list.
    m_adopted.clear();
    ScriptEngineTest::TearDown();
  }
  // The engine object a script left in the global, now held by the test (Lua never frees one).
  template <class T>
  T* Adopt(const char* global) {
    // The pointer is taken as an Object without a check, so the global has to hold an engine
    // object. A global without one gives the null default.
    auto* object = static_cast<crv::Object*>(Vm()->getUserPointer(global, nullptr));
    if (object == nullptr) return nullptr;
    // Held before the cast below: an object that is no T gives null to the test but is still let
    // go in TearDown. Adopting one object through two globals adds two holds.
    m_adopted.emplace_back(object);
    return dynamic_cast<T*>(object);
  }
  // Runs the text in a protected call; the error message, or "" when it ran.
  std::string ErrorOf(const std::string& text) {
    // The result goes into the globals ok and message, so a later call overwrites them. The text
    // shares its line with the closing "end)", so a Lua line comment in it would swallow the end
    // of the wrapper.
    Run(("ok, message = pcall(function() " + text + " end)").c_str());
    return Vm()->getBool("ok", false) ? "" : String("message");
  }

 private:
  std::vector<crv::Pointer<crv::Object>> m_adopted;
};

TEST_F(EngineScriptPackageTest, CreateVerticesTakesCountsAndAMaskOrAName) {
  // The first form names its sets by mask: one position set and one uv set, with no colour asked
  // for. The second form has a name in place of the mask and ends up without a position set.
  Run("counted = CreateVertices(100, 50, VA_POSITION1 + VA_UV1)\nnamed = CreateVertices('Hull', 3, 4)");
  auto* counted = Adopt<crv::Vertices>("counted");
  auto* named = Adopt<crv::Vertices>("named");
  ASSERT_NE(counted, nullptr);
  ASSERT_NE(named, nullptr);
  // MakeStatic does nothing: only a restored archive makes vertices static.
  EXPECT_FALSE(counted->isStatic());
  EXPECT_EQ(counted->streamFormat(), crv::Vertices::kPosition1 | crv::Vertices::kUV1);
  // A remainder takes a whole triangle: 50 / 3 is 16 with 2 indices left over, so 17.
  EXPECT_EQ(counted->GetTrianglesQuantity(), 17) << "50 indices need 17 triangles";
  EXPECT_EQ(counted->GetVerticesQuantity(), 100);
  EXPECT_EQ(counted->positionSets(), 1u);
  EXPECT_EQ(counted->uvSets(), 1u);
  EXPECT_EQ(counted->triangleSets(), 1u);
  EXPECT_EQ(counted->colorSets(), 0u);
  EXPECT_FALSE(named->isStatic());
  // The name is stored in lower case: 'Hull' comes back as "hull".
  EXPECT_EQ(std::u16string(named->getName()), u"hull");
  EXPECT_EQ(named->positionSets(), 0u);
  EXPECT_NE(ErrorOf("CreateVertices(true, 1, 2)").find("error in function 'CreateVertices'."), std::string::npos);
}

TEST_F(EngineScriptPackageTest, CountsOfZeroOrLessCreateNothing) {
  // Zero and a negative count both give nil rather than an empty object, while the positive counts
  // beside them show that the same two functions do create.
  Run("none = createGeometryDamaged(0)\nnothing = CreateDamagingItemLeveled(-1)\n"
      "zones = createGeometryDamaged(2)\nlevels = CreateDamagingItemLeveled(3)");
  EXPECT_EQ(Type("none"), LUA_TNIL);
  EXPECT_EQ(Type("nothing"), LUA_TNIL);
  auto* zones = Adopt<crv::GeometryDamaged>("zones");
  auto* levels = Adopt<crv::DamagingItemLeveled>("levels");
  ASSERT_NE(zones, nullptr);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(zones->zoneCount(), 2);
  // A level whose entity file makes no item is logged and stays empty; the item stays invalid.
  Run("levels:setDamageState(3, 'broken.mdl', 50)\nlevels:setDamageState(1, 'half.mdl', 50)");
  ASSERT_EQ(levels->levels().size(), 3u);
  EXPECT_FALSE(levels->levels()[1].item);
  EXPECT_TRUE(Logged(u"NOT LOADED ITEM STATE half.mdl"));
  EXPECT_TRUE(levels->isInvalid());
}

TEST_F(EngineScriptPackageTest, GetShaderFallsBackToTheFlatShaderAndLogsTheMiss) {
  // The back end is told to fail this one name, which forces the fallback; the shader that comes
  // back then bears the fallback's name, not the requested one.
  backEnd.missingShaders = {u"nowhere.fx"};
  Run("shader = GetShader('nowhere.fx')");
  // Read without Adopt, so the test takes no hold on the shader.
  auto* shader = static_cast<crv::Shader*>(Vm()->getUserPointer("shader", nullptr));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(std::u16string(shader->getName()), u"data\\shaders\\flat.fx");
  EXPECT_TRUE(Logged(u"no shader with name nowhere.fx"));
  EXPECT_TRUE(Logged(u"sh && \"not found shader\""));
  Run("texture = GetTexture('grass.dds')");
  EXPECT_EQ(Type("texture"), LUA_TNIL);
}

TEST_F(EngineScriptPackageTest, FogAndStaticShadowsSwitchTheirEngineFlags) {
  Run("enableFog(false)\nenableStaticShadows(true)");
  // The two flags have opposite senses. Flag 4 is set while fog is off, whereas flag 256 is set
  // while static shadows are on, so false for one and true for the other set both.
  EXPECT_TRUE(engine->checkDebugFlag(4));
  EXPECT_TRUE(engine->checkDebugFlag(256));
  Run("enableFog(true)\nenableStaticShadows(false)");
  EXPECT_FALSE(engine->checkDebugFlag(4));
  EXPECT_FALSE(engine->checkDebugFlag(256));
}

TEST_F(EngineScriptPackageTest, ABillboardRecordTakesDegreesAndIsFreedByCreateBillboard) {
  // SetRotation takes degrees and stores radians: 180 becomes 3.1415927. The record is checked
  // before createBillboard is called, because that call frees it and leaves this pointer dangling.
  Run("info = createBillboardInfo()\ninfo:SetRotation(180)\ninfo:SetTexture('tree.dds')\ninfo:SetType(BB_WATER_DECAL)");
  const auto* info = static_cast<BILLBOARD_INFO*>(Vm()->getUserPointer("info", nullptr));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->rotation, 3.1415927f);
  EXPECT_EQ(info->texture, u"tree.dds");
  EXPECT_EQ(info->type, 1);
  Run("first = createBillboard(info)");
  // Ids count from 1, and the billboard made from the second record below gets 2.
  EXPECT_EQ(Number("first"), 1.0);
  const crv::crvBillboardFactory::Lists& lists = crvMain::pSceneManager->billboardFactory().lists();
  ASSERT_EQ(lists.size(), 1u);
  // Billboards are grouped in lists whose key carries the texture name, so one billboard makes one
  // list with one entry.
  EXPECT_EQ(lists.begin()->first.name, u"tree.dds");
  ASSERT_EQ(lists.begin()->second->billboards.size(), 1u);
  EXPECT_EQ(lists.begin()->second->billboards[0].id, 1);
  // The record is gone: every further use is the invalid-'self' error.
  EXPECT_NE(ErrorOf("createBillboard(info)").find("invalid 'self' in function 'createBillboard'"), std::string::npos);
  EXPECT_NE(ErrorOf("info:SetType(0)").find("invalid 'self' in function 'SetType'"), std::string::npos);
  // A new record works, whatever address it gets.
  Run("again = createBillboardInfo()\nagain:SetWidth(2)\nsecond = createBillboard(again)");
  EXPECT_EQ(Number("second"), 2.0);
}

TEST_F(EngineScriptPackageTest, FnNameRefersToTheWideNameOfACode) {
  // Code 64 is FN_TOTAL, one past the last named code, so it yields the placeholder text with the
  // number in it instead of a name.
  Run("one = FN_NAME(1)\nlast = FN_NAME(64)\nroot = FN_NAME(FN_ROOT)");
  const auto* one = static_cast<const char16_t*>(Vm()->getUserPointer("one", nullptr));
  const auto* last = static_cast<const char16_t*>(Vm()->getUserPointer("last", nullptr));
  const auto* root = static_cast<const char16_t*>(Vm()->getUserPointer("root", nullptr));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::u16string(one), u"FN_NONE");
  EXPECT_EQ(std::u16string(last), u"< unknown bone #64 >");
  EXPECT_EQ(std::u16string(root), u"FN_ROOT");
  // A script receives a userdata that refers to the wide text, not a Lua string, which is why the
  // test reads the names through getUserPointer.
  EXPECT_EQ(Type("one"), LUA_TUSERDATA);
}

TEST_F(EngineScriptPackageTest, SetWaterHandsTheLastArgumentAsAlphaAndNoHazeAlphaLast) {
  // After the two names come the height, then red, green and blue, then the haze alpha. This call
  // has eleven arguments and no alpha for the colour, so 0.85 is used: 0.85 * 255 = 216.75, cut to
  // 216, which is 0xD8.
  Run("setWater('water.fx', 'water', 3, 1, 0, 0, 0.25, 1, 2, 3, 4)");
  // A reference, not a copy: the checks after the second setWater read the new values through it.
  const crv::Renderer::WaterRecord& water = crvMain::pRenderer->water();
  EXPECT_EQ(water.height, 3.0f);
  EXPECT_EQ(water.colour, 0xD8FF0000u);  // alpha 0.85
  EXPECT_EQ(water.hazeAlpha, 0.25f);
  // The twelfth argument is the colour's alpha: 0.5 * 255 = 127.5, cut to 127, which is 0x7F.
  // Green alone is 1, so the rest is 00FF00.
  Run("setWater('water.fx', 'water', 4, 0, 1, 0, 0.5, 1, 2, 3, 4, 0.5)");
  EXPECT_EQ(water.colour, 0x7F00FF00u);
  EXPECT_EQ(water.hazeAlpha, 0.5f);
}

TEST_F(EngineScriptPackageTest, WrongArgumentsRaiseTheFunctionsErrorAndNilReachesNothing) {
  struct Case {
    const char* call;
    const char* raised;  // "" when the call runs
  };
  // Nil as the object a method is called on raises the invalid-'self' error, while nil as an
  // ordinary object argument is let through. The message carries the binding's own name, which can
  // differ from the one the script used: Node1.setTransformation reports
  // 'setNodeLocalTransformation'.
  const Case cases[] = {
      {"setWater('a')", "error in function 'setWater'."},
      {"enableFog(true, 1)", "error in function 'enableFog'."},
      {"setFogParams('far', 2)", "error in function 'setFogParams'."},
      {"setFogParams('10', 2)", ""},  // a numeric text is a number
      {"getSceneManager():insertNode(3)", "error in function 'insertNode'."},
      {"Node1.setTransformation(nil, 0, 0, 0, 1, 0, 0, 0)", "invalid 'self' in function 'setNodeLocalTransformation'"},
      {"Object.SetName(nil, 'x')", "invalid 'self' in function 'setName'"},
      {"GeometryBody.setGlossValue(nil, 1)", "invalid 'self' in function 'SetGlossValue'"},
      {"setHeightMap(nil, 1, 1)", ""},
      {"GetShader(nil)", ""},
      {"getSceneManager():insertNode(nil)", ""},
      {"FinalizeTrackLoading(nil, 'walk', 1)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string error = ErrorOf(c.call);
    // An empty expectation needs its own branch, since find("") succeeds on any text and would let
    // an unexpected error pass.
    if (c.raised[0] == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.raised), std::string::npos) << error;
    }
  }
  // The nil calls ran without an error, so their lack of effect is checked here: no root node, no
  // height map, and a log line for the missing track.
  EXPECT_TRUE(crvMain::pSceneManager->sceneGraph()->rootNodes().empty());
  EXPECT_EQ(engine->getHeightMapName(), nullptr);
  EXPECT_TRUE(Logged(u"No track to Finalize ->'walk'"));
}

TEST_F(EngineScriptPackageTest, ANodeTreeBuiltByAScriptReachesTheScene) {
  // Everything is local to the chunk, so no global is left to adopt; the test reaches the objects
  // through the scene manager. The last four numbers of setTransformation, 0, 0, 0, 1, are the
  // identity rotation.
  Run("local node = CreateNode1()\n"
      "local child = CreateNode1()\n"
      "child:setTransformation(1, 2, 3, 0, 0, 0, 1)\n"
      "node:attachChild(child)\n"
      "local geometry = createGeometryNode(2)\n"
      "local body = createGeometryBody()\n"
      "body:setPriority(EN_PRIOR_GLASS)\n"
      "geometry:addBody(body, 40)\n"
      "node:attachGeometry(geometry)\n"
      "getSceneManager():insertNode(node)\n"
      "local item = CreateItem()\n"
      "item:insertNodesTree(node)\n"
      "getSceneManager():insertItem(item)");
  const auto& nodes = crvMain::pSceneManager->sceneGraph()->rootNodes();
  // Inserting the item adds no second root, although the node was put into both the scene and the
  // item.
  ASSERT_EQ(nodes.size(), 1u);
  ASSERT_EQ(nodes[0]->children().size(), 1u);
  EXPECT_EQ(nodes[0]->children()[0]->localTransform().translation.z, 3.0f);
  ASSERT_EQ(nodes[0]->geometryNodes().size(), 1u);
  // attachGeometry was called without a binding, which gives kRigid.
  EXPECT_EQ(nodes[0]->geometryBindings(), std::vector<int32_t>{crv::Node1::kRigid});
  const crv::GeometryNode& geometry = *nodes[0]->geometryNodes()[0];
  EXPECT_EQ(geometry.boneCount(), 2u);
  ASSERT_EQ(geometry.bodies().size(), 1u);
  EXPECT_EQ(geometry.bodies()[0]->priority, 11);
  EXPECT_EQ(geometry.bodies()[0]->lodDistance, 40.0f);
  ASSERT_EQ(crvMain::pSceneManager->items().size(), 1u);
  // The item and the scene graph share one node object; insertNodesTree made no copy.
  EXPECT_EQ(crvMain::pSceneManager->items()[0]->roots()[0].get(), nodes[0].get());
}

TEST_F(EngineScriptPackageTest, ScriptsRunFilesNestedAndFindParameterSetsByTheirFile) {
  // The inner file adds 1 on each run. The plain call runs it, and ExecuteFileOnce then finds it
  // already run, so outer reads 1; a second run would make it 2.
  Files()[u"inner.lua"] = "inner = (inner or 0) + 1";
  Files()[u"outer.lua"] = "ExecuteFile('inner.lua')\nExecuteFileOnce('inner.lua')\nouter = inner";
  Files()[u"water.sps"] = "local set = CreateShaderParametersSet()\nset:SetName('water.sps')\nset:SetTexture('w.dds', TEXTURE_NORMALMAP)\nmade = set";
  Vm()->ExecuteFile(u"outer.lua");
  EXPECT_EQ(Number("outer"), 1.0);
  // The set's file makes it; the engine finds it by name once the renderer holds it.
  Run("found = GetShaderParametersSet('water.sps')");
  auto* made = Adopt<crv::ShaderParametersSet>("made");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->stageTexture(16), u"w.dds");
  // Naming the set entered it into the renderer's container, where the engine finds it.
  EXPECT_EQ(Adopt<crv::ShaderParametersSet>("found"), made);
  EXPECT_FALSE(Logged(u"can't find(and/or load) requested ShaderParametersSet - water.sps"));
}

TEST_F(EngineScriptPackageTest, MetaShadersAndAnimationTracksComeFromTheClassIdFactory) {
  // No quality is passed to SetSpecialRenderShader, which stands for quality 0. Both track keys
  // sit at time 0, the first argument, followed by the rotation or the translation.
  Run("meta = CreateMetaShader()\nmeta:SetSpecialRenderShader(GetShader('glass.fx'), 2)\n"
      "track = CreateAnimationTrack()\ntrack:AddRotatingKey(0, 0, 0, 0, 1)\ntrack:AddTranslatingKey(0, 1, 2, 3)\n"
      "FinalizeTrackLoading(track, 'Walk', 2.5)");
  auto* meta = Adopt<crv::MetaShader>("meta");
  auto* track = Adopt<crv::AnimationTrack>("track");
  ASSERT_NE(meta, nullptr);
  ASSERT_NE(track, nullptr);
  // Pass 2 at quality 0 fills the whole row of the pass; other passes stay empty.
  for (int32_t quality = 0; quality < 4; ++quality) {
    ASSERT_NE(meta->getShaderFor(2, quality), nullptr);
    EXPECT_EQ(std::u16string(meta->getShaderFor(2, quality)->getName()), u"glass.fx");
  }
  EXPECT_EQ(meta->getShaderFor(3, 0), nullptr);
  EXPECT_TRUE(track->isDiscretized());
  EXPECT_EQ(std::u16string(track->getName()), u"walk");
  // Finalizing made the one frame and freed the keys.
  ASSERT_EQ(track->keysN(), 1);
  EXPECT_EQ(track->getLocalTransformation(0)->translation, (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(track->rotatingKeys().empty());
}

TEST_F(EngineScriptPackageTest, TheConstantsHoldTheirFixedValues) {
  struct Case {
    const char* name;
    double value;
  };
  const Case cases[] = {
      {"VA_TOTAL", 1025},         {"VA_COLOR1", 1024},       {"FN_NONE", 1},
      {"FN_TOTAL", 64},           {"FN_EF_DEFAULTCOMBUSTION10", 63},
      {"CRV_LUASCRIPTINSTANCE", 54}, {"CRV_MAXCLASSID", 75}, {"CRV_ANIMATIONS_BLEND", 0x80000},
      {"CRV_DEF_RIGID", 1},       {"TEXTURE_TOTAL", 26},     {"EN_PRIOR_TOTAL", 18},
      {"EAT_TOTAL", 8},           {"SHT_TOTAL", 7},          {"CRV_PHYSX_FFC_TOROIDAL", 3},
      {"EN_FLAG_SKIP_ALPHA_HEIGHT_CHECK", 32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Number gives -1 for a global that is missing or no number, and no row expects -1, so an
    // unregistered constant fails its row.
    EXPECT_EQ(Number(c.name), c.value);
  }
}

}  // namespace
