// The item-controller manager's terrain items: which controllers it keeps, which it hands over,
// and that a failed build leaves nothing in the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Core/Timer.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/ControlPointController.h"
#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/MapBorder.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/StrategicArrowParams.h"
#include "engine/Scene/crvStrategicArrow.h"
#include "tests/engine/Scene/ControlPointFixture.h"

namespace {

// Gives the tests short access to the scene's singleton and its controller manager. Listed() is
// compared with fixed numbers, so the manager has to start empty, whereas scene items are compared
// with a count taken beforehand because the scene may already hold some.
class TerrainItemControllersTest : public test::ControlPointTest {
 protected:
  static crv::SceneManager& Scene() { return *crv::SceneManager::instance(); }
  static crv::ItemControllersManager& Manager() { return *Scene().controllersManager(); }
  static size_t Listed() { return Manager().controllers().size(); }
  // The path runs 50 units along z and the growth takes one second. Tests that need a failing
  // arrow cut the positions down to one point.
  static crv::StrategicArrowParams Arrow() {
    crv::StrategicArrowParams params;
    params.positions = {{10.0f, 10.0f}, {10.0f, 60.0f}};
    params.tipWidth = 10.0f;
    params.tipDepth = 8.0f;
    params.tailStartWidth = 2.0f;
    params.tailEndWidth = 3.0f;
    params.color = 0x80FF0000u;
    params.time = 1.0f;
    return params;
  }
};

TEST_F(TerrainItemControllersTest, AControlPointIsInsertedWithAListedControlPointController) {
  const size_t before = ItemsInScene();
  // A listed controller comes back as a plain pointer that the test does not release, since the
  // manager keeps it. The arrow and border controllers further down are put into a crv::Pointer
  // instead.
  crv::ItemController* made = Scene().createControlPointController(8.0f);
  ASSERT_NE(made, nullptr);
  auto* controller = dynamic_cast<crv::ControlPointController*>(made);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Listed(), 1u);
  EXPECT_EQ(controller->radius(), 8.0f);
  EXPECT_EQ(controller->getItem(), controller->controlPoint());
  EXPECT_TRUE(controller->controlPoint()->inScene());
  // The point itself, its flagstaff and its flag.
  EXPECT_EQ(ItemsInScene(), before + 3);
  controller->setRadius(20.0f);
  EXPECT_EQ(controller->radius(), 20.0f);
}

TEST_F(TerrainItemControllersTest, AControlPointWhoseFlagCannotBeMadeLeavesNothing) {
  // Replaces the flag's script with one that merely assigns x, so no flag can come from it. The
  // call must then return null, and the parts already made for the point must not stay in the
  // scene or the list.
  Files()[test::WideText(crv::ControlPointItem::kFlagScript)] = "x = 1";
  const size_t before = ItemsInScene();
  EXPECT_EQ(Scene().createControlPointController(8.0f), nullptr);
  EXPECT_EQ(ItemsInScene(), before);
  EXPECT_EQ(Listed(), 0u);
}

TEST_F(TerrainItemControllersTest, ArrowAndGameBorderControllersGoToTheCallerUnlisted) {
  const crv::StrategicArrowParams params = Arrow();
  // The pointer takes over the caller's reference. The count of 1 checked at the end shows that
  // neither the manager nor the scene holds another one on the controller.
  crv::Pointer<crv::ItemController> arrow(Scene().createStrategicArrowController(&params));
  ASSERT_TRUE(arrow);
  ASSERT_NE(arrow->getItem(), nullptr);
  EXPECT_TRUE(arrow->getItem()->inScene());

  crv::Pointer<crv::ItemController> border(
      Scene().createGameBorderController({crvCubicSegment{}}, u"border.dds", 4.0f, 10.0f));
  ASSERT_TRUE(border);
  EXPECT_TRUE(border->getItem()->inScene());
  EXPECT_EQ(Listed(), 0u);
  // The caller's reference is the only one: dropping it frees the controller, the scene keeps
  // the item.
  EXPECT_EQ(arrow->getRefCount(), 1);
}

TEST_F(TerrainItemControllersTest, AnArrowGrowsInTheScenesFramesEvenBehindTheCamera) {
  const crv::StrategicArrowParams params = Arrow();
  crv::Pointer<crv::ItemController> controller(Scene().createStrategicArrowController(&params));
  ASSERT_TRUE(controller);
  auto* arrow = dynamic_cast<crv::crvStrategicArrow*>(controller->getItem());
  ASSERT_NE(arrow, nullptr);
  // The main camera stands beyond the arrow's start looking away from it.
  crv::Renderer* renderer = Scene().renderer();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->getMainCamera(), nullptr);
  crvMat34 away;
  // Turning both x and z round is a half turn about the y axis, which keeps the basis free of
  // mirroring. The camera then looks towards negative z from z = -100, while the arrow lies
  // between z = 10 and z = 60, behind it.
  away.x = {-1.0f, 0.0f, 0.0f};
  away.z = {0.0f, 0.0f, -1.0f};
  away.translation = {10.0f, 0.0f, -100.0f};
  renderer->getMainCamera()->setTransformation(away);
  // Eight triangles is the state straight after creation, at growth fraction 0. It gives the
  // frames below a known start.
  ASSERT_EQ(arrow->vertices()->getUsedTriangles(), 8);
  crv::Timer* timer = crv::getEngineTimer();
  timer->setFixedFrameRate(10);
  const auto whole = static_cast<int32_t>(arrow->meshTemplate().triangles.size());
  std::vector<int32_t> drawn;
  // Frames until the growth of one second has run (the timer may shorten a frame, never stop it).
  while (drawn.size() < 200 && (drawn.empty() || drawn.back() < whole)) {
    // The timer goes first, since the scene update is given its game and frame time and the
    // arrow's growth follows that clock. The test never calls the arrow's own update, so the scene
    // has to reach it although it is out of view.
    timer->update();
    Scene().update(timer->getGameTime(), timer->getFrameTime());
    drawn.push_back(arrow->vertices()->getUsedTriangles());
  }
  // Guards the fixed indices 1 and 2 below, and stops an arrow that appears whole in its first
  // frame from passing.
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_GT(drawn[1], drawn[0]);
  EXPECT_GT(drawn[2], drawn[1]);
  EXPECT_EQ(drawn.back(), whole);
  EXPECT_TRUE(arrow->drawnOnce());
}

TEST_F(TerrainItemControllersTest, ArrowsAndBordersThatCannotBeBuiltGiveNull) {
  const size_t before = ItemsInScene();
  // Three inputs that give nothing to build: no parameters, a path of one point, and a border
  // without segments. The single item count afterwards covers all of them.
  EXPECT_EQ(Scene().createStrategicArrowController(nullptr), nullptr);
  crv::StrategicArrowParams lone = Arrow();
  lone.positions.resize(1);
  EXPECT_EQ(Scene().createStrategicArrowController(&lone), nullptr);
  EXPECT_EQ(Scene().createGameBorderController({}, u"border.dds", 4.0f, 10.0f), nullptr);
  EXPECT_EQ(ItemsInScene(), before);
}

TEST_F(TerrainItemControllersTest, TheMapBorderIsListedUnderItsControllerName) {
  crv::MapBorderRecord border;
  border.width = 10.0f;
  border.mapHeight = 2.0f;
  border.visibilityDistance = 300.0f;
  border.maxX = 1000;
  border.maxZ = 800;
  border.texture = u"border.dds";
  // Without its material: no item, no controller.
  backEnd.missingShaders.insert(u"border.msd");
  const size_t before = ItemsInScene();
  EXPECT_EQ(Scene().constructMapBorder(border), nullptr);
  EXPECT_EQ(ItemsInScene(), before);
  EXPECT_EQ(Listed(), 0u);

  backEnd.missingShaders.clear();
  crv::ItemController* controller = Scene().constructMapBorder(border);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Listed(), 1u);
  // The lookup by name must return the very controller that construction returned, so later code
  // can find the border without keeping the pointer.
  EXPECT_EQ(Manager().getControllerByName(crv::kMapBorderControllerName), controller);
  EXPECT_EQ(controller->getItem()->roots().size(), 32u);
  EXPECT_TRUE(controller->getItem()->inScene());
}

}  // namespace
