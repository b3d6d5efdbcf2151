// The billboard controller on the headless engine: it reads and pushes its billboard's placement
// in the scene's billboard factory, stands on the terrain at x = a, z = b, rebuilds its selection
// marker, answers its box, leaves the factory with its billboard, and one made by the controller
// factory touches none of the factory's billboards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Controllers/BillboardController.h"
#include "dsp/Controllers/ControllerRegistrations.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/Vegetation/crvSpeedTreeSelection.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Script/ScriptEngineFixture.h"
#include "zorez/Text/StringId.h"

namespace {

using dsp::BillboardController;

// Absolute tolerance for placements that go through sine, cosine or a yaw recovered from a matrix.
// Values that should come back untouched are compared with EXPECT_EQ instead.
constexpr float kTolerance = 1e-4f;

// Each test adds billboards straight to the scene's factory and then builds controllers on their
// ids, so the factory and the controller can be read separately and compared. Both sides meet in
// the scene manager behind crvMain::pSceneManager.
class BillboardControllerTest : public test::ScriptEngineTest {
 protected:
  // The facade holds the engine: the selection marker is made through it.
  void SetUp() override {
    // The base runs first, so the pointer published below is the one it leaves in engine.
    ScriptEngineTest::SetUp();
    crv::facade::EnginePointer() = engine.get();
  }
  void TearDown() override {
    // Cleared before the base tears down, so the global never points at an engine that is already
    // gone.
    crv::facade::EnginePointer() = nullptr;
    ScriptEngineTest::TearDown();
  }
  crv::crvBillboardFactory& Factory() { return crvMain::pSceneManager->billboardFactory(); }
  // A forest billboard 2 wide and 6 high placed at the point, turned and scaled.
  int32_t Add(const crvVec3& at, float angle, float scale) {
    // The larger side is 6, so the half size the factory reports is 3 at scale 1 and 6 at scale 2.
    // The id returned by addBillboard is the key for every later call, and the placement is set in
    // a second step.
    BILLBOARD_INFO info;
    info.type = crv::crvBillboardFactory::kForest;
    info.texture = u"tree.dds";
    info.width = 2.0f;
    info.height = 6.0f;
    info.heightOffset = 1.5f;
    const int32_t id = Factory().addBillboard(info);
    Factory().setBillboardTransform(id, at, angle, scale);
    return id;
  }
  // The factory's view of a placement, kept apart from the controller's matrix so that a test can
  // tell whether a change was pushed.
  struct Placement {
    crvVec3 position;
    float angle = 0.0f;
    float scale = 0.0f;
  };
  Placement Read(int32_t id) {
    Placement p;
    Factory().getBillboardTransform(id, &p.position, &p.angle, &p.scale);
    return p;
  }
  // Ground of height x / 2 + z / 4 over 1024 x 1024.
  void SlopedGround() {
    // A cell is 1024 / 64 = 16 units, so the sample at a column and row has height 8 * column + 4
    // * row. Columns run along x and rows along z. The slope is linear, so heights between samples
    // are exact too: x = 100 and z = 200 lie at column 6.25 and row 12.5, giving 50 + 50 = 100.
    constexpr uint16_t kSamples = 64;
    constexpr float kExtent = 1024.0f;
    std::vector<float> heights;
    const float cell = kExtent / kSamples;
    for (uint16_t row = 0; row < kSamples; ++row) {
      for (uint16_t column = 0; column < kSamples; ++column) heights.push_back(column * cell * 0.5f + row * cell * 0.25f);
    }
    const std::vector<uint8_t> bytes = test::HeightMapFile(kSamples, kSamples, heights);
    auto map = std::make_unique<crv::HeightMap>();
    // A failed ASSERT_TRUE returns from this helper only: the map is then not installed, but the
    // calling test goes on.
    ASSERT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), kExtent, kExtent, u"test"));
    crvMain::pSceneManager->setHeightMap(std::move(map));
  }
  static void ExpectNear(const crvVec3& actual, const crvVec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
  }
};

TEST_F(BillboardControllerTest, ReadsItsBillboardsPlacementAndEntersTheMapUntilDestroyed) {
  const int32_t id = Add({3.0f, 4.0f, 5.0f}, 0.5f, 2.0f);
  ASSERT_GT(id, 0);
  // Held on the heap so that the test can end the controller halfway and look at what it leaves
  // behind.
  auto controller = std::make_unique<BillboardController>(id);
  EXPECT_EQ(BillboardController::Find(id), controller.get());
  ExpectNear(*controller->GetPosition(), {3.0f, 4.0f, 5.0f});
  // Rows x and z carry the yaw times the scale, about (1.755, 0, -0.959) for row x at yaw 0.5 and
  // scale 2. Row y stays a unit vector, so the scale does not show in it.
  const crvMat34& m = *controller->GetTransform();
  ExpectNear(m.x, {2.0f * std::cos(0.5f), 0.0f, -2.0f * std::sin(0.5f)});
  ExpectNear(m.y, {0.0f, 1.0f, 0.0f});
  ExpectNear(m.z, {2.0f * std::sin(0.5f), 0.0f, 2.0f * std::cos(0.5f)});
  // The rotation is a pointer to the first element of the controller's own matrix, not a copy, so
  // it lasts no longer than the controller.
  EXPECT_EQ(controller->GetRotation(), &m.x.x);
  // The radius is 2 here at scale 2 and again at scale 1 in the marker test, so it follows neither
  // the scale nor the factory's half size.
  EXPECT_EQ(controller->GetRadius(), 2.0f);
  EXPECT_EQ(controller->GetDirection(), 0.0f);
  EXPECT_TRUE(controller->HasGeometry());

  controller.reset();
  EXPECT_EQ(BillboardController::Find(id), nullptr);
  crv::crvBillboardFactory::BBList* list = nullptr;
  int32_t index = -1;
  EXPECT_FALSE(Factory().findBillboard(id, &list, &index)) << "the billboard leaves with its controller";
}

TEST_F(BillboardControllerTest, APointOfTheDisplayStandsAtXAZBOnTheTerrainAndReachesTheFactory) {
  SlopedGround();
  const int32_t id = Add({0.0f, 0.0f, 0.0f}, 0.5f, 2.0f);
  BillboardController controller(id);
  // The two display coordinates become x and z, and y is taken from the ground. The angle of 0.5
  // and scale of 2 given to Add must survive the move, whatever the third argument holds.
  controller.SetPosition2D(100.0f, 200.0f, 1.0f, 0);
  const crvVec3 expected{100.0f, 100.0f, 200.0f};  // 100 / 2 + 200 / 4
  ExpectNear(*controller.GetPosition(), expected);
  float a = 0.0f, b = 0.0f;
  controller.GetPosition2D(&a, &b);
  EXPECT_EQ(a, 100.0f);
  EXPECT_EQ(b, 200.0f);
  Placement placed = Read(id);
  ExpectNear(placed.position, expected);
  EXPECT_NEAR(placed.angle, 0.5f, kTolerance);
  EXPECT_NEAR(placed.scale, 2.0f, kTolerance);

  // Yaw atan2(-m02, m00) and the length of row 0 reach the factory.
  crvMat34 turned;
  // With yaw 1 and scale 3, row 0 is (3 cos 1, 0, -3 sin 1). atan2(3 sin 1, 3 cos 1) gives back 1
  // and the length of the row gives back 3.
  const float yaw = 1.0f, scale = 3.0f;
  turned.x = {scale * std::cos(yaw), 0.0f, -scale * std::sin(yaw)};
  turned.z = {scale * std::sin(yaw), 0.0f, scale * std::cos(yaw)};
  // The height of 8 is kept as given. The slope is 3.5 + 2.25 = 5.75 high at x = 7, z = 9, so a
  // snap to the terrain would show here.
  turned.translation = {7.0f, 8.0f, 9.0f};
  controller.SetTransform(&turned);
  placed = Read(id);
  ExpectNear(placed.position, {7.0f, 8.0f, 9.0f});
  EXPECT_NEAR(placed.angle, yaw, kTolerance);
  EXPECT_NEAR(placed.scale, scale, kTolerance);
  EXPECT_EQ(controller.GetTransform()->x, turned.x);

  // An all-zero rotation would wipe row x if it were copied in, so the exact comparison below
  // catches even a partial write.
  const float rotation[9] = {};
  controller.SetRotation(rotation);
  EXPECT_EQ(controller.GetTransform()->x, turned.x) << "the rotation is not replaced alone";
}

TEST_F(BillboardControllerTest, ANewRadiusRebuildsAShownMarkerAtOnceAndElseAppliesAtTheNextSelection) {
  const int32_t id = Add({10.0f, 0.0f, 20.0f}, 0.0f, 1.0f);
  BillboardController controller(id);
  EXPECT_EQ(controller.Selection(), nullptr);
  // The marker exists only while selected: the first call makes it with the default radius of 2.
  controller.SetSelected(true, 0xFF00FF00u);
  ASSERT_NE(controller.Selection(), nullptr);
  ASSERT_NE(controller.Selection()->node(), nullptr);
  EXPECT_EQ(controller.Selection()->node()->radius(), 2.0f);
  EXPECT_EQ(controller.Selection()->node()->color(), 0xFF00FF00u);

  // The marker is fetched again through Selection() after each change, because a rebuild may
  // replace the object. The colour has to be carried over from the old marker, as SetRadius is
  // given none.
  controller.SetRadius(5.0f);
  ASSERT_NE(controller.Selection(), nullptr);
  EXPECT_EQ(controller.Selection()->node()->radius(), 5.0f);
  EXPECT_EQ(controller.Selection()->node()->color(), 0xFF00FF00u);
  EXPECT_EQ(controller.GetRadius(), 5.0f);

  controller.SetSelected(false, 0xFFFF0000u);
  EXPECT_EQ(controller.Selection(), nullptr);
  // With no marker shown the radius is only stored. The selection below must pick up 7, not the 5
  // of the last marker.
  controller.SetRadius(7.0f);
  EXPECT_EQ(controller.Selection(), nullptr);
  controller.SetSelected(true, 0xFFFF0000u);
  ASSERT_NE(controller.Selection(), nullptr);
  EXPECT_EQ(controller.Selection()->node()->radius(), 7.0f);
  EXPECT_EQ(controller.Selection()->node()->color(), 0xFFFF0000u);
}

TEST_F(BillboardControllerTest, TheBoxIsTheHalfSizeAroundTheFootAndOneForAnUnknownIndex) {
  const int32_t id = Add({10.0f, 2.0f, 20.0f}, 0.0f, 2.0f);
  BillboardController controller(id);
  const float h = Factory().getBillboardRadius(id);
  EXPECT_EQ(h, 6.0f);  // the scale times the larger side, halved
  crvVec3 low, high;
  // With true the box is in the billboard's own space and flat, both corners having height 0.
  controller.GetBoundingBox(&low, &high, true);
  EXPECT_EQ(low, (crvVec3{-h, 0.0f, -h}));
  EXPECT_EQ(high, (crvVec3{h, 0.0f, h}));
  // With false the same corners go through the controller's matrix. At scale 2 and no turn, h = 6
  // reaches 12 to each side, so the box runs from (-2, 2, 8) to (22, 2, 32).
  controller.GetBoundingBox(&low, &high, false);
  ExpectNear(low, controller.GetTransform()->transform({-h, 0.0f, -h}));
  ExpectNear(high, controller.GetTransform()->transform({h, 0.0f, h}));

  // No billboard has this id, so there is no size to ask for and the half size falls back to 1.
  BillboardController unknown(id + 100);
  unknown.GetBoundingBox(&low, &high, true);
  EXPECT_EQ(low, (crvVec3{-1.0f, 0.0f, -1.0f}));
  EXPECT_EQ(high, (crvVec3{1.0f, 0.0f, 1.0f}));
}

TEST_F(BillboardControllerTest, OneMadeByTheFactoryNeverTouchesTheFactorysBillboards) {
  // The controller classes must be registered before the factory can make one by its name.
  ASSERT_TRUE(dsp::RegisterDisplayControllers());
  const int32_t id = Add({3.0f, 4.0f, 5.0f}, 0.5f, 2.0f);
  const Placement before = Read(id);
  {
    // The inner scope ends this controller before the checks below, so they cover its destructor
    // as well as its setters.
    std::unique_ptr<dsp::BaseController> made(
        dsp::ControllerFactory::getInstance().CreateById(StringId::Of("dsp::BillboardController")));
    auto* billboard = dynamic_cast<BillboardController*>(made.get());
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->Billboard(), BillboardController::kNoBillboard);
    EXPECT_EQ(billboard->m_nOwnerTag, 0);
    EXPECT_EQ(*billboard->GetTransform(), crvMat34{});
    // A controller without a billboard is not entered in the map, so looking up kNoBillboard finds
    // nothing.
    EXPECT_EQ(BillboardController::Find(BillboardController::kNoBillboard), nullptr);
    billboard->SetPosition2D(50.0f, 60.0f, 0.0f, 0);
    const crvMat34 moved;
    billboard->SetTransform(&moved);
    billboard->SetSelected(true, 0xFFFFFFFFu);
    EXPECT_NE(billboard->Selection(), nullptr) << "its marker still shows";
  }
  crv::crvBillboardFactory::BBList* list = nullptr;
  int32_t index = -1;
  ASSERT_TRUE(Factory().findBillboard(id, &list, &index));
  const Placement after = Read(id);
  // Compared exactly, not within the tolerance: writing back even a recomputed placement would
  // count as a touch.
  EXPECT_EQ(after.position, before.position);
  EXPECT_EQ(after.angle, before.angle);
  EXPECT_EQ(after.scale, before.scale);
  EXPECT_EQ(Factory().lists().begin()->second->billboards.size(), 1u);
}

TEST_F(BillboardControllerTest, TheEngineBackEndMakesOneFromADescriptionFileAndTakesItBackWithItsBillboard) {
  const int32_t id = Add({3.0f, 4.0f, 5.0f}, 0.0f, 1.0f);
  Files()[u"bb/oak.lua"] = "billboard = " + std::to_string(id);
  Files()[u"bb/none.lua"] = "billboard = -1";
  dsp::CrvInterfaceGraphic graphics;
  // A description naming billboard -1 and a null path both give no controller.
  EXPECT_EQ(graphics.CreateBillboardController(u"bb/none.lua"), nullptr);
  EXPECT_EQ(graphics.CreateBillboardController(nullptr), nullptr);
  dsp::BaseController* made = graphics.CreateBillboardController(u"bb/oak.lua");
  auto* billboard = dynamic_cast<BillboardController*>(made);
  ASSERT_NE(billboard, nullptr);
  EXPECT_EQ(billboard->Billboard(), id);
  EXPECT_EQ(BillboardController::Find(id), billboard);
  ExpectNear(*billboard->GetPosition(), {3.0f, 4.0f, 5.0f});
  // RemoveController ends the controller, so the raw pointer is not deleted here and must not be
  // used afterwards.
  graphics.RemoveController(made, false);
  EXPECT_EQ(BillboardController::Find(id), nullptr);
  crv::crvBillboardFactory::BBList* list = nullptr;
  int32_t index = -1;
  EXPECT_FALSE(Factory().findBillboard(id, &list, &index));
}

TEST_F(BillboardControllerTest, TheBackEndPicksBillboardsAlongTheRayNearestFirst) {
  dsp::CrvInterfaceGraphic graphics;
  crvVec3 start;
  crvVec3 direction;
  graphics.GetPickRay(160, 120, &start, &direction);
  // Guards the set-up: with a direction near zero, every distance along the ray would give the
  // same point.
  ASSERT_GT(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z, 0.5f);
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  // Two billboards on the ray, their feet (raised by their height offset) a little below it; the
  // far one made first.
  auto on = [&](float t) { return start + direction * t - camera.y * 3.0f; };
  auto far = std::make_unique<BillboardController>(Add(on(40.0f), 0.0f, 1.0f));
  auto near = std::make_unique<BillboardController>(Add(on(15.0f), 0.0f, 1.0f));
  // Starts with a stale null entry; a size of 2 afterwards shows that PickObjects replaces the
  // list instead of appending to it.
  std::vector<dsp::BaseController*> picked{nullptr};
  graphics.PickObjects(160, 120, &picked);
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0], near.get());
  EXPECT_EQ(picked[1], far.get());
  // A billboard of no controller is not picked.
  Add(on(25.0f), 0.0f, 1.0f);
  // Ending the near controller removes its billboard too. The one at 25 now stands nearer than the
  // one at 40, yet only the far controller is reported.
  near.reset();
  graphics.PickObjects(160, 120, &picked);
  EXPECT_EQ(picked, (std::vector<dsp::BaseController*>{far.get()}));
}

}  // namespace
