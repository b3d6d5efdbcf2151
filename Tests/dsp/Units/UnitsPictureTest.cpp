// The sample's vehicles on the sample field, driven by their display commands: a tank, a truck and
// a gun made by the engine graphics back end at known points, the truck's leg stepped
// to its end and the tank's turret turned by a weapon turn, drawn by the Direct3D 9 renderer on an
// offscreen OpenGL context before a fixed camera at 640 x 480 (the smallest display mode the
// renderer takes). Each unit covers the pixels at its screen position (they change when it is
// hidden), and the picture, each 2 x 2 block averaged into a 320 x 240 one, is compared with its
// golden image: every channel within 8, at most 0.5 % of the pixels off.
//
// The units in action, with the sample's prototypes and effects, frame by frame at the program's
// rate: a tank's shot (the muzzle flash at its "fire0" node, the shell along its curve in each
// frame of its flight, nothing where its items were made, the explosion at the target) and a gun
// towed behind a truck through a turn, each found by the pixels it changes.
//
// To make the golden image again after a deliberate change of the models, the scene or the
// drawing, run
//     FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/dsp_tests --gtest_filter='UnitsPicture.*'
// look at Tests/dsp/Golden/units_on_the_field.dds and commit it; the test then reports itself
// skipped. Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/TransportCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/ItemController.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Resource/kvResourceManager.h"
#include "tests/Platform/D3D9/GoldenImage.h"
#include "tests/dsp/Units/UnitsPictureFixture.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"
#include "zorez/Data/kvDataManager.h"

namespace {

namespace fs = std::filesystem;

using test::kHalfPi;
constexpr int kTolerance = 8;
constexpr double kOutlierShare = 0.005;
const fs::path kGolden = fs::path(FIELDRUN_GOLDEN_FOLDER) / "units_on_the_field.dds";

class UnitsPicture : public test::UnitsPictureTest {
 protected:
  // The frame with each 2 x 2 block of pixels averaged, channel by channel, on a surface of its own.
  std::shared_ptr<platform::d3d9::Surface> HalfSize(const std::vector<uint32_t>& frame) {
    namespace d3d = platform::d3d9;
    std::shared_ptr<d3d::Surface> half;
    EXPECT_EQ(Device().CreateOffscreenPlainSurface(kWidth / 2, kHeight / 2, d3d::Format::A8R8G8B8,
                                                  d3d::Pool::SystemMemory, half),
              d3d::Result::Ok);
    if (!half || frame.size() != static_cast<size_t>(kWidth) * kHeight) return nullptr;
    for (uint32_t y = 0; y < kHeight / 2; ++y) {
      for (uint32_t x = 0; x < kWidth / 2; ++x) {
        const size_t at = static_cast<size_t>(2 * y) * kWidth + 2 * x;
        const uint32_t block[4] = {frame[at], frame[at + 1], frame[at + kWidth], frame[at + kWidth + 1]};
        uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          uint32_t sum = 0;
          for (const uint32_t p : block) sum += (p >> shift) & 0xFF;
          pixel |= ((sum + 2) / 4) << shift;
        }
        std::memcpy(half->MutableBytes().data() + y * half->Pitch() + x * 4, &pixel, 4);
      }
    }
    return half;
  }
};

TEST_F(UnitsPicture, TheSampleUnitsStandWhereTheirCommandsPutThem) {
  dsp::BaseController* tank = Place(2, u"data/Models/Sample/Tank/TankEntity.lua", 7.5f, 8.0f, kHalfPi);
  dsp::BaseController* truck = Place(3, u"data/Models/Sample/Truck/TruckEntity.lua", 12.0f, 0.0f, kHalfPi);
  dsp::BaseController* gun = Place(4, u"data/Models/Sample/Gun/GunFullEntity.lua", 6.5f, 2.0f, -0.5f);
  ASSERT_TRUE(tank != nullptr && truck != nullptr && gun != nullptr);
  // The gun with its crew, as its creation makes it: the carrier takes over the gun's controller
  // and holds two gunners on its root, who stand each at his place by the gun's first clip.
  dsp::UnitEntity* gunEntity = dispatcher.GetUnitEntity(4);
  gunEntity->SetItemController(nullptr);
  auto* crew = dynamic_cast<dsp::MultiUnitController*>(graphics.CreateMultiUnitController(gun));
  ASSERT_NE(crew, nullptr);
  gunEntity->SetItemController(crew);
  gun = crew;
  for (int32_t n = 0; n < 2; ++n) {
    dsp::ItemCreateInfo info;
    info.m_szModel = u"data/Models/Sample/Gun/Gun_gunner/Gun_gunnerEntity.lua";
    dsp::BaseController* gunner = graphics.CreateItem(&info);
    ASSERT_NE(gunner, nullptr);
    crew->AttachUnit(gunner, 4, (0x100 << n) | 1, nullptr);
  }
  crew->PlayAnimation(0, true, 1.0f, 0.0f);

  // The truck drives north and bends right; the tank's turret turns to the east.
  auto* leg = new dsp::cmd::MoveWheelVehicle();
  leg->m_zLogicalID = 3;
  leg->m_fStepTime = 0.5f;
  leg->m_MoveKindFlags = 0x05;
  leg->m_Steps = {{12.0f, 0.0f, kHalfPi}, {12.0f, 2.0f, kHalfPi}, {12.3f, 4.0f, 1.2f}, {13.0f, 5.5f, 0.9f}};
  auto* turn = new dsp::cmd::RotateWeapon();
  turn->m_zLogicalID = 2;
  turn->m_zWeaponID = 0;
  turn->m_fAbsAngleTo = 0.0f;
  turn->m_fLifeTime = 1.0f;
  turn->m_Bucket = 1;
  dsp::CmdQueue::getInstance()->PushLocked(leg);
  dsp::CmdQueue::getInstance()->PushLocked(turn);
  RunCommands();
  float a = 0.0f, b = 0.0f;
  truck->GetPosition2D(&a, &b);
  EXPECT_NEAR(a, 5.5f, 1e-4f) << "the leg's last step";
  EXPECT_NEAR(b, 13.0f, 1e-4f);
  EXPECT_NEAR(dynamic_cast<dsp::UnitController*>(tank)->GetWeaponYaw(0), kHalfPi, 1e-3f)
      << "the turret faces east: display heading pi/2, the hull's 0";

  const std::vector<uint32_t> picture = Frames(4);
  ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth) * kHeight);
  // Each unit is drawn at its screen position: hiding it changes pixels within 6 of it.
  for (dsp::BaseController* unit : {tank, truck, gun}) {
    crvVec3 screen;
    unit->GetScreenPosition(&screen);
    unit->SetVisible(false);
    const std::vector<uint32_t> without = Frames(2);
    unit->SetVisible(true);
    int changed = 0;
    for (float dy = -6.0f; dy <= 6.0f; dy += 1.0f) {
      for (float dx = -6.0f; dx <= 6.0f; dx += 1.0f) {
        const crvVec3 near{screen.x + dx, screen.y + dy, 0.0f};
        changed += At(picture, near) != At(without, near) ? 1 : 0;
      }
    }
    EXPECT_GT(changed, 0) << "nothing of the unit drawn at " << screen.x << ", " << screen.y;
  }
  const std::shared_ptr<platform::d3d9::Surface> half = HalfSize(Frames(2));
  ASSERT_NE(half, nullptr);
  if (tests::d3d9::CompareWithGolden(Device(), *half, kGolden, kTolerance, kOutlierShare, "dsp_units_picture") ==
      tests::d3d9::GoldenOutcome::Updated) {
    GTEST_SKIP() << "wrote the golden image " << kGolden.string();
  }
}

// The sample's units in action: the sample's prototypes and effect tables read from its main data,
// the back end registered for the dispatcher (the shell's model and the effects' names come through
// it), the game time in steps of 1/60 s, as the program runs; a frame of the program is the display's pass, then the
// frame drawn.
class UnitsInAction : public UnitsPicture {
 protected:
  void SetUp() override {
    UnitsPicture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ifstream in(fs::path(FIELDRUN_SAMPLE_DATA).parent_path().parent_path() / "game" / "main.xml", std::ios::binary);
    const std::string main((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The preferences only: the rest of the main data reads other files.
    const size_t begin = main.find("<preferences>");
    const size_t end = main.find("</preferences>");
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos);
    preferences = "<root>" + main.substr(begin, end + 14 - begin) + "</root>";
    ASSERT_TRUE(data.Initialize());
    data.SetResourceReader([this](const kv::kvString&, std::string& bytes) {
      bytes = preferences;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"prefs.xml"));
    data.SetInstance(&data);
    logic::ResetPrototypeStoreForTests();
    graphics.SetInstance(&graphics);
    dispatcher.AttachGraphics();
    // The program's particle system, as its particles subsystem starts it after the engine.
    crv::PS_Startup();
    particles = true;
    corvidEngSetTimeMode(60, 1.0f);
  }
  void TearDown() override {
    // Commands of units that are gone end at their next pass, their engine items with them, while
    // the engine still runs.
    dispatcher.DestroyEntities();
    dispatcher.ProcessCommands();
    if (particles) {
      crv::PS_Shutdown();
      // Its frames stepped the process-wide wind.
      crv::PS_ResetGlobals();
    }
    UnitsPicture::TearDown();
    graphics.SetInstance(nullptr);
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
  }

  bool Idle() const { return dispatcher.HasNoPendingCommands() && dsp::CmdQueue::getInstance()->GetCount() == 0; }
  std::vector<uint32_t> Step() {
    dispatcher.ProcessCommands();
    return Frames(1);
  }
  // Where the engine point is drawn.
  static crvVec3 Screen(const crvVec3& point) {
    crvVec3 out;
    const crv::Renderer* renderer = crv::Renderer::pRenderer;
    crv::projectToScreen(out, point, renderer->viewMatrix(), renderer->projectionMatrix(), renderer->getScreenWidth(),
                         renderer->getScreenHeight());
    return out;
  }
  static bool OnScreen(const crvVec3& screen) {
    return screen.x >= 8.0f && screen.y >= 8.0f && screen.x < kWidth - 8.0f && screen.y < kHeight - 8.0f;
  }
  // The pixels within `radius` of the screen point that differ from the reference's by more than
  // 24 in a channel (and are of the kind `pick` takes).
  int Changed(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& reference, const crvVec3& screen,
              int radius, const std::function<bool(uint32_t)>& pick = {}) const {
    int changed = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const crvVec3 near{screen.x + static_cast<float>(dx), screen.y + static_cast<float>(dy), 0.0f};
        const uint32_t now = At(frame, near);
        const uint32_t was = At(reference, near);
        bool differs = false;
        for (int shift = 0; shift < 24; shift += 8)
          differs = differs || std::abs(static_cast<int>((now >> shift) & 0xFF) - static_cast<int>((was >> shift) & 0xFF)) > 24;
        if (differs && (!pick || pick(now))) ++changed;
      }
    }
    return changed;
  }
  // Fire's colours: bright, red over blue.
  static bool Fiery(uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r >= 170 && g >= 80 && r >= b + 60;
  }

  std::string preferences;
  kv::kvDataManager data;
  bool particles = false;
};

TEST_F(UnitsInAction, ATankShotFlashesAtTheMuzzleFliesAlongItsCurveAndExplodesAtTheTarget) {
  // The tank faces west (to the left of the picture) and fires at the ground 10 m ahead of its gun.
  dsp::BaseController* tank = Place(2, u"data/Models/Sample/Tank/TankEntity.lua", 13.0f, 6.0f, std::numbers::pi_v<float>);
  const logic::UnitWeaponInfo* weapon = logic::GetWeaponPrototype(u"TankGun");
  ASSERT_TRUE(tank != nullptr && weapon != nullptr);
  const std::vector<uint32_t> before = Frames(2);
  crvMat34 muzzle;
  tank->GetNodeWorldTransformation(&muzzle, 8, 0);  // FN_FIRE0: the gun's "fire0"
  const crvVec3 start = muzzle.translation;
  const float flat = std::hypot(muzzle.z.x, muzzle.z.z);
  ASSERT_GT(flat, 0.9f) << "the barrel lies level";
  ASSERT_LT(muzzle.z.x, -0.9f) << "and points west";
  const float distance = 10.0f;
  crvVec3 target{start.x + muzzle.z.x / flat * distance, 0.0f, start.z + muzzle.z.z / flat * distance};
  target.y = graphics.GetHeight(target.x, target.z);
  const crvVec3 origin = Screen(crvVec3{0.0f, graphics.GetHeight(0.0f, 0.0f), 0.0f});
  ASSERT_TRUE(OnScreen(Screen(start)) && OnScreen(Screen(target)) && OnScreen(origin));

  constexpr int32_t kTripMs = 500;
  auto* fire = new dsp::cmd::FireBase();
  fire->m_zUnitID = 2;
  fire->m_zWeaponPrototype = static_cast<int32_t>(weapon->prototypeID);
  fire->m_shotPoint[0] = target.x;
  fire->m_shotPoint[1] = target.z;
  fire->m_bulletTripTime = kTripMs;
  dsp::CmdQueue::getInstance()->PushLocked(fire);
  const float fired = corvidEngGetGameTime();
  // The shell from the muzzle along the barrel to 1 above the target, at the pace of its flight:
  // P(s) = S + F·D·s + (E − S − F·D)·s², s the share of the flight.
  const crvVec3 leave = crvVec3{muzzle.z.x, muzzle.z.y, muzzle.z.z} * (distance / flat);
  const crvVec3 end = target + crvVec3{0.0f, 1.0f, 0.0f};
  const auto along = [&](float t) {
    const float s = t * 1000.0f / static_cast<float>(kTripMs);
    return start + leave * s + (end - start - leave) * (s * s);
  };
  // Each frame of the flight: the pass places the shell where it is at that game time, the frame
  // then draws it. The muzzle flash lasts a tenth of a second (the particle system shows new
  // particles a few frames late); nothing is drawn where the shell's items were made.
  int inFlight = 0;
  int flash = 0;
  std::vector<uint32_t> frame;
  for (; inFlight < 60; ++inFlight) {
    const float t = corvidEngGetGameTime() - fired;
    frame = Step();
    if (Idle()) break;
    if (t < 0.1f) flash = std::max(flash, Changed(frame, before, Screen(start), 6, Fiery));
    const crvVec3 screen = Screen(along(t));
    EXPECT_GT(Changed(frame, before, screen, 4), 0)
        << "no shell at " << screen.x << ", " << screen.y << " after " << t << " s: " << SaveShot("shell_frame");
    EXPECT_EQ(Changed(frame, before, origin, 4), 0) << "drawn at the world's origin: " << SaveShot("origin_frame");
  }
  EXPECT_GT(flash, 4) << "no muzzle flash at " << Screen(start).x << ", " << Screen(start).y;
  EXPECT_NEAR(inFlight, kTripMs * 60 / 1000, 1) << "the shell flies its flight time";

  // The logic shows the impact when the shell lands; the explosion follows at the next pass.
  auto* explosion = new dsp::cmd::WeaponExplosion();
  explosion->m_zWeaponPrototype = static_cast<int32_t>(weapon->prototypeID);
  explosion->m_Epicentre[0] = target.x;
  explosion->m_Epicentre[1] = target.z;
  dsp::CmdQueue::getInstance()->PushLocked(explosion);
  // Around the target only the tracer's last sparks are left.
  const int landed = Changed(frame, before, Screen(target), 24);
  int blast = 0;
  for (int i = 0; i < 12; ++i) blast = std::max(blast, Changed(Step(), before, Screen(target), 24));
  EXPECT_GT(blast, landed + 30) << "no explosion at the target: " << SaveShot("explosion_frame");
  EXPECT_TRUE(Idle());
  EXPECT_EQ(Changed(Frames(1), before, Screen(start), 6, Fiery), 0) << "the flash is over";
}

// The sample gun made by its prototype's creation stands with its two gunners, each drawn at his
// own place beside it (the gunners' clips place them, both items on the gun's root); the first
// shot of a burst plays the gun's aim and shot clips on the gun and, from his own place, on each
// gunner; the idle pose after it keeps the firing stance; destroyed, the gun hands both gunners
// over as bodies.
TEST_F(UnitsInAction, TheGunStandsFiresIdlesAndDiesWithItsTwoGunners) {
  const logic::UnitPrototype* prototype = logic::GetUnitPrototype(kv::kvString(u"Gun"), false);
  const logic::UnitWeaponInfo* weapon = logic::GetWeaponPrototype(u"FieldGun");
  ASSERT_TRUE(prototype != nullptr && weapon != nullptr);
  constexpr int32_t kClips = 6;  // the gun's; gunner g plays clip i + g x 6
  // The creation asks the resource manager whether the gunners' model exists, as the program's does.
  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  resources.SetInstance(&resources);
  struct Unset {
    kv::kvResourceManager& resources;
    ~Unset() { resources.SetInstance(nullptr); }
  } unset{resources};
  const std::vector<uint32_t> field = Frames(2);
  auto* create = new dsp::cmd::CreateCannon();
  create->m_zLogicalID = 4;
  create->m_zLogicalCompanyID = 1;
  create->m_zPrototypeID = prototype->prototypeID;
  create->m_fPos[0] = 7.0f;
  create->m_fPos[1] = 5.0f;
  create->m_fRotationAngle = 0.0f;
  dsp::CmdQueue::getInstance()->PushLocked(create);
  for (int frame = 0; frame < 10; ++frame) Step();
  dsp::UnitEntity* entity = dispatcher.GetUnitEntity(4);
  ASSERT_NE(entity, nullptr);
  auto* group = dynamic_cast<dsp::MultiUnitController*>(entity->GetItemController());
  ASSERT_NE(group, nullptr) << "no gunner model for " << kv::kvString(prototype->model).ToUtf8();
  EXPECT_EQ(group->GetAnimationCount(), kClips);
  std::vector<dsp::ActorController*> gunners;
  for (int32_t n = 0; dsp::BaseController* gunner = group->GetAttachedUnit(4, n, nullptr); ++n)
    gunners.push_back(dynamic_cast<dsp::ActorController*>(gunner));
  ASSERT_EQ(gunners.size(), 2u);
  ASSERT_TRUE(gunners[0] != nullptr && gunners[1] != nullptr);
  const auto clips = [&] {
    return std::vector<int32_t>{group->GetCurrentAnimation(), gunners[0]->GetCurrentAnimation(),
                                gunners[1]->GetCurrentAnimation()};
  };
  EXPECT_EQ(clips(), (std::vector<int32_t>{0, 0, kClips})) << "all three stand";
  // Each gunner's body (his pelvis, the model's "root" bone) stands at his own place, and is drawn.
  const std::vector<uint32_t> standing = Frames(2);
  std::vector<crvVec3> pelvis;
  for (dsp::ActorController* gunner : gunners) {
    crvMat34 bone;
    gunner->GetNodeWorldTransformation(&bone, 4, 0);  // FN_ROOT
    pelvis.push_back(bone.translation);
    const crvVec3 screen = Screen(bone.translation);
    ASSERT_TRUE(OnScreen(screen));
    EXPECT_GT(Changed(standing, field, screen, 3), 0) << "no gunner at " << screen.x << ", " << screen.y << ": "
                                                       << SaveShot("gunners_frame");
  }
  EXPECT_GT(std::hypot(pelvis[0].x - pelvis[1].x, pelvis[0].z - pelvis[1].z), 0.8f) << "two places";

  // The sample's gun aims and fires in no time, and its shot ends in the firing stance's clip in the
  // frame it starts; given half a second of aiming and after the shot, the frames between show the
  // aim and shot clips (the store is made again for the next test).
  auto* timed = const_cast<logic::UnitWeaponInfo*>(weapon);
  timed->pre_fire_time = 500;
  timed->post_fire_time = 500;
  auto* fire = new dsp::cmd::FireCannon();
  fire->m_zUnitID = 4;
  fire->m_zWeaponPrototype = static_cast<int32_t>(weapon->prototypeID);
  fire->m_zShotInBurst = 0;
  fire->m_shotPoint[0] = 7.0f;
  fire->m_shotPoint[1] = 25.0f;
  fire->m_bulletTripTime = 300;
  fire->m_bDrawTracer = false;
  dsp::CmdQueue::getInstance()->PushLocked(fire);
  std::set<std::vector<int32_t>> played;
  for (int frame = 0; frame < 180 && !Idle(); ++frame) {
    Step();
    played.insert(clips());
  }
  EXPECT_TRUE(Idle()) << "the shot is over";
  EXPECT_TRUE(entity->m_FireState.isFiring);
  for (const int32_t clip : {2, 3}) {  // aim, fire
    EXPECT_EQ(played.count({clip, clip, clip + kClips}), 1u) << "clip " << clip << " on the gun and both gunners";
  }

  auto* idle = new dsp::cmd::IdleCannon();
  idle->m_LogicalID = 4;
  idle->m_DelayTime = 0;
  dsp::CmdQueue::getInstance()->PushLocked(idle);
  for (int frame = 0; frame < 30; ++frame) Step();
  EXPECT_TRUE(entity->m_FireState.isFiring) << "within 10.6 s of the shot";
  EXPECT_EQ(clips(), (std::vector<int32_t>{1, 1, 1 + kClips})) << "all three ready";

  auto* death = new dsp::cmd::DestroyCannon();
  death->m_zLogicalID = 4;
  dsp::CmdQueue::getInstance()->PushLocked(death);
  Step();
  Step();
  std::set<dsp::BaseController*> bodies;
  for (const dsp::CmdBase* command = dispatcher.GetFirstPending(); command != nullptr; command = command->m_pNext) {
    if (const auto* body = dynamic_cast<const dsp::cmd::pvt_InfantryDeathHelper*>(command))
      bodies.insert(body->m_pItemController);
  }
  EXPECT_EQ(bodies, (std::set<dsp::BaseController*>{gunners[0], gunners[1]}));
  EXPECT_EQ(group->GetAttachedUnitCount(4), 0);
}

TEST_F(UnitsInAction, ATowedGunTrailsBehindItsTruckThroughATurn) {
  dsp::BaseController* truck = Place(3, u"data/Models/Sample/Truck/TruckEntity.lua", 4.0f, 0.0f, kHalfPi);
  dsp::BaseController* gun = Place(4, u"data/Models/Sample/Gun/GunFullEntity.lua", 4.0f, -4.5f, kHalfPi);
  ASSERT_TRUE(truck != nullptr && gun != nullptr);
  constexpr float kTransportDistance = 2.0f;
  constexpr float kBar = 2.5f;
  auto* tow = new dsp::cmd::TransportLoading();
  tow->m_nTransportLogicalUnitID = 3;
  tow->m_nTrailedLogicalUnitID = 4;
  tow->m_rTransportDistance = kTransportDistance;
  tow->m_rPasengerDistance = kBar;
  // The truck drives north, turns right and drives on east.
  auto* leg = new dsp::cmd::MoveWheelVehicle();
  leg->m_zLogicalID = 3;
  leg->m_fStepTime = 0.5f;
  leg->m_MoveKindFlags = 0x05;
  leg->m_Steps = {{4.0f, 0.0f, kHalfPi}, {4.0f, 2.5f, kHalfPi}, {4.6f, 5.0f, 1.1f},  {6.0f, 6.8f, 0.5f},
                  {8.0f, 7.5f, 0.1f},    {10.0f, 7.7f, 0.0f},  {12.0f, 7.7f, 0.0f}, {14.0f, 7.7f, 0.0f}};
  dsp::CmdQueue::getInstance()->PushLocked(tow);
  dsp::CmdQueue::getInstance()->PushLocked(leg);
  // Passes at the program's rate until the leg is over (the tow goes on).
  for (int pass = 0; pass < 4 * 60 + 10; ++pass) {
    crv::getEngineTimer()->update();
    dispatcher.ProcessCommands();
  }
  float ta = 0.0f, tb = 0.0f, ga = 0.0f, gb = 0.0f;
  truck->GetPosition2D(&ta, &tb);
  gun->GetPosition2D(&ga, &gb);
  ASSERT_NEAR(tb, 14.0f, 1e-3f) << "the leg's last step";
  ASSERT_NEAR(ta, 7.7f, 1e-3f);
  const float heading = truck->GetDirection();
  // Straight behind the truck on its bar, the turn worked out of it.
  const float behind = std::atan2(gb - tb, ga - ta);
  EXPECT_NEAR(std::remainder(behind - heading - std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>), 0.0f, 0.15f);
  EXPECT_NEAR(std::hypot(ga - ta, gb - tb), kTransportDistance + kBar, 0.1f);

  // On screen: hiding the gun changes pixels where that point behind the truck is drawn.
  Frames(2);
  const crvVec3 expected = Screen(crvVec3{tb - std::sin(heading) * (kTransportDistance + kBar), graphics.GetHeight(gb, ga),
                                          ta - std::cos(heading) * (kTransportDistance + kBar)});
  ASSERT_TRUE(OnScreen(expected)) << expected.x << ", " << expected.y;
  crvVec3 screen;
  gun->GetScreenPosition(&screen);
  EXPECT_NEAR(screen.x, expected.x, 6.0f);
  EXPECT_NEAR(screen.y, expected.y, 6.0f);
  const std::vector<uint32_t> with = Frames(1);
  gun->SetVisible(false);
  const std::vector<uint32_t> without = Frames(1);
  gun->SetVisible(true);
  EXPECT_GT(Changed(with, without, expected, 6), 10) << "no gun behind the truck: " << SaveShot("tow_frame");
  crvVec3 front;
  truck->GetScreenPosition(&front);
  EXPECT_EQ(Changed(with, without, front, 6), 0) << "the gun is drawn over the truck";
}

}  // namespace
