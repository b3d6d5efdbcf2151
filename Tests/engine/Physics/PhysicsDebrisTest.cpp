// Debris pieces: one actor from the model's physics file, one model entry and one Lua run per
// model, the lazy expiry scan, drawing on the particle render point after a frustum cull, and the
// model files that give no piece.
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Effect.h"
#include "engine/Scene/EffectDescription.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Camera1.h"
#include "tests/engine/Physics/PhysicsDataFixture.h"

namespace {

using crv::PhysicsManager;

// A model file: an item whose first node's first child holds one geometry.
constexpr const char* kModel =
    "model_reads = (model_reads or 0) + 1\n"
    "local g = createGeometryNode(0)\n"
    "g:addBody(createGeometryBody(), 100)\n"
    "local root = CreateNode1()\n"
    "local child = CreateNode1()\n"
    "child:attachGeometry(g)\n"
    "root:attachChild(child)\n"
    "item = CreateItem()\n"
    "item:insertNodesTree(root)\n";

class PhysicsDebris : public test::PhysicsDataTest {
 protected:
  void SetUp() override {
    PhysicsDataTest::SetUp();
    Files()[u"fx/stone_a.lua"] = Text(kModel);
    Files()[u"fx/stone_a.dae"] = Bodies({"stone"});
    camera->setPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
    camera->collectRenderables(nullptr);
    crv::Renderer::instance()->setCurrentCamera(camera.get());
  }
  void TearDown() override {
    crv::getEngineTimer()->setFixedFrameRate(0);  // the process-wide timer, as the test found it
    crv::Renderer::instance()->setCurrentCamera(nullptr);
    PhysicsDataTest::TearDown();
  }
  void Spawn(const char* model, const crvVec3& at, float lifetime) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    physics->spawnDebris(model, at, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, lifetime, 1.0f, white);
  }
  PhysicsManager::ItemRenderer& Debris() { return physics->debrisRenderer(); }

  crv::Pointer<crv::Camera1> camera{new crv::Camera1()};
};

TEST_F(PhysicsDebris, PiecesOfOneModelShareOneEntryAndOneRunOfItsFile) {
  const uint32_t actors = physics->scene()->getNbActors();
  Spawn("fx/stone_a.lua", {0.0f, 50.0f, 100.0f}, 60.0f);
  Spawn("fx/stone_a.lua", {5.0f, 50.0f, 100.0f}, 60.0f);
  EXPECT_EQ(Debris().modelCount(), 1u);
  EXPECT_EQ(Debris().pieceCount(), 2u);
  EXPECT_EQ(LuaNumber("model_reads"), 1.0f);
  EXPECT_EQ(physics->scene()->getNbActors(), actors + 2);
  EXPECT_EQ(physics->collectionCacheSize(), 1u) << "the physics file beside the model, loaded once";
  NxActor* piece = physics->scene()->getActors()[actors];
  EXPECT_EQ(piece->getShapes()[0]->getGroup(), PhysicsManager::PCG_Debris);
  EXPECT_FLOAT_EQ(piece->getGlobalPose().t.y, 50.0f);
}

TEST_F(PhysicsDebris, ShortNamesAreUsedUnchangedAndOtherFilesGiveNoPiece) {
  Files()[u"fx/ab1.dae"] = Bodies({"x"});  // 10 characters, used unchanged
  Files()[u"fx/two_bodies.lua"] = Text(kModel);
  Files()[u"fx/two_bodies.dae"] = Bodies({"a", "b"});
  Files()[u"fx/no_item_x.lua"] = Text("other = 1");
  Files()[u"fx/no_item_x.dae"] = Bodies({"x"});
  const uint32_t actors = physics->scene()->getNbActors();
  Spawn("fx/ab1.dae", {}, 1.0f);
  EXPECT_EQ(Debris().pieceCount(), 0u) << "the model file of that name sets no item";
  EXPECT_EQ(physics->collectionCacheSize(), 1u) << "a 10-character name is the physics file itself";
  EXPECT_EQ(physics->scene()->getNbActors(), actors) << "the actor is released";

  Spawn("fx/two_bodies.lua", {}, 1.0f);
  EXPECT_EQ(Reported(u"can't create debris fx/two_bodies.dae from 2 actors"), 1u);
  EXPECT_EQ(Debris().pieceCount(), 0u);

  // A physics file that is missing, or is no document, makes no actor and says so each time.
  Files()[u"fx/broken_xx.lua"] = Text(kModel);
  Files()[u"fx/broken_xx.dae"] = Text("not a document");
  Files()[u"fx/missing_x.lua"] = Text(kModel);
  const uint32_t beforeBroken = physics->scene()->getNbActors();
  for (int i = 0; i < 2; ++i) {
    Spawn("fx/broken_xx.lua", {}, 1.0f);
    Spawn("fx/missing_x.lua", {}, 1.0f);
  }
  EXPECT_EQ(Reported(u"can't create debris fx/broken_xx.dae from 0 actors"), 2u);
  EXPECT_EQ(Reported(u"can't create debris fx/missing_x.dae from 0 actors"), 2u);
  EXPECT_EQ(Debris().pieceCount(), 0u);
  EXPECT_EQ(physics->scene()->getNbActors(), beforeBroken);

  // A model without "item" after one with it gives nothing: not the earlier model's item.
  Spawn("fx/stone_a.lua", {}, 1.0f);
  Spawn("fx/no_item_x.lua", {}, 1.0f);
  EXPECT_EQ(Debris().modelCount(), 1u);
  EXPECT_EQ(Debris().pieceCount(), 1u);
  physics->spawnDebris("fx/stone_a.phs", {}, {}, {}, 1.0f, 1.0f, nullptr);
  EXPECT_EQ(Debris().pieceCount(), 1u) << "no debris from a Scythe file";
}

TEST_F(PhysicsDebris, ExpiryReleasesPiecesLazilyAtMostAHundredAStep) {
  // Entries are scanned by model name: the long-lived piece's model comes second.
  Files()[u"fx/stone_b.lua"] = Text(kModel);
  Files()[u"fx/stone_b.dae"] = Bodies({"stone"});
  for (int i = 0; i < 150; ++i) Spawn("fx/stone_a.lua", {static_cast<float>(i) * 3.0f, 50.0f, 100.0f}, 0.0f);
  Spawn("fx/stone_b.lua", {0.0f, 80.0f, 100.0f}, 1000.0f);
  ASSERT_EQ(Debris().pieceCount(), 151u);
  crv::getEngineTimer()->setFixedFrameRate(10);
  crv::getEngineTimer()->update();
  ASSERT_GT(corvidEngGetGameTime(), 0.0f);
  Debris().expire();
  EXPECT_EQ(Debris().pieceCount(), 151u - 100u) << "a hundred examined";
  // The cursor counts removed pieces too: it passes the end and starts again.
  Debris().expire();
  EXPECT_EQ(Debris().pieceCount(), 51u);
  Debris().expire();
  EXPECT_EQ(Debris().pieceCount(), 1u) << "lifetime 0 goes at the first scan that reaches it";
  for (int i = 0; i < 3; ++i) Debris().expire();
  EXPECT_EQ(Debris().pieceCount(), 1u) << "the long-lived piece stays";
}

TEST_F(PhysicsDebris, OnlyPiecesInsideTheFrustumAreDrawnAndTheBufferGrowsWhenFull) {
  Spawn("fx/stone_a.lua", {0.0f, 0.0f, 100.0f}, 100.0f);
  Spawn("fx/stone_a.lua", {0.0f, 0.0f, -100.0f}, 100.0f);
  physics->update(0.02f);
  Debris().handleEvent(PhysicsManager::ItemRenderer::kRenderEvent, 0, nullptr);
  EXPECT_EQ(Debris().drawnCount(), 1u) << "the piece behind the camera is not drawn";
  EXPECT_EQ(Debris().pieceCount(), 2u) << "but keeps simulating";
  Debris().handleEvent(9, 0, nullptr);
  EXPECT_EQ(Debris().drawnCount(), 1u) << "other events draw nothing";

  for (int i = 0; i < 1100; ++i) {
    Spawn("fx/stone_a.lua", {static_cast<float>(i % 30) - 15.0f, static_cast<float>(i / 30) - 15.0f, 200.0f}, 100.0f);
  }
  Debris().handleEvent(PhysicsManager::ItemRenderer::kRenderEvent, 0, nullptr);
  EXPECT_EQ(Debris().drawnCount(), 1024u) << "the first frame draws what the buffer holds";
  EXPECT_EQ(Debris().visibleCapacity(), 1024u + 256u);
  Debris().handleEvent(PhysicsManager::ItemRenderer::kRenderEvent, 0, nullptr);
  EXPECT_EQ(Debris().drawnCount(), 1101u);
  physics->setEnabled(false);
  EXPECT_EQ(Debris().pieceCount(), 0u);
  EXPECT_EQ(Debris().modelCount(), 0u);
}

TEST_F(PhysicsDebris, AForceFieldEffectPushesThePiecesInsideItAwayFromItsCentre) {
  // A blast: a push away from the centre inside a sphere of radius 10, played by an effect on the
  // gun tower of an item standing at (0, 20, 100). Bodies feel a twentieth of a field's force
  // (the scene's scale for them) times their volume.
  Files()[u"ff/blast.lua"] =
      Text("force_field = { kernel = { constant = { 8000, 0, 0 } }, shapes = { { shape = CRV_SPHERE, radius = 10 } } }");
  crv::Pointer<crv::Item> item = MakeItem(u"guntower0", {});
  crv::Node1* tower = item->getFunctionNode(crv::FN_GUNTOWER0, 0);
  ASSERT_NE(tower, nullptr);
  tower->setPosition({0.0f, 20.0f, 100.0f});
  crv::Pointer<crv::ItemController> controller(new crv::ItemController());
  controller->attachItem(item.get());
  crv::EffectDescription blast;
  crv::EffectStage stage;
  stage.actionType = crv::EffectStage::kMakeThing;
  stage.stageClass = crv::EffectStage::kForceField;
  stage.attachTo = crv::FN_GUNTOWER0;
  stage.sourceName = "ff/blast.lua";
  blast.stages.push_back(stage);
  crv::Pointer<crv::Effect> effect(new crv::Effect(&blast, {}, nullptr));
  effect->start(0, false, nullptr, controller.get(), 0.0f, nullptr);
  ASSERT_EQ(physics->forceFieldBindingCount(), 1u);
  // The field's carrier follows the tower to its place.
  physics->update(1.0f / 30.0f);
  physics->update(1.0f / 30.0f);

  // Pieces beside the centre, and one well outside the field.
  Spawn("fx/stone_a.lua", {3.0f, 20.0f, 100.0f}, 60.0f);
  Spawn("fx/stone_a.lua", {-3.0f, 20.0f, 100.0f}, 60.0f);
  Spawn("fx/stone_a.lua", {40.0f, 20.0f, 100.0f}, 60.0f);
  const uint32_t n = physics->scene()->getNbActors();
  NxActor* right = physics->scene()->getActors()[n - 3];
  NxActor* left = physics->scene()->getActors()[n - 2];
  NxActor* away = physics->scene()->getActors()[n - 1];
  for (int i = 0; i < 15; ++i) physics->update(1.0f / 30.0f);
  EXPECT_GT(right->getGlobalPose().t.x, 4.0f) << "pushed away from the centre";
  EXPECT_LT(left->getGlobalPose().t.x, -4.0f) << "pushed away from the centre";
  EXPECT_NEAR(away->getGlobalPose().t.x, 40.0f, 1e-3f) << "outside the field nothing pushes";
  EXPECT_LT(away->getGlobalPose().t.y, 20.0f) << "while it falls as the others do";
  item->clearNodeLists();
}

}  // namespace
