// Levelled damaging items built by entity scripts in the started engine: the levels and the
// invalid flag, thresholds, the fade to an invisible level (run by the item controller while the
// item is in view), switches carrying effect nodes and trails over, the accessors, the level cap
// and the scene manager's removal rule.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Landscape/Trail.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Nodes.h"
#include "engine/Items/tOkopItem.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/SceneManager.h"
#include "platform/PhysX/PhysX.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

using crv::DamagingItemLeveled;
using crv::Pointer;

// An entity: a root "root" with a geometry and a child "guntower0" (or none) one unit up.
std::string Entity(bool tower) {
  // The entity script leaves its item in the global "item", the same name building.lua assigns
  // further down. CreateItem sets no class of its own here, so each level gets a plain item with
  // one root.
  std::string text =
      "item = CreateItem()\nlocal root = CreateNode1()\nroot:SetName('root')\n"
      "root:attachGeometry(createGeometryNode(1), -1)\n";
  if (tower) {
    // The first three arguments are the offset, one unit up. The trail test depends on it: 1 for
    // the tower plus 0.5 for the trail gives the world height 1.5.
    text += "local tower = CreateNode1()\ntower:SetName('guntower0')\ntower:setTransformation(0, 1, 0, 0, 0, 0, 1)\n"
            "root:attachChild(tower)\n";
  }
  return text + "item:insertNodesTree(root)\n";
}

class DamagingItemLeveledTest : public test::ScriptEngineTest {
 protected:
  // The base SetUp has to come first because it provides the engine whose raw pointer the facade
  // is given. The entity files are held in memory and must be in place before a script names them.
  void SetUp() override {
    ScriptEngineTest::SetUp();
    // The level setters reach the engine through its facade.
    crv::facade::EnginePointer() = engine.get();
    Files()[u"intact.lua"] = Entity(true);
    Files()[u"ruin.lua"] = Entity(true);
    Files()[u"bare.lua"] = Entity(false);
    // This script creates nothing. It runs on an item that another file has already built, which
    // is how setModifiedDamageState turns ruin.lua's item into one named "modified".
    Files()[u"named.lua"] = "item:SetName('modified')\n";
  }
  void TearDown() override {
    // The fixture object outlives TearDown, so without this reset the last item would be released
    // only after the base class had taken the engine down. The facade's raw pointer is cleared
    // before that point too.
    held = nullptr;
    crv::facade::EnginePointer() = nullptr;
    ScriptEngineTest::TearDown();
  }
  // Runs the lines with `levels` the new item of n levels and holds it.
  DamagingItemLeveled* Make(int n, const std::string& lines) {
    // The item stays in the script global "levels", so a test can go on configuring it with later
    // Run calls. A second Make replaces both that global and held, so a test that needs two items
    // must keep its own pointer to the first.
    Run(("levels = CreateDamagingItemLeveled(" + std::to_string(n) + ")\n" + lines).c_str());
    held = static_cast<crv::Object*>(Vm()->getUserPointer("levels", nullptr));
    // The cast gives null when held is empty or holds another type, so callers assert on the
    // result before they use it.
    return dynamic_cast<DamagingItemLeveled*>(held.get());
  }
  static float Alpha(const crv::Item& item) {
    crv::Item::Colour diffuse{}, ambient{};
    // An ASSERT macro can't be used here, since it returns without a value and this function
    // returns a float. A failure is recorded and the function goes on with the initialised colour.
    EXPECT_TRUE(item.getMaterialColors(&diffuse, &ambient));
    return diffuse.a;
  }

  Pointer<crv::Object> held;
};

TEST_F(DamagingItemLeveledTest, LevelsComeFromEntityFilesAndTheItemIsInvalidUntilEachHasOne) {
  DamagingItemLeveled* item = Make(3, "levels:setDamageState(0, 'intact.lua', 25)");
  ASSERT_NE(item, nullptr);
  // Levels 1 and 2 have no item yet, and one missing level is enough to make the whole item
  // invalid.
  EXPECT_TRUE(item->isInvalid());
  // Level 0 is shown at once: its trees are this item's now.
  EXPECT_EQ(item->currentLevel(), 0);
  EXPECT_EQ(item->roots().size(), 1u);
  EXPECT_TRUE(item->levels()[0].item->roots().empty());
  // This fills the two remaining levels in one script: one from an entity file changed by a second
  // file, and one invisible level that needs no file and holds an empty item.
  Run("levels:setModifiedDamageState(1, 'ruin.lua', 'named.lua', 50)\nlevels:setDamageNotVizibleState(2, 100)");
  EXPECT_FALSE(item->isInvalid());
  EXPECT_EQ(std::u16string(item->getItemName(1)), u"modified");
  EXPECT_EQ(item->getItemClassID(2), crv::CRV_ITEM_EMPTY);
  EXPECT_EQ(item->getPercentsMax(1), 50.0f);
  // A stage equal to the level count leaves the levels as they are.
  const crv::Item* before = item->levels()[2].item.get();
  log.Clear();
  // With three levels the valid stages are 0 to 2, so stage 3 is the first one outside the range
  // and catches a check that is off by one.
  Run("levels:setDamageState(3, 'bare.lua', 10)\nlevels:setDamageNotVizibleState(3, 10)");
  ASSERT_EQ(item->levels().size(), 3u);
  EXPECT_EQ(item->levels()[2].item.get(), before);
  EXPECT_EQ(item->getPercentsMax(2), 100.0f);
  EXPECT_TRUE(Logged(u"setNotVizibleState stage 3, but max stage is 2"));
  // A file that can't be loaded must leave the level whole: its threshold stays at 50 and does not
  // become the 10 passed along with the bad name.
  Run("levels:setDamageState(1, 'nowhere.lua', 10)");
  EXPECT_TRUE(Logged(u"NOT LOADED ITEM STATE nowhere.lua"));
  EXPECT_EQ(item->getPercentsMax(1), 50.0f);
}

TEST_F(DamagingItemLeveledTest, DamageTakesTheFirstStrictlyGreaterThresholdAndIgnoresTheTop) {
  DamagingItemLeveled* item = Make(3,
                                   "levels:setDamageState(0, 'intact.lua', 25)\nlevels:setDamageState(1, 'ruin.lua', 50)\n"
                                   "levels:setDamageState(2, 'bare.lua', 100)");
  ASSERT_NE(item, nullptr);
  // The lookup and the damage call treat a threshold differently. With limits 25, 50 and 100, the
  // lookup still places exactly 25 in level 0, while notifyDamage with 25 needs a limit above it
  // and goes to level 1. Above every limit, as with 101, the lookup falls back to 0.
  EXPECT_EQ(item->getLevelForPercent(25.0f), 0);
  EXPECT_EQ(item->getLevelForPercent(101.0f), 0);
  crv::Item* intact = item->levels()[0].item.get();
  item->notifyDamage({}, 1.0f, 1.0f, 25.0f);
  EXPECT_EQ(item->currentLevel(), 1);
  // The old trees went back to their level item, the new ones came over.
  EXPECT_EQ(intact->roots().size(), 1u);
  EXPECT_TRUE(item->levels()[1].item->roots().empty());
  // Nodes that come over must name the levelled item as their owner, not the level item they were
  // loaded into.
  EXPECT_EQ(item->getNode(0)->ownerItem(), item);
  // No limit is strictly greater than 100, so the damage selects no level and the item stays at 1.
  // The next call, with 50, passes over the limit 50 and takes level 2, whose limit is 100.
  item->notifyDamage({}, 1.0f, 1.0f, 100.0f);
  EXPECT_EQ(item->currentLevel(), 1);
  item->notifyDamage({}, 1.0f, 1.0f, 50.0f);
  EXPECT_EQ(item->currentLevel(), 2);
}

TEST_F(DamagingItemLeveledTest, DamageIntoAnInvisibleLevelFadesForFifteenSecondsFirst) {
  DamagingItemLeveled* item =
      Make(2, "levels:setDamageState(0, 'intact.lua', 50)\nlevels:setDamageNotVizibleState(1, 100)");
  ASSERT_NE(item, nullptr);
  // 60 is past level 0's limit of 50 and selects the invisible level 1. The switch is put off:
  // level 0 stays current while the fade runs.
  item->notifyDamage({1.0f, 2.0f, 3.0f}, 4.0f, 5.0f, 60.0f);
  EXPECT_EQ(item->currentLevel(), 0);
  ASSERT_TRUE(item->fadeRunning());
  // The argument is a running time, not a step: as steps, 7.5 and 15 would add up to 22.5 and end
  // the fade too early. Halfway through, the alpha has dropped by a quarter, to 0.75.
  item->advanceFade(7.5f);
  EXPECT_TRUE(item->translucent());
  EXPECT_FLOAT_EQ(Alpha(*item), 0.75f);
  // The end is exclusive. At exactly 15 seconds the old level is still shown, and the switch comes
  // at the first update past it.
  item->advanceFade(15.0f);
  EXPECT_EQ(item->currentLevel(), 0);
  item->advanceFade(15.5f);
  EXPECT_EQ(item->currentLevel(), 1);
  EXPECT_FALSE(item->fadeRunning());
  EXPECT_FALSE(item->translucent());
  // An item that shows the empty level leaves no scenery behind.
  crvMain::pSceneManager->removeItem(item, true);
  // The removal was asked for with true, yet the request in the queue carries 0 since the level
  // shown is the empty one.
  EXPECT_EQ(crvMain::pSceneManager->itemRequests().back().removalArgument, 0);
}

TEST_F(DamagingItemLeveledTest, WithSkipAlphaDeathTheInvisibleLevelComesAtOnce) {
  DamagingItemLeveled* item =
      Make(2, "levels:setDamageState(0, 'intact.lua', 50)\nlevels:setDamageNotVizibleState(1, 100)");
  ASSERT_NE(item, nullptr);
  item->setFlags(DamagingItemLeveled::EN_FLAG_SKIP_ALPHA_DEATH);
  item->notifyDamage({}, 1.0f, 1.0f, 60.0f);
  EXPECT_EQ(item->currentLevel(), 1);
  // A null fade means none was ever created, which says more than a fade that is merely not
  // running.
  EXPECT_EQ(item->fade(), nullptr);
}

TEST_F(DamagingItemLeveledTest, VisibleDamageDuringAFadeStopsItAndSwitchesAtOnce) {
  DamagingItemLeveled* item = Make(3,
                                   "levels:setDamageState(0, 'intact.lua', 30)\nlevels:setDamageState(1, 'ruin.lua', 60)\n"
                                   "levels:setDamageNotVizibleState(2, 100)");
  ASSERT_NE(item, nullptr);
  // Limits are 30, 60 and 100, so 70 selects the invisible level 2 and starts a fade. The later 40
  // selects level 1, which is visible and so cancels the fade.
  item->notifyDamage({}, 1.0f, 1.0f, 70.0f);
  item->advanceFade(5.0f);
  ASSERT_TRUE(item->translucent());
  item->notifyDamage({}, 1.0f, 1.0f, 40.0f);
  EXPECT_EQ(item->currentLevel(), 1);
  EXPECT_FALSE(item->fadeRunning());
  EXPECT_FALSE(item->translucent());
  // The time is well past fifteen seconds. If the cancelled fade still held its target, this
  // update would move the item on to level 2.
  item->advanceFade(20.0f);
  EXPECT_EQ(item->currentLevel(), 1);
}

TEST_F(DamagingItemLeveledTest, TheFadeRunsInTheControllersUpdatesWhileTheItemIsInView) {
  Files()[u"building.lua"] =
      "local levels = CreateDamagingItemLeveled(2)\nlevels:setDamageState(0, 'intact.lua', 50)\n"
      "levels:setDamageNotVizibleState(1, 100)\nitem = levels\n";
  crv::ItemController* controller = crvMain::pSceneManager->createItemWithController(u"building.lua");
  ASSERT_NE(controller, nullptr);
  auto* item = dynamic_cast<DamagingItemLeveled*>(controller->getItem());
  ASSERT_NE(item, nullptr);
  crv::ItemControllersManager& controllers = *crvMain::pSceneManager->controllersManager();
  // The camera at the origin looks along +z: the item stands behind it.
  controller->setPosition({0.0f, 0.0f, -20.0f});
  controller->applyDamage({}, 1.0f, 1.0f, 60.0f);
  // The controller answers from the thresholds, not from what is shown: 60 maps to level 1 while
  // the item is still fading at level 0.
  EXPECT_EQ(controller->getLevelForPercent(60.0f), 1);
  // 16 is already past the fade's length, so only the item's place behind the camera holds the
  // switch back. Once the item is in front, a single update at 17 finishes it.
  controllers.updateControllersInView(16.0f, crvMat34{});
  EXPECT_EQ(item->currentLevel(), 0);
  controller->setPosition({0.0f, 0.0f, 20.0f});
  controllers.updateControllersInView(17.0f, crvMat34{});
  EXPECT_EQ(item->currentLevel(), 1);
}

TEST_F(DamagingItemLeveledTest, EffectsMoveToTheNewGunTowerOrTrailsToTheRootKeepingTheirPlace) {
  DamagingItemLeveled* towers = Make(2, "levels:setDamageState(0, 'intact.lua', 50)\nlevels:setDamageState(1, 'ruin.lua', 100)");
  ASSERT_NE(towers, nullptr);
  // The next Make overwrites held and the script global, so this pointer keeps the first item
  // alive.
  const Pointer<crv::Object> keepTowers = held;
  Pointer<crv::Node1> particles(new crv::Node1());
  // The tag marks the node as an effect. The three effects here cover the three outcomes: moved to
  // the new tower, moved to the root, and dropped.
  particles->setEffectTag(0, 7);
  towers->getFunctionNode(crv::FN_GUNTOWER0, 0)->attachChild(particles.get());
  towers->notifyDamage({}, 1.0f, 1.0f, 60.0f);
  ASSERT_EQ(towers->currentLevel(), 1);
  EXPECT_EQ(particles->parent(), towers->getFunctionNode(crv::FN_GUNTOWER0, 0));
  EXPECT_EQ(towers->getFunctionNode(crv::FN_GUNTOWER0, 0)->ownerItem(), towers);

  DamagingItemLeveled* bare = Make(2, "levels:setDamageState(0, 'intact.lua', 50)\nlevels:setDamageState(1, 'bare.lua', 100)");
  ASSERT_NE(bare, nullptr);
  crvMat34 placed;
  placed.translation = {10.0f, 0.0f, 5.0f};
  bare->setTransform(placed);
  crv::Node1* tower = bare->getFunctionNode(crv::FN_GUNTOWER0, 0);
  Pointer<crv::Trail> trail(new crv::Trail());
  trail->setEffectTag(0, 8);
  trail->setPosition({0.0f, 0.5f, 0.0f});
  // The level that follows has no gun tower. A trail then goes to the root and keeps its world
  // position, so its local offset must take in the tower's one unit. A plain effect node such as
  // "dropped" is detached instead.
  bare->addChildNode(tower, trail.get());
  Pointer<crv::Node1> dropped(new crv::Node1());
  dropped->setEffectTag(0, 9);
  tower->attachChild(dropped.get());
  const crvVec3 world = trail->getWorldTransformation().translation;
  EXPECT_EQ(world, (crvVec3{10.0f, 1.5f, 5.0f}));
  bare->notifyDamage({}, 1.0f, 1.0f, 60.0f);
  ASSERT_EQ(bare->currentLevel(), 1);
  EXPECT_EQ(bare->getFunctionNode(crv::FN_GUNTOWER0, 0), nullptr);
  EXPECT_EQ(trail->parent(), bare->getFunctionNode(crv::FN_ROOT, 0));
  const crvVec3 after = trail->getWorldTransformation().translation;
  EXPECT_NEAR(after.x, world.x, 1e-5f);
  EXPECT_NEAR(after.y, world.y, 1e-5f);
  EXPECT_NEAR(after.z, world.z, 1e-5f);
  EXPECT_EQ(dropped->parent(), nullptr);
}

// A kinematic box bound to the node and followed by it, as a carrier or an inserted item has.
NxActor* BindFollowedBox(crv::PhysicsManager& physics, crv::Node1& node) {
  NxBoxShapeDesc box;
  // Box dimensions are half extents, so this box is one unit along each side. The actor
  // description only points to the box and body, which must therefore stay alive until createActor
  // returns.
  box.dimensions = {0.5f, 0.5f, 0.5f};
  NxBodyDesc body;
  body.flags = NX_BF_KINEMATIC;
  NxActorDesc desc;
  desc.shapes.push_back(&box);
  desc.body = &body;
  desc.density = 1.0f;
  desc.userData = &node;
  NxActor* actor = physics.scene()->createActor(desc);
  // The binding and the follow list are separate records, and both have to name the same node. The
  // switch must move them together with the actor's userData.
  node.setPhysicsBinding(actor);
  physics.followNode(node);
  return actor;
}

TEST_F(DamagingItemLeveledTest, APhysicsBindingMovesThroughTheManagerToTheNewTowerOrGoesWithItsActor) {
  crv::PhysicsManager* physics = crv::SceneManager::instance()->getPhysicsManager();
  ASSERT_NE(physics, nullptr);
  physics->setEnabled(true);
  physics->initSDK();
  ASSERT_NE(physics->scene(), nullptr);
  // Counted before the box is created, so that the last check shows its actor is gone and no other
  // was left behind.
  const uint32_t actorsBefore = physics->scene()->getNbActors();

  DamagingItemLeveled* towers = Make(3,
                                     "levels:setDamageState(0, 'intact.lua', 30)\nlevels:setDamageState(1, 'ruin.lua', 60)\n"
                                     "levels:setDamageState(2, 'bare.lua', 100)");
  ASSERT_NE(towers, nullptr);
  crv::Node1* oldTower = towers->getFunctionNode(crv::FN_GUNTOWER0, 0);
  NxActor* actor = BindFollowedBox(*physics, *oldTower);
  towers->notifyDamage({}, 1.0f, 1.0f, 40.0f);
  ASSERT_EQ(towers->currentLevel(), 1);
  crv::Node1* newTower = towers->getFunctionNode(crv::FN_GUNTOWER0, 0);
  ASSERT_NE(newTower, oldTower);
  EXPECT_EQ(newTower->getPhysicsBinding(), actor);
  EXPECT_EQ(oldTower->getPhysicsBinding(), nullptr);
  EXPECT_EQ(actor->userData, newTower) << "the actor carries the node that holds it";
  EXPECT_EQ(physics->followedNodes().count(newTower), 1u);
  EXPECT_EQ(physics->followedNodes().count(oldTower), 0u);
  // The old level's nodes go; the step then reads only live nodes.
  towers->levels()[0].item->clearNodeLists();
  physics->update(1.0f / 30.0f);

  // To a level without a gun tower: the binding has no node to go to and goes with its actor.
  towers->notifyDamage({}, 1.0f, 1.0f, 80.0f);
  // Limits are 30, 60 and 100: 40 led to the ruin with its tower, and 80 leads here to the level
  // without one.
  ASSERT_EQ(towers->currentLevel(), 2);
  EXPECT_EQ(newTower->getPhysicsBinding(), nullptr);
  EXPECT_EQ(physics->followedNodes().count(newTower), 0u);
  EXPECT_EQ(physics->scene()->getNbActors(), actorsBefore);
  towers->levels()[1].item->clearNodeLists();
  physics->update(1.0f / 30.0f);
}

TEST_F(DamagingItemLeveledTest, SwappingLevelsMovesTheCurrentLevelWithItsItemAndAccessorsCheckTheirIndex) {
  DamagingItemLeveled* item = Make(2, "levels:setDamageState(0, 'intact.lua', 50)\nlevels:setDamageState(1, 'bare.lua', 100)");
  ASSERT_NE(item, nullptr);
  const crv::Item* shown = item->levels()[0].item.get();
  // Only the items trade places. The shown item moves to slot 1 and the current level follows it,
  // while the limits stay with their slots, so slot 1 still has 100.
  item->swapLevelsItems(0, 1);
  EXPECT_EQ(item->currentLevel(), 1);
  EXPECT_EQ(item->levels()[1].item.get(), shown);
  EXPECT_EQ(item->getPercentsMax(1), 100.0f);
  log.Clear();
  item->swapLevelsItems(0, 2);
  // Each accessor with a bad index logs and returns a neutral value: null, kNoClass or 0. The
  // indices cover below zero, equal to the count, and far beyond it.
  EXPECT_EQ(item->getItemName(-1), nullptr);
  EXPECT_EQ(item->getItemClassID(2), DamagingItemLeveled::kNoClass);
  EXPECT_EQ(item->getPercentsMax(5), 0.0f);
  item->setPercentsMax(5, 1.0f);
  EXPECT_TRUE(Logged(u"DamagingItemLeveled::swapLevelsItems arguments \\\"level_1\\\" or \\\"level_2\\\" is out of range."));
  EXPECT_TRUE(Logged(u"DamagingItemLeveled::getItemName taked invalid level index."));
  EXPECT_TRUE(Logged(u"DamagingItemLeveled::getItemClassID taked invalid level index."));
  EXPECT_TRUE(Logged(u"DamagingItemLeveled::getPercentsMax argument \\\"level\\\" is out of range."));
  EXPECT_TRUE(Logged(u"DamagingItemLeveled::setPercentsMax argument \\\"level\\\" is out of range."));
}

TEST_F(DamagingItemLeveledTest, ATrenchLevelStandsUprightAndBorrowsTheItemsCollectorToFollowIt) {
  Files()[u"trench.lua"] =
      "item = CreateOkopItem()\nlocal root = CreateNode1()\nroot:attachGeometry(createGeometryNode(1), -1)\n"
      "item:insertNodesTree(root)\n";
  DamagingItemLeveled* item = Make(1, "levels:setDamageState(0, 'trench.lua', 100)");
  ASSERT_NE(item, nullptr);
  auto* trench = tOkopItem::from(item->levels()[0].item.get());
  ASSERT_NE(trench, nullptr);
  // The shown level's collector is the levelled item's now.
  EXPECT_EQ(trench->collector(), nullptr);
  ASSERT_NE(item->collector(), nullptr);
  crvMat34 tilted;
  // The axes are a unit pair tipped about x. Standing upright keeps only the heading: z (0, -0.6,
  // 0.8) loses its height and is scaled back to (0, 0, 1).
  tilted.y = {0.0f, 0.8f, 0.6f};
  tilted.z = {0.0f, -0.6f, 0.8f};
  tilted.translation = {3.0f, 0.0f, 4.0f};
  item->setTransform(tilted);
  EXPECT_EQ(item->getTransform().y, (crvVec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(item->getTransform().z, (crvVec3{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(trench->getTransform().translation, (crvVec3{3.0f, 0.0f, 4.0f}));
  // The collector is only on loan during the move, so the trench must be without one again
  // afterwards.
  EXPECT_EQ(trench->collector(), nullptr);
  crvMat33 turned;
  // A quarter turn about the vertical axis is upright already, so it reaches the trench unchanged.
  turned.x = {0.0f, 0.0f, -1.0f};
  turned.z = {1.0f, 0.0f, 0.0f};
  item->setRotation(turned);
  EXPECT_EQ(trench->getTransform().x, (crvVec3{0.0f, 0.0f, -1.0f}));
  // A tree installed on the levelled item is installed on its trench levels too.
  const Pointer<crv::Node1> extra(new crv::Node1());
  item->insertNodesTree(extra.get());
  EXPECT_EQ(trench->roots().back(), extra);
}

// A geometry that records the cloth states it is given.
class StateRecorder : public crv::GeometryNode {
 public:
  void setClothState(int32_t index) override { states.push_back(index); }
  std::vector<int32_t> states;
};

TEST_F(DamagingItemLeveledTest, AfterASwitchTheVariantReachesTheShownGeometryAndThePickSeesTheNewLevel) {
  DamagingItemLeveled* item =
      Make(2, "levels:setDamageState(0, 'intact.lua', 50)\nlevels:setDamageState(1, 'ruin.lua', 100)");
  ASSERT_NE(item, nullptr);
  crv::SceneManager& scene = *crv::SceneManager::instance();
  scene.insertItem(item);
  // The index is cast to size_t below, where a negative value would become a huge one.
  ASSERT_GE(item->sceneIndex(), 0);
  // Level 1 gains a wide geometry of its own.
  Pointer<StateRecorder> cloth(new StateRecorder());
  cloth->localVolume().setFromMinMax({-30.0f, -30.0f, -30.0f}, {30.0f, 30.0f, 30.0f});
  Pointer<crv::Node1> extra(new crv::Node1());
  extra->attachGeometry(cloth.get(), crv::Node1::kRigid);
  item->levels()[1].item->insertNodesTree(extra.get());
  item->notifyDamage({}, 1.0f, 1.0f, 60.0f);
  ASSERT_EQ(item->currentLevel(), 1);
  item->setVariant(2);
  // Exactly one entry shows that the variant arrived once, and that neither the insertion nor the
  // switch sent a state of its own.
  EXPECT_EQ(cloth->states, (std::vector<int32_t>{2}));
  // The pick's copy of the sphere is the new level's.
  crvVec3 centre;
  crvVec3 radius;
  item->getBoundingBox(&centre, &radius, false);
  // The cloth reaches 30 units each way, so a radius this large proves that the box comes from
  // level 1. Without this check, the comparison below could pass with two equally outdated
  // spheres.
  ASSERT_GE(radius.x, 30.0f);
  const auto at = static_cast<size_t>(item->sceneIndex());
  EXPECT_EQ(scene.pickRecords().radius(at), radius.x);
  EXPECT_EQ(scene.pickRecords().centre(at), centre);
}

TEST_F(DamagingItemLeveledTest, ALevelCountAboveTheSettingIsRefused) {
  // The limit is read from the setting, so the test holds for whatever value it has: one above it
  // gives nil and a log line, the value itself is accepted.
  const int32_t cap = crv::GetEngineConsoleVariables().DamageLevelsMax;
  Run(("tooMany = CreateDamagingItemLeveled(" + std::to_string(cap + 1) + ")\n").c_str());
  EXPECT_EQ(Type("tooMany"), LUA_TNIL);
  const auto wide = [](int32_t value) {
    const std::string text = std::to_string(value);
    // Decimal digits are plain ASCII, so widening them one char at a time gives valid UTF-16.
    return std::u16string(text.begin(), text.end());
  };
  EXPECT_TRUE(Logged(u"CreateDamagingItemLeveled: " + wide(cap + 1) + u" is more than " + wide(cap)));
  EXPECT_NE(Make(cap, ""), nullptr);
}

}  // namespace
