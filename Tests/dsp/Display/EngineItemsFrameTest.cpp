// The engine graphics back end's items on screen: the sample's tank made by CreateItem, placed by
// its controller and drawn by the Direct3D 9 renderer on an offscreen OpenGL context (640 x 480,
// the smallest display mode it takes) before a fixed camera; and what the engine-bound
// controllers do to the engine items they drive (placement, rings, effects, animation, weapons,
// missing nodes), on the same engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/Random/SingletonRandom.h"
#include "dsp/Controllers/CrvController.h"
#include "dsp/Controllers/CrvMultiUnitController.h"
#include "dsp/Controllers/SpeedTreeController.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/PlayableZoneShape.h"
#include "dsp/Units/UnitCreationSteps.h"
#include "engine/Core/LogOutput.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/kvString.h"

namespace {

constexpr uint32_t kClear = 0xFF3060C0u;
constexpr const char16_t* kTank = u"data/Models/Sample/Tank/TankEntity.lua";
constexpr const char16_t* kTruck = u"data/Models/Sample/Truck/TruckEntity.lua";
constexpr const char16_t* kSoldier = u"data/Models/Sample/Soldier/SoldierEntity.lua";
constexpr const char16_t* kGun = u"data/Models/Sample/Gun/GunFullEntity.lua";
constexpr const char16_t* kPine = u"data/Models/PlantsSPT/Sample/pine.spt";
constexpr float kPi = std::numbers::pi_v<float>;

// The engine's message texts while a test runs.
std::vector<std::u16string>& EngineMessages() {
  static std::vector<std::u16string> messages;
  return messages;
}
void KeepMessage(const char16_t* text) { EngineMessages().emplace_back(text != nullptr ? text : u""); }
bool MessageHas(const std::u16string& part) {
  for (const std::u16string& m : EngineMessages()) {
    if (m.find(part) != std::u16string::npos) return true;
  }
  return false;
}

crvVec3 Cross(const crvVec3& a, const crvVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
crvVec3 Unit(const crvVec3& v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

class EngineItemsOnOpenGl : public test::ProgramFrameTest {
 protected:
  EngineItemsOnOpenGl() : ProgramFrameTest(platform::d3d9::DrawBackEnd::OpenGl, kClear) {}

  void SetUp() override {
    ProgramFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    EngineMessages().clear();
    crv::LogOutput::Instance().SetMessage(&KeepMessage);
    LookAt({12.0f, 16.0f, -10.0f}, {0.0f, 1.0f, 0.0f});
  }
  // The forest lists a folder's trees: the sample's folders on disk (the working folder holds
  // "data").
  void Configure(crvEngineInitParams& params) override { params.findFilesCallback = &ListSampleFiles; }
  static void ListSampleFiles(const char16_t* path, const char16_t* filter, std::vector<std::u16string>& list,
                              bool /*recursive*/) {
    namespace fs = std::filesystem;
    const std::string folder = kv::kvString(path).ToUtf8();
    const std::string pattern = kv::kvString(filter).ToUtf8();
    // Only the "*.ext" patterns the forest asks for.
    const std::string extension = pattern.size() > 1 && pattern[0] == '*' ? pattern.substr(1) : std::string();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file(error) || name.size() < extension.size() ||
          name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        continue;
      }
      list.push_back(kv::kvString::FromUtf8(folder + "/" + name));
    }
  }
  void TearDown() override {
    crv::LogOutput::Instance().SetMessage(nullptr);
    ProgramFrameTest::TearDown();
  }

  static void LookAt(const crvVec3& eye, const crvVec3& target) {
    crvMat34 view;
    view.z = Unit({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    view.x = Unit(Cross({0.0f, 1.0f, 0.0f}, view.z));
    view.y = Cross(view.z, view.x);
    view.translation = eye;
    corvidEngSetCameraTransformation(view);
  }
  uint32_t At(const std::vector<uint32_t>& frame, const crvVec3& screen) const {
    const auto x = static_cast<uint32_t>(screen.x);
    const auto y = static_cast<uint32_t>(screen.y);
    EXPECT_LT(x, kWidth);
    EXPECT_LT(y, kHeight);
    if (x >= kWidth || y >= kHeight || frame.size() != static_cast<size_t>(kWidth) * kHeight) return kClear;
    return frame[static_cast<size_t>(y) * kWidth + x];
  }
  std::unique_ptr<dsp::BaseController, std::function<void(dsp::BaseController*)>> Make(const char16_t* model,
                                                                                        int32_t flags = 0,
                                                                                        uint32_t marks = 0) {
    dsp::ItemCreateInfo info;
    info.m_szModel = model;
    info.m_nFlags = flags;
    info.m_nMarkFlags = marks;
    return {graphics.CreateItem(&info), [this](dsp::BaseController* c) { graphics.RemoveController(c, false); }};
  }
  static dsp::CrvBaseController* Crv(dsp::BaseController* controller) {
    return dynamic_cast<dsp::CrvBaseController*>(controller);
  }

  // The back end with the forest Initialize would make.
  struct Graphics : dsp::CrvInterfaceGraphic {
    Graphics() { m_SpeedTreeForest = new crv::crvSpeedTreeForest(); }
  };
  Graphics graphics;
};

TEST_F(EngineItemsOnOpenGl, TheTankMadeByCreateItemIsDrawnWhereItsScreenPositionSays) {
  auto tank = Make(kTank);
  ASSERT_NE(Crv(tank.get()), nullptr);
  tank->SetPosition2D(0.0f, 0.0f, 0.5f, 0);
  // The centre of the hull, a little above the item's ground point.
  crvVec3 screen;
  const std::vector<uint32_t> drawn = Frames(4);
  tank->GetScreenPosition(&screen);
  // The point projected is the item's ground point: look a few pixels up, into the hull.
  screen.y -= 6.0f;
  EXPECT_NE(At(drawn, screen), kClear) << "nothing drawn at the tank's screen position";
  tank->SetVisible(false);
  EXPECT_EQ(At(Frames(2), screen), kClear) << "the hidden tank is still drawn";
  tank->SetVisible(true);
  EXPECT_NE(At(Frames(2), screen), kClear) << "the tank shown again is not drawn";
}

// The sample's unit models draw with material-coloured materials ("rdm.msd", skinned "sdm.msd"):
// under a sun shining the way the camera looks, each shows its texture lit, not a black
// silhouette. The brightest pixel around the middle of the item's box (not the clear colour) has
// the green of its texture (between 84 and 108 of 255) at least half lit.
TEST_F(EngineItemsOnOpenGl, TheSampleUnitModelsAreLitInTheirTexturesColours) {
  // Away from the world's origin, where a mesh whose bones were never placed would draw.
  const crvVec3 at{7.0f, 1.0f, 5.0f};
  const crvVec3 eye{at.x + 12.0f, at.y + 15.0f, at.z - 10.0f};
  LookAt(eye, at);
  corvidEngSetSunLightDir(Unit({at.x - eye.x, at.y - eye.y, at.z - eye.z}));
  corvidEngSetSunLightDiffuse({0.8f, 0.8f, 0.8f});
  corvidEngSetSunLightAmbient({0.3f, 0.3f, 0.3f});
  for (const char16_t* model : {kTank, kTruck, kGun, kSoldier}) {
    SCOPED_TRACE(kv::kvString(model).ToUtf8());
    auto unit = Make(model);
    ASSERT_NE(Crv(unit.get()), nullptr);
    unit->SetPosition2D(at.x, at.z, 0.5f, 0);
    const std::vector<uint32_t> frame = Frames(3);
    crvVec3 centre;
    crvVec3 radius;
    Crv(unit.get())->GetItemController()->getItem()->getBoundingBox(&centre, &radius, false);
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, centre.x, centre.y, centre.z);
    uint32_t brightest = 0;
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        const uint32_t pixel = At(frame, {screen.x + static_cast<float>(dx), screen.y + static_cast<float>(dy), 0.0f});
        if (pixel != kClear && ((pixel >> 8) & 0xFF) > ((brightest >> 8) & 0xFF)) brightest = pixel;
      }
    }
    EXPECT_GE((brightest >> 8) & 0xFF, 42u) << std::hex << brightest << "; the frame: " << SaveShot("unit_lit");
    // Lit in its own colours: a green-olive or grey paint, never the clear blue.
    EXPECT_LE(brightest & 0xFF, (brightest >> 8) & 0xFF) << std::hex << brightest;
  }
}

TEST_F(EngineItemsOnOpenGl, TurningTheGunAQuarterTurnMovesItsPixels) {
  auto tank = Make(kTank);
  ASSERT_NE(Crv(tank.get()), nullptr);
  tank->SetPosition2D(0.0f, 0.0f, 0.0f, 0);
  auto* unit = Crv(tank.get());
  // A steep diagonal over the tank's centre at 2.5 times its size.
  crvVec3 centre;
  crvVec3 radius;
  unit->GetItemController()->getItem()->getBoundingBox(&centre, &radius, false);
  const float d = 2.5f * radius.x;
  LookAt({centre.x + 0.4f * d, centre.y + 0.8f * d, centre.z - 0.45f * d}, centre);
  crvMat34 gun;
  crvMat34 muzzle;
  unit->GetNodeWorldTransformation(&gun, crv::FN_ROTATEGUN0, 0);
  unit->GetNodeWorldTransformation(&muzzle, crv::FN_FIRE0, 0);
  const crvVec3 middle{(gun.translation.x + muzzle.translation.x) / 2, (gun.translation.y + muzzle.translation.y) / 2,
                       (gun.translation.z + muzzle.translation.z) / 2};
  unit->SetWeaponYaw(0, 0.0f);
  const std::vector<uint32_t> before = Frames(4);
  crvVec3 screen;
  graphics.GetScreenPosition(&screen, middle.x, middle.y, middle.z);
  const uint32_t was = At(before, screen);
  EXPECT_NE(was, kClear) << "the gun is not drawn where its nodes are";
  unit->SetWeaponYaw(0, kPi / 2);
  EXPECT_NEAR(unit->GetWeaponYaw(0), kPi / 2, 1e-3f);
  EXPECT_NE(At(Frames(2), screen), was) << "the gun stayed where it was";
}

TEST_F(EngineItemsOnOpenGl, TheBoxOfADummyControllerIsDrawnRed) {
  std::unique_ptr<dsp::BaseController> box(graphics.CreateDummyController(2.0f, 2.0f, 2.0f, 0xFFFF0000u, nullptr));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetLandOrientation(), 2);
  box->SetPosition2D(0.0f, 0.0f, 0.0f, 0);
  const std::vector<uint32_t> frame = Frames(3);
  crvVec3 screen;
  box->GetScreenPosition(&screen);
  const uint32_t pixel = At(frame, screen);
  const uint32_t red = (pixel >> 16) & 0xFF;
  const uint32_t green = (pixel >> 8) & 0xFF;
  const uint32_t blue = pixel & 0xFF;
  EXPECT_GT(red, 2 * green + 20) << std::hex << pixel;
  EXPECT_GT(red, 2 * blue + 20) << std::hex << pixel;
}

// ---- Controllers on engine items ----

TEST_F(EngineItemsOnOpenGl, SetPosition2DGivesItsPointAndHeadingBackUnderEveryLandOrientation) {
  auto tank = Make(kTank);
  ASSERT_NE(tank, nullptr);
  const float headings[] = {-kPi + 0.001f, -2.0f, -0.5f, 0.0f, 0.7f, 2.5f, kPi};
  for (int32_t mode : {0, 1, 2}) {
    tank->SetLandOrientation(mode);
    EXPECT_EQ(tank->GetLandOrientation(), mode);
    for (float h : headings) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " heading " << h);
      tank->SetPosition2D(3.5f, -7.25f, h, 0);
      float a = 0.0f;
      float b = 0.0f;
      tank->GetPosition2D(&a, &b);
      EXPECT_FLOAT_EQ(a, 3.5f);
      EXPECT_FLOAT_EQ(b, -7.25f);
      EXPECT_NEAR(tank->GetDirection(), h, 1e-4f);
      EXPECT_FLOAT_EQ(tank->GetPosition()->x, -7.25f);
      EXPECT_FLOAT_EQ(tank->GetPosition()->z, 3.5f);
    }
  }
  // A unit placed at a logic heading points its model's front (+z) the logic's way: the logic
  // direction (cos h, sin h) at engine (x, z).
  tank->SetLandOrientation(0);
  for (float logic : {0.0f, 0.6f, 2.0f, -1.2f, kPi}) {
    SCOPED_TRACE(logic);
    const dsp::DisplayPlacement at = dsp::ToDisplayPlacement(10.0f, 20.0f, logic);
    tank->SetPosition2D(at.a, at.b, at.heading, 0);
    const crvMat34& t = *tank->GetTransform();
    EXPECT_NEAR(t.z.x, std::cos(logic), 1e-5f);
    EXPECT_NEAR(t.z.z, std::sin(logic), 1e-5f);
    EXPECT_FLOAT_EQ(t.translation.x, 10.0f);
    EXPECT_FLOAT_EQ(t.translation.z, 20.0f);
  }
  // An unknown mode is reported and the transform used as given.
  EngineMessages().clear();
  tank->SetLandOrientation(7);
  tank->SetPosition2D(1.0f, 2.0f, 0.25f, 0);
  EXPECT_TRUE(MessageHas(u"Unknown land orientation type"));
  EXPECT_NEAR(tank->GetDirection(), 0.25f, 1e-4f);
}

TEST_F(EngineItemsOnOpenGl, RingsSelectionEffectsAndAnimationsOnTheItem) {
  auto tank = Make(kTank);
  auto* unit = Crv(tank.get());
  ASSERT_NE(unit, nullptr);
  // Fire ranges: the node goes with its last ring and comes back with a new one.
  unit->SetFireRangeParams(5.0f, 50.0f, 1.0f);
  unit->ShowFireRange(true, 0xFFFF0000u);
  unit->AddFireRange(2.0f, 20.0f, 0.5f, 0xFF00FF00u);
  EXPECT_TRUE(unit->HasNode(crv::FN_FIRERANGE, 0));
  unit->RemoveFireRange(0xFF00FF00u);
  EXPECT_TRUE(unit->HasNode(crv::FN_FIRERANGE, 0));
  unit->ShowFireRange(false, 0xFFFF0000u);
  EXPECT_FALSE(unit->HasNode(crv::FN_FIRERANGE, 0));
  unit->ShowFireRange(true, 0xFFFF0000u);
  EXPECT_TRUE(unit->HasNode(crv::FN_FIRERANGE, 0));

  // Selection: a second show recolours the one marker; hiding removes it.
  unit->SetSelected(true, 0xFF00FF00u);
  unit->SetSelected(true, 0xFFFF00FFu);
  EXPECT_TRUE(unit->HasNode(crv::FN_SELECTION, 0));
  EXPECT_FALSE(unit->HasNode(crv::FN_SELECTION, 1));
  unit->SetSelected(false, 0);
  EXPECT_FALSE(unit->HasNode(crv::FN_SELECTION, 0));

  // Effects: none for -1, at once for 0, queued while the start time is ahead.
  crv::ItemController* engine = unit->GetItemController();
  const int32_t effect = graphics.FindEffect(u"data/SpecialEffects/descriptions/muzzle_flash.lua", 0);
  ASSERT_GE(effect, 0);
  unit->PlayEffect(-1, 0, corvidEngGetGameTime() + 100.0f);
  EXPECT_TRUE(engine->pendingEffects().empty());
  unit->PlayEffect(effect, 0, 0.0f);
  EXPECT_TRUE(engine->pendingEffects().empty());
  unit->PlayEffect(effect, 0, corvidEngGetGameTime() + 100.0f);
  EXPECT_EQ(engine->pendingEffects().size(), 1u);

  // Animation: an index at the clip count changes nothing.
  const int32_t clips = unit->GetAnimationCount();
  const int32_t current = unit->GetCurrentAnimation();
  unit->PlayAnimation(clips, true, 1.0f, 0.0f);
  unit->PlayAnimation(-1, true, 1.0f, 0.0f);
  EXPECT_EQ(unit->GetCurrentAnimation(), current);
  EXPECT_EQ(unit->GetAnimationName(clips), nullptr);
}

TEST_F(EngineItemsOnOpenGl, WeaponsWithoutTowersAndMissingBones) {
  auto truck = Make(kTruck);
  auto* unit = Crv(truck.get());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetWeaponYaw(0), 0.0f);
  EXPECT_EQ(unit->GetWeaponPitch(1), 0.0f);
  EngineMessages().clear();
  crvMat34 out;
  out.translation = {9.0f, 9.0f, 9.0f};
  unit->GetNodeWorldTransformation(&out, crv::FN_GUNTOWER1, 0);
  EXPECT_EQ(out, crvMat34());
  EXPECT_TRUE(MessageHas(u"crv::ItemController::getNodeWorldTransformation: can't find bone"));
  EXPECT_EQ(*unit->GetNodeLocalTransformation(crv::FN_GUNTOWER1, 0), crvMat34());
  // The fire point of a missing muzzle is the item's position.
  unit->SetPosition2D(4.0f, 5.0f, 0.0f, 0);
  crvVec3 fire;
  unit->GetFirePointPosition(&fire, 3);
  EXPECT_EQ(fire, *unit->GetPosition());
}

// ---- The carrier ----

// A unit controller that says when it is destroyed.
class Probe : public dsp::UnitController {
 public:
  explicit Probe(bool* destroyed) : m_destroyed(destroyed) {}
  ~Probe() override { *m_destroyed = true; }
  void SetTransform(const crvMat34* t) override { placed = *t; ++placements; }
  void PlayAnimation(int32_t index, bool, float, float) override { played.push_back(index); }
  crvMat34 placed;
  int placements = 0;
  std::vector<int32_t> played;

 private:
  bool* m_destroyed;
};

// A carrier and the engine items it carries fade at one distance: every geometry of both items gets
// the blend distance of the larger item's half-diagonal, so the group changes its level of detail
// as one. With the scene's distance-blend height above the group's top, the height check keeps the
// fade each item had.
TEST_F(EngineItemsOnOpenGl, TheCarrierAndItsUnitsFadeAtTheLargestHalfDiagonalOfTheGroup) {
  auto halfDiagonal = [](const crv::Item* item) {
    crvVec3 low;
    crvVec3 high;
    item->getBoundingBox(&low, &high, true);
    const crvVec3 d{high.x - low.x, high.y - low.y, high.z - low.z};
    return 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  };
  auto blends = [](const crv::Item* item) {
    std::vector<float> all;
    const crv::GeomNodeCollector* collector = item->collector();
    for (uint32_t i = 0; collector != nullptr && i < collector->entryCount(); ++i) {
      if (collector->entry(i) != nullptr) all.push_back(collector->entry(i)->blendDistance());
    }
    return all;
  };
  dsp::BaseController* truck = Make(kTruck).release();
  ASSERT_NE(Crv(truck), nullptr);
  std::unique_ptr<dsp::BaseController> made(graphics.CreateMultiUnitController(truck));
  auto* carrier = dynamic_cast<dsp::CrvMultiUnitController*>(made.get());
  ASSERT_NE(carrier, nullptr);
  const crv::Item* truckItem = carrier->GetItemController()->getItem();
  const float truckRadius = halfDiagonal(truckItem);
  dsp::BaseController* soldier = Make(kSoldier).release();
  ASSERT_NE(Crv(soldier), nullptr);
  const crv::Item* soldierItem = Crv(soldier)->GetItemController()->getItem();
  ASSERT_LT(halfDiagonal(soldierItem), truckRadius);
  const std::vector<float> soldierBefore = blends(soldierItem);
  ASSERT_FALSE(soldierBefore.empty());

  corvidEngSetDistanceBlending(true, 200.0f);  // higher than the group: the height check keeps each fade
  carrier->AttachUnit(soldier, crv::FN_ROOT, 0, nullptr);
  EXPECT_EQ(blends(soldierItem), soldierBefore);

  corvidEngSetDistanceBlending(true, 0.5f);  // below the truck's top: every item takes the group's radius
  carrier->AttachUnit(nullptr, crv::FN_GUNTOWER0, 0, nullptr);
  for (const crv::Item* item : {truckItem, soldierItem}) {
    for (float blend : blends(item)) EXPECT_FLOAT_EQ(blend, 3.0f * truckRadius * truckRadius);
  }
  corvidEngSetDistanceBlending(true, 2.0f);
}

TEST_F(EngineItemsOnOpenGl, TheCarrierKeepsItsUnitsOnTheirNodesPlaysTheirGroupsAndOwnsThem) {
  dsp::BaseController* tank = Make(kTank).release();
  ASSERT_NE(Crv(tank), nullptr);
  tank->m_nOwnerTag = 0x10000007;
  dsp::BaseController* made = graphics.CreateMultiUnitController(tank);
  auto* carrier = dynamic_cast<dsp::CrvMultiUnitController*>(made);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->m_nOwnerTag, 0x10000007);
  ASSERT_NE(carrier->GetItemController(), nullptr);

  bool firstGone = false;
  bool secondGone = false;
  bool thirdGone = false;
  bool detachedGone = false;
  auto* first = new Probe(&firstGone);
  auto* second = new Probe(&secondGone);
  auto* third = new Probe(&thirdGone);
  auto* detached = new Probe(&detachedGone);
  crvMat34 lifted;
  lifted.translation = {0.0f, 1.5f, 0.0f};
  EXPECT_EQ(carrier->AttachUnit(first, crv::FN_GUNTOWER0, 0x100 | 1, &lifted), 0);
  EXPECT_EQ(carrier->AttachUnit(second, crv::FN_GUNTOWER0, 0x200 | 1, nullptr), 1);
  EXPECT_EQ(carrier->AttachUnit(third, crv::FN_GUNTOWER0, 0, nullptr), 2);
  EXPECT_EQ(carrier->AttachUnit(detached, crv::FN_ROOT, 0x100 | 1, nullptr), 0);
  EXPECT_EQ(carrier->GetAttachedUnitCount(crv::FN_GUNTOWER0), 3);
  EXPECT_EQ(carrier->GetAttachedUnitCount(crv::FN_FIRE7), 0);
  EXPECT_EQ(carrier->GetAttachedUnit(crv::FN_GUNTOWER0, 3, nullptr), nullptr);
  crvMat34 local;
  EXPECT_EQ(carrier->GetAttachedUnit(crv::FN_GUNTOWER0, 0, &local), first);
  EXPECT_EQ(local, lifted);
  carrier->DetachUnit(crv::FN_ROOT, 0);
  carrier->DetachUnit(crv::FN_ROOT, 5);
  EXPECT_EQ(carrier->GetAttachedUnitCount(crv::FN_ROOT), 0);

  // Moving the carrier moves the units that follow their node, the local place added.
  const int thirdPlacements = third->placements;
  carrier->SetPosition2D(5.0f, 6.0f, 0.0f, 0);
  crvMat34 node;
  carrier->GetNodeWorldTransformation(&node, crv::FN_GUNTOWER0, 0);
  EXPECT_NEAR(first->placed.translation.x, node.translation.x, 1e-4f);
  EXPECT_NEAR(first->placed.translation.y, node.translation.y + 1.5f, 1e-4f);
  EXPECT_NEAR(first->placed.translation.z, node.translation.z, 1e-4f);
  EXPECT_EQ(second->placed.translation, node.translation);
  EXPECT_EQ(third->placements, thirdPlacements);
  const int detachedPlacements = detached->placements;
  carrier->SetWeaponYaw(0, 1.0f);
  EXPECT_EQ(detached->placements, detachedPlacements);

  // Group g plays i + g·N, N the carrier's own clip count; no group, nothing.
  const int32_t n = carrier->GetAnimationCount();
  carrier->PlayAnimation(1, true, 1.0f, 0.0f);
  EXPECT_EQ(first->played, (std::vector<int32_t>{1}));
  EXPECT_EQ(second->played, (std::vector<int32_t>{1 + n}));
  EXPECT_TRUE(third->played.empty());

  // The carrier's units go with it; a detached one stays its caller's.
  graphics.RemoveController(carrier, false);
  EXPECT_TRUE(firstGone);
  EXPECT_TRUE(secondGone);
  EXPECT_TRUE(thirdGone);
  EXPECT_FALSE(detachedGone);
  delete detached;
}

// ---- The back end's items ----

TEST_F(EngineItemsOnOpenGl, MarkFlagsUpTo1023AreKeptAndLargerOnesRefused) {
  auto kept = Make(kTank, 0, 1023);
  ASSERT_NE(Crv(kept.get()), nullptr);
  EXPECT_FALSE(MessageHas(u"not marked by flag"));
  auto refused = Make(kTank, 0, 1024);
  ASSERT_NE(Crv(refused.get()), nullptr) << "the item is made all the same";
  EXPECT_TRUE(MessageHas(u"ItemController<data/Models/Sample/Tank/TankEntity.lua> not marked by flag -> wrong VALUE:1024"));
}

TEST_F(EngineItemsOnOpenGl, AModelTheEngineCannotMakeGivesABoxInItsPlace) {
  test::LogCapture log;
  dsp::ItemCreateInfo info;
  info.m_szModel = u"data/Models/Sample/Nothing/NothingEntity.lua";
  info.m_nLandOrientation = 2;
  info.m_transform.translation = {3.0f, 4.0f, 5.0f};
  std::unique_ptr<dsp::BaseController> box(graphics.CreateItem(&info));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetLandOrientation(), 2);
  EXPECT_EQ(*box->GetPosition(), (crvVec3{3.0f, 4.0f, 5.0f}));
  EXPECT_NE(log.Text().find(u"CrvInterfaceGraphic::CreateItem - 'data/Models/Sample/Nothing/NothingEntity.lua'"),
            std::u16string::npos);
}

TEST_F(EngineItemsOnOpenGl, TheSoldiersVariantsAreChosenAboutEquallyOften) {
  const std::vector<std::u16string> names = dsp::CrvInterfaceGraphic::ModelVariants(kSoldier);
  ASSERT_EQ(names, (std::vector<std::u16string>{kSoldier, u"data/Models/Sample/Soldier1/Soldier1Entity.lua",
                                                u"data/Models/Sample/Soldier2/Soldier2Entity.lua"}));
  // A model without variant folders is its only candidate; a missing one has none.
  EXPECT_EQ(dsp::CrvInterfaceGraphic::ModelVariants(kTank), (std::vector<std::u16string>{kTank}));
  EXPECT_TRUE(dsp::CrvInterfaceGraphic::ModelVariants(u"data/Models/Sample/Nothing/NothingEntity.lua").empty());

  app::SingletonRandom::Instance().Seed(12345);
  std::map<std::u16string, int> seen;
  constexpr int kDraws = 300;
  for (int i = 0; i < kDraws; ++i) seen[dsp::CrvInterfaceGraphic::ChooseModelVariant(kSoldier)] += 1;
  ASSERT_EQ(seen.size(), 3u) << "not every variant was chosen";
  for (const auto& [name, count] : seen) {
    SCOPED_TRACE(kv::kvString(name.c_str()).ToUtf8());
    EXPECT_GE(count, kDraws / 3 - 30);
    EXPECT_LE(count, kDraws / 3 + 30);
  }
  EXPECT_EQ(dsp::CrvInterfaceGraphic::ChooseModelVariant(kTank), kTank);
  // And the item of a chosen variant is made.
  auto soldier = Make(kSoldier, 0x10);
  EXPECT_NE(Crv(soldier.get()), nullptr);
}

TEST_F(EngineItemsOnOpenGl, PhysicsFilesArePhsBeforeDaeFromANameThatDropsExactlyTenCharacters) {
  EXPECT_EQ(dsp::CrvInterfaceGraphic::PhysicsFileFor(kSoldier), u"data/Models/Sample/Soldier/Soldier.phs");
  EXPECT_EQ(dsp::CrvInterfaceGraphic::PhysicsFileFor(kTank), u"");
  // A name no longer than what it drops names no physics file at all.
  EXPECT_EQ(dsp::CrvInterfaceGraphic::PhysicsFileFor(u"Entity.lua"), u"");
  EXPECT_EQ(dsp::CrvInterfaceGraphic::PhysicsFileFor(u""), u"");
  // A name of more than 260 bytes as narrow text is refused whole (here 130 two-byte letters
  // and ".phs": 264 bytes), one of 260 taken.
  test::LogCapture log;
  EXPECT_FALSE(dsp::CrvInterfaceGraphic::PhysicsNameFits(std::u16string(130, u'\u0416') + u".phs"));
  EXPECT_NE(log.Text().find(u"is longer than 260 bytes"), std::u16string::npos);
  EXPECT_TRUE(dsp::CrvInterfaceGraphic::PhysicsNameFits(std::u16string(128, u'\u0416') + u".phs"));
}

TEST_F(EngineItemsOnOpenGl, TheSpecialControllersAndTheWaitingItem) {
  EXPECT_EQ(graphics.CreateCursorController(3, 1.0f, 1.0f), nullptr);
  EXPECT_EQ(graphics.CreateCursorController(-1, 1.0f, 1.0f), nullptr);
  dsp::BaseController* phantom = graphics.CreateCursorController(2, 3.0f, 2.0f);
  EXPECT_NE(dynamic_cast<dsp::CrvPhantomController*>(phantom), nullptr);
  graphics.RemoveController(phantom, false);
  for (int32_t kind : {0, 1}) {
    std::unique_ptr<dsp::BaseController> cursor(graphics.CreateCursorController(kind, 4.0f, 0.0f));
    EXPECT_NE(Crv(cursor.get()), nullptr) << kind;
  }
  // The sample's flagstaff and flag make a control point.
  std::unique_ptr<dsp::BaseController> point(graphics.CreateControlPointController(100.0f));
  ASSERT_NE(dynamic_cast<dsp::CrvControlPointController*>(point.get()), nullptr);
  EXPECT_FLOAT_EQ(dynamic_cast<dsp::ControlPointController*>(point.get())->GetCircleRadius(), 100.0f);
  // A description that names no billboard gives a 2 x 2 x 2 box in its place.
  std::unique_ptr<dsp::BaseController> box(graphics.CreateBillboardController(u"data/none_billboard.lua"));
  ASSERT_NE(Crv(box.get()), nullptr);
  crvVec3 low;
  crvVec3 high;
  box->GetBoundingBox(&low, &high, true);
  EXPECT_NEAR(high.x - low.x, 2.0f, 1e-4f);
  EXPECT_NEAR(high.y - low.y, 2.0f, 1e-4f);
  // Flag 0x20: the item waits for its animation.
  auto soldier = Make(kSoldier, 0x20);
  ASSERT_NE(Crv(soldier.get()), nullptr);
  EXPECT_TRUE(Crv(soldier.get())->GetItemController()->getItem()->waitAnimation());
}

TEST_F(EngineItemsOnOpenGl, PickingGivesTheItemsUnderTheCursorNearestFirst) {
  // Picking stops at the ground: the sample field gives it one.
  dsp::SceneDescription scene;
  scene.m_szSceneFile = u"data/scenes/sample_field.lua";
  ASSERT_TRUE(graphics.LoadScene(&scene));
  auto near = Make(kTank);
  auto far = Make(kTank);
  ASSERT_NE(Crv(near.get()), nullptr);
  ASSERT_NE(Crv(far.get()), nullptr);
  // The far one straight behind the near one as the camera sees it.
  near->SetPosition2D(10.0f, 20.0f, 0.0f, 0);
  far->SetPosition2D(16.0f, 13.0f, 0.0f, 0);
  const crvVec3 at = *near->GetPosition();
  LookAt({at.x + 12.0f, at.y + 16.0f, at.z - 10.0f}, {at.x, at.y + 1.0f, at.z});
  Frames(2);
  crvVec3 screen;
  near->GetScreenPosition(&screen);
  std::vector<dsp::BaseController*> picked{nullptr};
  graphics.PickObjects(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y) - 6, &picked);
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked.front(), near.get());
  for (size_t i = 1; i < picked.size(); ++i) EXPECT_EQ(picked[i], far.get());
  // Nothing where the sky is.
  graphics.PickObjects(2, 2, &picked);
  EXPECT_TRUE(picked.empty());
  near.reset();
  far.reset();
  graphics.CleanUpScene();
}

TEST_F(EngineItemsOnOpenGl, TreesOfAModelTheForestCannotLoadGetIdZero) {
  std::vector<dsp::TreePlacement> trees(2);
  trees[0].id = 9;
  trees[1].id = 10;
  trees[1].heading = 1.0f;
  graphics.InsertTrees("data/models/plantsspt/sample/none.spt", &trees);
  EXPECT_EQ(trees[0].id, 0);
  EXPECT_EQ(trees[1].id, 0);
  crv::crvSpeedTreeForest* forest = graphics.GetForest();
  ASSERT_NE(forest, nullptr);
  EXPECT_EQ(forest->treeCount(), 0u);
  // Felling an unknown id does nothing.
  const crvVec3 east{1.0f, 0.0f, 0.0f};
  graphics.HitTrees(12345, &east, true);
  EXPECT_EQ(forest->treeCount(), 0u);
  graphics.CleanUpScene();
}

TEST_F(EngineItemsOnOpenGl, ArrowsBordersEffectsAndTheModelsLevelOfDetailThroughTheBackEnd) {
  dsp::StrategicArrowParams arrow;
  arrow.positions = {{10.0f, 10.0f}, {30.0f, 20.0f}, {50.0f, 10.0f}};
  arrow.tipWidth = 20.0f;
  arrow.tipDepth = 10.0f;
  arrow.tailStartWidth = 50.0f;
  arrow.tailEndWidth = 10.0f;
  arrow.color = 0x800000FFu;
  arrow.time = 10.0f;
  arrow.useRealTime = true;
  std::unique_ptr<dsp::BaseController> made(graphics.CreateStrategicArrowController(&arrow));
  ASSERT_NE(Crv(made.get()), nullptr);
  EXPECT_NE(Crv(made.get())->GetItemController()->getItem(), nullptr);
  EXPECT_EQ(graphics.CreateStrategicArrowController(nullptr), nullptr);

  crvCubicSegment side;
  side.Set({}, {}, {0.0f, 40.0f}, {5.0f, 5.0f});
  const std::vector<crvCubicSegment> splines{side};
  std::unique_ptr<dsp::BaseController> border(
      graphics.CreateGameBorderController(&splines, u"data/gui/game/3d/GameBorder.dds", 0.5f, 1.0f));
  ASSERT_NE(Crv(border.get()), nullptr);
  EXPECT_NE(Crv(border.get())->GetItemController()->getItem(), nullptr);

  // Without a running particle system no particle controller is made and no effect applied.
  auto tank = Make(kTank);
  const int32_t effect = graphics.FindEffect(u"data/SpecialEffects/descriptions/muzzle_flash.lua", 0);
  ASSERT_GE(effect, 0);
  EXPECT_EQ(graphics.CreateParticleController(effect, 0), nullptr);
  EXPECT_FALSE(graphics.ApplyEffect(effect, tank.get()));
  EXPECT_FALSE(graphics.ApplyEffect(effect, nullptr));

  // The models' level-of-detail distances reach the main camera.
  crv::Camera1* camera = crvMain::pRenderer->getMainCamera();
  ASSERT_NE(camera, nullptr);
  graphics.SetModelsLodsDistScale(2.0f);
  graphics.SetModelsLodsDistShift(36.0f);
  EXPECT_FLOAT_EQ(camera->getLodDistScale(), 2.0f);
  EXPECT_FLOAT_EQ(camera->getLodDistShift(), 6.0f) << "the camera keeps a squared distance";
  graphics.SetModelsLodsDistScale(1.0f);
  graphics.SetModelsLodsDistShift(0.0f);
}

// A scene's map arrow as its command makes it: seen from above under a sun shining down, its
// colour lies along its path, and the ground beside it keeps the clear colour.
TEST_F(EngineItemsOnOpenGl, AMapArrowIsDrawnInItsColourAlongItsPathAndNothingBesideIt) {
  LookAt({20.0f, 30.0f, -2.0f}, {20.0f, 0.0f, 10.0f});
  corvidEngSetSunLightDir({0.0f, -1.0f, 0.0f});
  corvidEngSetSunLightDiffuse({0.8f, 0.8f, 0.8f});
  corvidEngSetSunLightAmbient({0.3f, 0.3f, 0.3f});
  dsp::StrategicArrowParams params;
  params.positions = {{8.0f, 10.0f}, {32.0f, 10.0f}};
  params.tipWidth = 6.0f;
  params.tipDepth = 4.0f;
  params.tailStartWidth = 3.0f;
  params.tailEndWidth = 3.0f;
  params.color = 0xFFFF0000u;
  params.time = 0.001f;  // grown at once
  params.useRealTime = true;
  std::unique_ptr<dsp::BaseController, std::function<void(dsp::BaseController*)>> arrow(
      graphics.CreateStrategicArrowController(&params), [this](dsp::BaseController* c) { graphics.RemoveController(c, false); });
  ASSERT_NE(Crv(arrow.get()), nullptr);
  const std::vector<uint32_t> frame = Frames(4);
  auto pixel = [&](float x, float z) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, x, 0.0f, z);
    return At(frame, screen);
  };
  for (float x : {12.0f, 20.0f, 27.0f, 30.0f}) {
    const uint32_t on = pixel(x, 10.0f);
    EXPECT_GE((on >> 16) & 0xFF, 128u) << std::hex << on << " at " << x << "; the frame: " << SaveShot("map_arrow");
    EXPECT_LE((on >> 8) & 0xFF, 48u) << std::hex << on << " at " << x;
    EXPECT_LE(on & 0xFF, 48u) << std::hex << on << " at " << x;
  }
  for (auto [x, z] : {std::pair{20.0f, 16.0f}, std::pair{20.0f, 4.0f}, std::pair{4.0f, 10.0f}, std::pair{37.0f, 10.0f}})
    EXPECT_EQ(pixel(x, z), kClear) << x << "," << z;
}

// A square playable zone on a flat 64 x 64 map, built as its command builds it (a smooth loop
// through the corners) and drawn from a camera near its south side: the band shows along the near
// half of the loop, its red dashes repeating with the texture length (the picture repeats along
// the strip, it is not stretched from its first length), and the field inside keeps the clear
// colour.
TEST_F(EngineItemsOnOpenGl, ASquarePlayableZoneDrawsItsDashedBandAlongTheLoopAndNothingInsideIt) {
  constexpr uint16_t kSamples = 64;
  constexpr float kExtent = 64.0f;
  const std::vector<uint8_t> bytes = test::HeightMapFile(kSamples, kSamples, std::vector<float>(kSamples * kSamples));
  auto map = std::make_unique<crv::HeightMap>();
  ASSERT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), kExtent, kExtent, u"test"));
  crvMain::pSceneManager->setHeightMap(std::move(map));
  const std::vector<dsp::cmd::MapPoint> corners{{16.0f, 16.0f}, {48.0f, 16.0f}, {48.0f, 48.0f}, {16.0f, 48.0f}};
  const dsp::PlayableZoneShape shape =
      dsp::BuildPlayableZoneShape(corners, kExtent, kExtent, [](float, float) { return 0.0f; });
  ASSERT_EQ(shape.splines.size(), 4u);
  LookAt({32.0f, 30.0f, 0.0f}, {32.0f, 0.0f, 22.0f});
  std::unique_ptr<dsp::BaseController, std::function<void(dsp::BaseController*)>> border(
      graphics.CreateGameBorderController(&shape.splines, u"data/GUI/Game/3D/playable_border.dds", 4.0f, 4.0f),
      [this](dsp::BaseController* c) { graphics.RemoveController(c, false); });
  ASSERT_NE(Crv(border.get()), nullptr);
  const std::vector<uint32_t> frame = Frames(4);
  auto pixel = [&](float x, float z) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, x, 0.0f, z);
    return At(frame, screen);
  };
  // The loop's curves run along the band's middle; their near half is well within the fade
  // distance. Probed every 1/100 of each curve.
  int32_t near = 0;
  int32_t dashed = 0;
  for (const crvCubicSegment& side : shape.splines) {
    for (int32_t i = 0; i < 100; ++i) {
      const crvVec2 p = side.Evaluate(static_cast<float>(i) / 100.0f);
      if (p.y > 24.0f) continue;
      ++near;
      const uint32_t on = pixel(p.x, p.y);
      EXPECT_NE(on, kClear) << "no band at " << p.x << "," << p.y << "; the frame: " << SaveShot("playable_zone");
      if (((on >> 16) & 0xFF) >= 150 && ((on >> 8) & 0xFF) <= 90) ++dashed;
    }
  }
  ASSERT_GT(near, 80);
  // Dashes of 2.5 in every 4 units: about 62 % of the samples red, whatever the loop's start.
  EXPECT_GT(dashed, near * 4 / 10) << dashed << " of " << near << "; the frame: " << SaveShot("playable_zone");
  EXPECT_LT(dashed, near * 85 / 100) << dashed << " of " << near;
  for (auto [x, z] : {std::pair{32.0f, 24.0f}, std::pair{24.0f, 30.0f}, std::pair{40.0f, 30.0f}})
    EXPECT_EQ(pixel(x, z), kClear) << "inside the zone at " << x << "," << z;
  border.reset();
  crvMain::pSceneManager->setHeightMap(nullptr);
}

// A control point half taken, seen from above: its ring shows the capturer's colour over the half
// the capture has reached (from north through east), the holder's over the other half; the field
// between the band and the disc round the staff, and beyond the ring, stays as it was. The
// highlight lightens the ring.
TEST_F(EngineItemsOnOpenGl, AHalfTakenControlPointsRingShowsBothColoursAndTheFieldBesideItNone) {
  const crvVec3 centre{40.0f, 0.0f, 40.0f};
  const float radius = 30.0f;  // a band of 10 from the radius in, a disc of 10 round the staff
  LookAt({centre.x, 75.0f, centre.z - 12.0f}, centre);
  std::unique_ptr<dsp::BaseController> made(graphics.CreateControlPointController(radius));
  auto* point = dynamic_cast<dsp::ControlPointController*>(made.get());
  ASSERT_NE(point, nullptr);
  constexpr uint32_t kCapturer = 0xFFFF0000u;
  constexpr uint32_t kHolder = 0xFF00FF00u;
  point->SetPosition(&centre);
  point->SetCircleColors(kCapturer, kHolder, 0.5f);
  point->SetCircleParam(0.0f);
  point->SetFlag(u"data/Models/MilitaryEnvironment/mle016_Flag/mle016_Flag_allies.dds", 0.5f);
  std::vector<uint32_t> frame = Frames(4);
  auto pixel = [&](float angle, float distance) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, centre.x + std::sin(angle) * distance, 0.0f, centre.z + std::cos(angle) * distance);
    return At(frame, screen);
  };
  const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  for (float angle : {0.5f, kPi / 2, 2.5f}) {
    const uint32_t on = pixel(angle, radius - 3.0f);
    EXPECT_GE(channel(on, 16), 150) << std::hex << on << " at " << angle << "; the frame: " << SaveShot("control_point");
    EXPECT_LE(channel(on, 8), 60) << std::hex << on << " at " << angle;
  }
  for (float angle : {kPi + 0.5f, 3 * kPi / 2, 2 * kPi - 0.5f}) {
    const uint32_t on = pixel(angle, radius - 3.0f);
    EXPECT_GE(channel(on, 8), 150) << std::hex << on << " at " << angle;
    EXPECT_LE(channel(on, 16), 60) << std::hex << on << " at " << angle;
  }
  for (float angle : {kPi / 4, kPi, 5 * kPi / 4}) {
    EXPECT_EQ(pixel(angle, 15.0f), kClear) << "between the band and the disc, at " << angle;
    EXPECT_EQ(pixel(angle, radius + 4.0f), kClear) << "beyond the ring, at " << angle;
  }
  const uint32_t plain = pixel(3 * kPi / 2, radius - 3.0f);
  point->SetCircleParam(1.0f);
  frame = Frames(2);
  const uint32_t lit = pixel(3 * kPi / 2, radius - 3.0f);
  EXPECT_GT(channel(lit, 16), channel(plain, 16) + 40) << std::hex << plain << " -> " << lit;
  EXPECT_GE(channel(lit, 8), channel(plain, 8)) << std::hex << plain << " -> " << lit;
  graphics.RemoveController(made.release(), false);
}

// ---- Deferred damage, slopes and the selection on the ground ----

TEST_F(EngineItemsOnOpenGl, DamageIntoAnInvisibleLevelFadesAsOneMinusRSquaredAndSwitchesAfter15Seconds) {
  auto tank = Make(kTank);
  auto* unit = Crv(tank.get());
  ASSERT_NE(unit, nullptr);
  crv::ItemController* engine = unit->GetItemController();
  auto* leveled = dynamic_cast<crv::DamagingItemLeveled*>(engine->getItem());
  ASSERT_NE(leveled, nullptr);
  // The wreck becomes an invisible last level, the kind whose switch waits for a fade.
  leveled->setDamageNotVizibleState(2, 100.0f);
  EXPECT_EQ(unit->GetDamageLevelFor(60.0f), 1);
  EXPECT_EQ(unit->GetDamageLevelFor(99.5f), 2);
  const crvVec3 hit{1.0f, 0.0f, 1.0f};
  unit->SetDamage(&hit, 1.0f, 1.0f, 60.0f);
  EXPECT_EQ(unit->GetDamageLevel(), 1) << "a visible level comes at once";
  unit->SetDamage(&hit, 1.0f, 1.0f, 99.5f);
  ASSERT_TRUE(leveled->fadeRunning());
  EXPECT_EQ(unit->GetDamageLevel(), 1);
  const float start = leveled->fade()->startTime;
  EXPECT_FLOAT_EQ(leveled->fade()->endTime, start + 15.0f);
  auto alpha = [&] {
    crv::Item::Colour diffuse{};
    crv::Item::Colour ambient{};
    EXPECT_TRUE(leveled->getMaterialColors(&diffuse, &ambient));
    return diffuse.a;
  };
  engine->update(start + 7.5f);
  EXPECT_FLOAT_EQ(alpha(), 0.75f) << "r = 1/2 fades to 1 - r²";
  EXPECT_EQ(unit->GetDamageLevel(), 1);
  engine->update(start + 15.5f);
  EXPECT_EQ(unit->GetDamageLevel(), 2) << "the switch completes after 15 s";
  EXPECT_FALSE(leveled->fadeRunning());
}

TEST_F(EngineItemsOnOpenGl, OnASlopeMode1StandsTheItemOnTheGroundsNormalKeepingItsHeading) {
  // Ground of height x / 2 + z / 4 over 1024 x 1024.
  constexpr uint16_t kSamples = 64;
  constexpr float kExtent = 1024.0f;
  std::vector<float> heights;
  const float cell = kExtent / kSamples;
  for (uint16_t row = 0; row < kSamples; ++row) {
    for (uint16_t column = 0; column < kSamples; ++column) heights.push_back(column * cell * 0.5f + row * cell * 0.25f);
  }
  const std::vector<uint8_t> bytes = test::HeightMapFile(kSamples, kSamples, heights);
  auto map = std::make_unique<crv::HeightMap>();
  ASSERT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), kExtent, kExtent, u"test"));
  crvMain::pSceneManager->setHeightMap(std::move(map));
  crvVec3 normal;
  corvidEngGetPointMapNormal(normal, 300.0f, 200.0f);
  ASSERT_LT(normal.y, 0.95f) << "no slope";
  auto tank = Make(kTank);
  ASSERT_NE(tank, nullptr);
  tank->SetLandOrientation(1);
  tank->SetPosition2D(200.0f, 300.0f, 0.8f, 0);
  const crvMat34& t = *tank->GetTransform();
  EXPECT_NEAR(t.y.x, normal.x, 1e-3f);
  EXPECT_NEAR(t.y.y, normal.y, 1e-3f);
  EXPECT_NEAR(t.y.z, normal.z, 1e-3f);
  // The facing is kept: the new forward axis lies on the ground in the vertical plane of the
  // heading's forward (sin h, 0, cos h).
  const crvVec3 facing{std::sin(0.8f), 0.0f, std::cos(0.8f)};
  const crvVec3 across = Unit(Cross(normal, facing));
  EXPECT_NEAR(t.z.dot(normal), 0.0f, 1e-3f);
  EXPECT_NEAR(t.z.dot(across), 0.0f, 1e-3f);
  // Tilted by the ground's rise along the facing, m = 0.5 sin h + 0.25 cos h: cos(atan m).
  const float rise = 0.5f * std::sin(0.8f) + 0.25f * std::cos(0.8f);
  EXPECT_NEAR(t.z.dot(facing), 1.0f / std::sqrt(1.0f + rise * rise), 2e-3f);
  EXPECT_NEAR(tank->GetDirection(), 0.8f, 0.1f);
  EXPECT_NEAR(t.translation.y, 300.0f * 0.5f + 200.0f * 0.25f, 0.5f);
  // Mode 0 stands it upright on the same point.
  tank->SetLandOrientation(0);
  EXPECT_NEAR(tank->GetTransform()->y.y, 1.0f, 1e-6f);
  tank.reset();
  crvMain::pSceneManager->setHeightMap(nullptr);
}

TEST_F(EngineItemsOnOpenGl, TheSelectionColourShowsOnTheGroundAroundTheTank) {
  dsp::SceneDescription scene;
  scene.m_szSceneFile = u"data/scenes/sample_field.lua";
  ASSERT_TRUE(graphics.LoadScene(&scene));
  auto tank = Make(kTank);
  ASSERT_NE(Crv(tank.get()), nullptr);
  tank->SetPosition2D(30.0f, 30.0f, 0.0f, 0);
  const crvVec3 at = *tank->GetPosition();
  LookAt({at.x + 12.0f, at.y + 16.0f, at.z - 10.0f}, {at.x, at.y, at.z});
  tank->SetRadius(5.0f);
  const std::vector<uint32_t> plain = Frames(3);
  tank->SetSelected(true, 0xFF00FF00u);
  const std::vector<uint32_t> selected = Frames(3);
  ASSERT_EQ(plain.size(), selected.size());
  ASSERT_FALSE(plain.empty());
  crvVec3 centre;
  tank->GetScreenPosition(&centre);
  // The pixels the selection changed: around the tank, the ring in the selection's green.
  int changed = 0;
  int green = 0;
  int far = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t was = plain[y * kWidth + x];
      const uint32_t now = selected[y * kWidth + x];
      if (was == now) continue;
      ++changed;
      const int r = static_cast<int>((now >> 16) & 0xFF);
      const int g = static_cast<int>((now >> 8) & 0xFF);
      const int b = static_cast<int>(now & 0xFF);
      if (g > r + 100 && g > b + 100) ++green;
      const float dx = static_cast<float>(x) - centre.x;
      const float dy = static_cast<float>(y) - centre.y;
      if (dx * dx + dy * dy > 300.0f * 300.0f) ++far;
    }
  }
  EXPECT_GT(changed, 50) << "the selection is not drawn";
  EXPECT_GT(green, 200) << "the selection's colour does not show";
  EXPECT_EQ(far, 0) << "the selection is drawn away from the tank";
  tank->SetSelected(false, 0);
  EXPECT_EQ(Frames(2), plain) << "hiding the selection leaves the frame as it was";
  tank.reset();
  graphics.CleanUpScene();
}

// ---- Trees ----

TEST_F(EngineItemsOnOpenGl, TreesPlacedScaledTurnedBoxedAndSelectedThroughTheirController) {
  const crvVec3 at{40.0f, 0.0f, 50.0f};
  // Scale 0 lets the forest choose; a positive scale is used as given.
  std::unique_ptr<dsp::BaseController> chosen(graphics.CreateTreeController(kPine, &at, 0.5f, 0.0f));
  auto* tree = dynamic_cast<dsp::SpeedTreeController*>(chosen.get());
  ASSERT_NE(tree, nullptr);
  EXPECT_GT(tree->Scale(), 0.0f);
  EXPECT_GT(tree->TreeId(), 0);
  EXPECT_EQ(dsp::SpeedTreeController::FindTreeController(tree->TreeId()), tree);
  EXPECT_GT(tree->GetRadius(), 0.0f) << "half the tree's size";
  std::unique_ptr<dsp::BaseController> given(graphics.CreateTreeController(kPine, &at, 0.0f, 1.5f));
  auto* sized = dynamic_cast<dsp::SpeedTreeController*>(given.get());
  ASSERT_NE(sized, nullptr);
  EXPECT_FLOAT_EQ(sized->Scale(), 1.5f);

  // A model the forest cannot load: no controller, no instance, no registry entry.
  crv::crvSpeedTreeForest* forest = graphics.GetForest();
  const size_t trees = forest->treeCount();
  const int32_t next = forest->nextId();
  EXPECT_EQ(graphics.CreateTreeController(u"data/Models/PlantsSPT/Sample/none.spt", &at, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(forest->treeCount(), trees);
  EXPECT_EQ(dsp::SpeedTreeController::FindTreeController(next), nullptr);

  // SetPosition2D stands it at x = b, z = a and keeps its heading.
  tree->SetPosition2D(12.0f, 34.0f, 2.0f, 0);
  EXPECT_EQ(tree->GetPosition()->x, 34.0f);
  EXPECT_EQ(tree->GetPosition()->z, 12.0f);
  EXPECT_FLOAT_EQ(tree->GetDirection(), 0.5f);
  float a = 0.0f;
  float b = 0.0f;
  tree->GetPosition2D(&a, &b);
  EXPECT_EQ(a, 12.0f);
  EXPECT_EQ(b, 34.0f);
  const TreeInstance* instance = forest->findTree(tree->TreeId());
  ASSERT_NE(instance, nullptr);
  EXPECT_FLOAT_EQ(instance->position[0], 34.0f);
  EXPECT_FLOAT_EQ(instance->position[2], 12.0f);

  // A rotation scaled by 2: scale 2, the same heading, and the forest's tree with them.
  const float h = 0.5f;
  const float rotation[9] = {2 * std::cos(h), 0, -2 * std::sin(h), 0, 2, 0, 2 * std::sin(h), 0, 2 * std::cos(h)};
  tree->SetRotation(rotation);
  EXPECT_FLOAT_EQ(tree->Scale(), 2.0f);
  EXPECT_NEAR(tree->GetDirection(), h, 1e-6f);
  EXPECT_FLOAT_EQ(instance->scale, 2.0f);
  EXPECT_NEAR(instance->rotation, h, 1e-6f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(tree->GetRotation()[i], rotation[i], 1e-6f) << i;

  // The forest's box, moved by the position unless local.
  crvVec3 low;
  crvVec3 high;
  tree->GetBoundingBox(&low, &high, true);
  EXPECT_LT(low.y, high.y);
  crvVec3 worldLow;
  crvVec3 worldHigh;
  tree->GetBoundingBox(&worldLow, &worldHigh, false);
  const crvVec3& p = *tree->GetPosition();
  EXPECT_EQ(worldLow, low + p);
  EXPECT_EQ(worldHigh, high + p);

  // Selecting twice makes one marker; deselecting twice is harmless.
  tree->SetSelected(true, 0xFF00FF00u);
  const crv::crvSpeedTreeSelection* marker = tree->Selection();
  ASSERT_NE(marker, nullptr);
  tree->SetSelected(true, 0xFFFF0000u);
  EXPECT_EQ(tree->Selection(), marker);
  tree->SetSelected(false, 0);
  EXPECT_EQ(tree->Selection(), nullptr);
  tree->SetSelected(false, 0);

  // The controller takes its tree with it.
  const int32_t id = tree->TreeId();
  chosen.reset();
  EXPECT_EQ(forest->findTree(id), nullptr);
  EXPECT_EQ(dsp::SpeedTreeController::FindTreeController(id), nullptr);
  given.reset();
  EXPECT_FALSE(dsp::SpeedTreeController::AnyTreeController());
}

TEST_F(EngineItemsOnOpenGl, AnItemAndATreeArePickedNearestFirst) {
  dsp::SceneDescription scene;
  scene.m_szSceneFile = u"data/scenes/sample_field.lua";
  ASSERT_TRUE(graphics.LoadScene(&scene));
  auto tank = Make(kTank);
  ASSERT_NE(Crv(tank.get()), nullptr);
  tank->SetPosition2D(10.0f, 20.0f, 0.0f, 0);
  const crvVec3 at = *tank->GetPosition();
  LookAt({at.x + 12.0f, at.y + 16.0f, at.z - 10.0f}, {at.x, at.y + 1.0f, at.z});
  Frames(2);
  crvVec3 screen;
  tank->GetScreenPosition(&screen);
  const int32_t x = static_cast<int32_t>(screen.x);
  const int32_t y = static_cast<int32_t>(screen.y) - 6;
  crvVec3 start;
  crvVec3 direction;
  graphics.GetPickRay(x, y, &start, &direction);
  const crvVec3 toTank = at - start;
  const float distance = std::sqrt(toTank.x * toTank.x + toTank.y * toTank.y + toTank.z * toTank.z);
  // On the ray between the eye and the tank, half way (billboards, whose shader the sample has
  // not, are picked in the billboard controller's tests).
  const crvVec3 treePoint = start + direction * (distance / 2.0f) - crvVec3{0.0f, 1.0f, 0.0f};
  std::unique_ptr<dsp::BaseController> tree(graphics.CreateTreeController(kPine, &treePoint, 0.0f, 1.0f));
  ASSERT_NE(tree, nullptr);
  std::vector<dsp::BaseController*> picked;
  graphics.PickObjects(x, y, &picked);
  ASSERT_GE(picked.size(), 2u);
  EXPECT_EQ(picked[0], tree.get());
  EXPECT_EQ(picked[1], tank.get());

  // With its tree gone the tank is the nearest.
  tree.reset();
  graphics.PickObjects(x, y, &picked);
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked.front(), tank.get());
  tank.reset();
  graphics.CleanUpScene();
}

// ---- The saved block ----

template <class F>
struct Pass {
  F body;
  void Serialize(kv::Archive& ar) { body(ar); }
};

TEST_F(EngineItemsOnOpenGl, ASceneWithAnItemAndATreeSavedAndLoadedGivesBothBack) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  auto made = Make(kTank);
  ASSERT_NE(Crv(made.get()), nullptr);
  made->SetPosition2D(7.0f, 9.0f, 0.25f, 0);
  const crvVec3 treeAt{20.0f, 0.0f, 25.0f};
  std::unique_ptr<dsp::BaseController> tree(graphics.CreateTreeController(kPine, &treeAt, 0.5f, 1.25f));
  ASSERT_NE(tree, nullptr);
  const int32_t treeId = dynamic_cast<dsp::SpeedTreeController*>(tree.get())->TreeId();

  // As a game saves: the back end, then the controllers that refer to its items.
  kv::kvMemStream stream;
  dsp::BaseController* tank = made.get();
  {
    ArchiveHolder holder;
    Pass saving{[&](kv::Archive& ar) {
      graphics.Serialize(ar);
      ar.Unnamed(kv::Owner(tank));
    }};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saving));
  }
  // What was saved goes: the load must bring it back.
  tree.reset();
  made.reset();

  Graphics loaded;
  dsp::BaseController* back = nullptr;
  test::LogCapture log;
  stream.Seek(0, kv::kvSeekBegin);
  {
    ArchiveHolder holder;
    Pass loading{[&](kv::Archive& ar) {
      loaded.Serialize(ar);
      ar.Unnamed(kv::Owner(back));
    }};
    EXPECT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, loading));
  }
  EXPECT_EQ(log.Text().find(u"FAILED"), std::u16string::npos) << kv::kvString(log.Text().c_str()).ToUtf8();
  std::unique_ptr<dsp::BaseController> tankBack(back);
  auto* unit = Crv(tankBack.get());
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->GetItemController(), nullptr);
  EXPECT_EQ(unit->GetItemController()->getItem()->userData(), unit) << "the loaded item names its controller";
  float a = 0.0f;
  float b = 0.0f;
  unit->GetPosition2D(&a, &b);
  EXPECT_FLOAT_EQ(a, 7.0f);
  EXPECT_FLOAT_EQ(b, 9.0f);
  EXPECT_NEAR(unit->GetDirection(), 0.25f, 1e-4f);
  ASSERT_NE(loaded.GetForest(), nullptr);
  const TreeInstance* instance = loaded.GetForest()->findTree(treeId);
  ASSERT_NE(instance, nullptr) << "the tree comes back with the forest";
  EXPECT_FLOAT_EQ(instance->position[0], 20.0f);
  EXPECT_FLOAT_EQ(instance->position[2], 25.0f);
  EXPECT_FLOAT_EQ(instance->scale, 1.25f);
  graphics.RemoveController(tankBack.release(), false);
  loaded.CleanUpScene();
}

}  // namespace
