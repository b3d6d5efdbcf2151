// The fire commands' phases and sound words, the shot's muzzle effect and bullet, the infantry's
// channels, the gun's barrel laying, and the bullet along its parabola, also across a save.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FireCommands.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A shell or trace item: notes its transforms; saved with its bullet.
class ShotItem : public dsp::BaseController {
 public:
  static constexpr const char* kTypeName = "class ShotItem";
  // Each placement is appended, so the number of poses tells how often the item was placed, at the
  // launch as well as in the steps.
  void SetTransform(const crvMat34* transform) override { poses.push_back(*transform); }
  void SetVisible(bool shown) override { visible = shown; }
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::BaseController>(*this);
    // Only the name is saved. An item that comes out of an archive therefore starts with no poses,
    // and what it collects later was placed after the load.
    ar.Member("name", name);
  }
  std::string name;
  std::vector<crvMat34> poses;
  bool visible = true;
};

// The shooter's and the target's item: its muzzle node and the effects played on it.
class Shooter : public dsp::UnitController {
 public:
  static constexpr const char* kTypeName = "class Shooter";
  // Fills in only the position and the z axis, which serves as the barrel's direction; the other
  // two axes stay as the caller passed them. The requested function is noted, so a test can see
  // which muzzle a shot used.
  void GetNodeWorldTransformation(crvMat34* out, int32_t function, int32_t) override {
    nodes.push_back(function);
    out->translation = muzzle;
    out->z = forward;
  }
  const crvVec3* GetPosition() override { return &position; }
  void PlayEffect(int32_t effect, int32_t, float) override { effects.push_back(effect); }
  int32_t GetAnimationCount() override { return 0; }
  crvVec3 muzzle{0.0f, 2.0f, 0.0f};
  crvVec3 forward{0.0f, 0.0f, 1.0f};
  crvVec3 position{0.0f, 0.0f, 0.0f};
  std::vector<int32_t> nodes;
  std::vector<int32_t> effects;
};

class ShotGraphics : public test::NullGraphics {
 public:
  // The caller takes over the new item. The name "shell" or "trace" tells afterwards, even across
  // a save, which of the two calls made it.
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    models.emplace_back(info->m_szModel);
    land = info->m_nLandOrientation;
    auto* item = new ShotItem();
    item->name = "shell";
    return item;
  }
  dsp::BaseController* CreateParticleController(int32_t effect, int32_t) override {
    traces.push_back(effect);
    auto* item = new ShotItem();
    item->name = "trace";
    return item;
  }
  int32_t FindEffect(const char16_t* name, int32_t) override {
    const auto found = effects.find(name);
    return found != effects.end() ? found->second : -1;
  }
  // The ground rises with x, so a height read at the wrong point, or not read at all, shows up: x
  // = 10 gives 5.
  float GetHeight(float x, float) override { return x * 0.5f; }
  std::vector<std::u16string> models;
  std::vector<int32_t> traces;
  int32_t land = -1;
  // These ids differ on purpose from the type numbers 9 and 8 in the preferences, so an expected 4
  // proves that the effect was looked up by its name.
  std::map<std::u16string, int32_t> effects{{u"flash", 4}, {u"tracer", 5}};
};

// Notes the weapons' triggered sound words.
class WordSound : public kv::SubsystemImpl<WordSound>, public dsp::DisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  // The state writes into the list of the sound system that made it, so the pointer has to be set
  // before the first trigger; CreateUnitSource does that.
  struct State : dsp::SoundStateObject {
    std::vector<std::string>* words = nullptr;
    void TriggerWeapon(int32_t weapon, uint32_t word) override {
      // The shift keeps the top three bits of the word: 0x80000000 becomes 4, 0x40000000 becomes 2
      // and 0x20000000 becomes 1. The weapon's slot goes in front, as in "0:4".
      words->push_back(std::to_string(weapon) + ":" + std::to_string(word >> 29));
    }
    void SetParameter(const char16_t*, float) override {}
  };
  bool IsSoundEnabled() const override { return true; }
  int32_t CreateUnitSource(int32_t, const kv::kvString&, const kv::kvString&) override {
    const int32_t id = next++;
    // Indexing creates the state. A map keeps its elements in place, so a pointer given out by
    // GetSoundState stays valid while more sources are added, until its own source is deleted.
    states[id].words = &words;
    return id;
  }
  bool IsSource(int32_t id) const override { return states.count(id) != 0; }
  void DeleteSource(int32_t id) override { states.erase(id); }
  void PlaceSource(int32_t, const crvVec3&, const crvVec3&) override {}
  void PlaySourceWork(int32_t, const char16_t*) override {}
  void SetSourceText(int32_t, const char16_t*, const kv::kvString&) override {}
  dsp::SoundStateObject* GetSoundState(int32_t id) override {
    auto it = states.find(id);
    return it != states.end() ? &it->second : nullptr;
  }
  int32_t next = 1;
  std::map<int32_t, State> states;
  std::vector<std::string> words;
};

// The weapons split the cases. The Cannon has a shell model and no tracer effect, the Rifle a
// tracer and no shell, the Grenade a shell only, and the Blank neither and no times. Times are in
// milliseconds and multiples of 250, so that every phase falls exactly on a frame.
constexpr const char* kPreferences = R"(<root><preferences>
  <prototypes>
    <weapons>
      <weapon name="Cannon"><pre_fire_time>500</pre_fire_time><post_fire_time>750</post_fire_time>
        <fire_nodes>2</fire_nodes><shell_path_model>shell.mdl</shell_path_model></weapon>
      <weapon name="Rifle"><pre_fire_time>250</pre_fire_time><post_fire_time>250</post_fire_time><fire_nodes>0</fire_nodes></weapon>
      <weapon name="Grenade"><is_grenade>1</is_grenade><shell_path_model>grenade.mdl</shell_path_model></weapon>
      <weapon name="Blank"/>
    </weapons>
    <units>
      <unit name="Tank"><ready_time>250</ready_time><states><state name="Drive"/></states></unit>
      <unit name="Soldier"><states><state name="Stand"/></states></unit>
    </units>
  </prototypes>
  <effects><weapons>
    <weapon prototype="Cannon"><item path="flash" type="9"/></weapon>
    <weapon prototype="Rifle"><item path="flash" type="9"/><item path="tracer" type="8"/></weapon>
  </weapons></effects>
</preferences></root>)";

class FireSteps : public test::DisplayDataTest {
 protected:
  void SetUp() override {
    // Loading a saved bullet creates its items by type, so both item types must be known to the
    // factory first.
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<ShotItem>("ShotItem");
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<Shooter>("Shooter");
    Load(kPreferences);
    graphics = new ShotGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    sound = new WordSound();
    kv::SubsystemRegistry::RegisterSubsystem(sound);
    sound->SetState(kv::Subsystem::State::Active);
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
    // The graphics must be registered and active by now, since the dispatcher attaches to them
    // here.
    dispatcher->AttachGraphics();
    AppUseEngineTimer(true);
    test::StartFreshEngineTimer();
    corvidEngSetTimeMode(4, 1.0f);
    dsp::CmdQueue::getInstance()->Clear();
    // A fixed seed makes the random parts, such as a grenade's spin, repeat from run to run.
    app::SingletonRandom::Instance().Seed(7);
  }
  void TearDown() override {
    // The queue is shared by all tests, so commands left in it would turn up in the next one. The
    // dispatcher then goes before the sound and graphics it worked with are shut down.
    dsp::CmdQueue::getInstance()->Clear();
    dispatcher.reset();
    corvidEngSetTimeMode(0, 1.0f);
    test::StartFreshEngineTimer();
    AppUseEngineTimer(false);
    kv::SubsystemRegistry::ShutdownSubsystem(sound);
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    test::DisplayDataTest::TearDown();
  }
  static int32_t WeaponOf(const char16_t* name) { return logic::GetWeaponPrototype(name)->prototypeID; }
  Shooter* AddUnit(int32_t id, const char16_t* prototype, dsp::CmdDispatcher* to = nullptr) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 1;
    entity->m_prototypeID = UnitIndex(prototype);
    dsp::UnitEntity* stored = (to != nullptr ? to : dispatcher.get())->AddUnitEntity(std::move(entity), id);
    auto* item = new Shooter();
    // The entity keeps the new item and returns the one it held before, which the caller has to
    // delete; deleting null is harmless.
    delete stored->SetItemController(item);
    return item;
  }
  // Builds a shot by unit 1 in slot 0 at the map point x 10, z 20. The delay and the flight time
  // are in milliseconds. The unit prototype is the Tank for every weapon, so its ready time of 250
  // applies to each shot.
  template <class T = dsp::cmd::FireBase>
  std::unique_ptr<T> Fire(const char16_t* weapon, int32_t delay = 0) {
    auto fire = std::make_unique<T>();
    fire->m_zUnitID = 1;
    fire->m_zUnitPrototype = UnitIndex(u"Tank");
    fire->m_zWeaponPrototype = WeaponOf(weapon);
    fire->m_StartDelayTime = delay;
    fire->m_shotPoint[0] = 10.0f;
    fire->m_shotPoint[1] = 20.0f;
    fire->m_bulletTripTime = 1000;
    return fire;
  }
  bool Frame(dsp::CmdBase& command) {
    // The clock moves first, so even the first step of a command sees a time a quarter second
    // later than the setup did.
    crv::getEngineTimer()->update();
    return command.Process(dispatcher.get());
  }
  // The queued commands, taken from the queue.
  std::vector<std::unique_ptr<dsp::CmdBase>> Queued() {
    uint32_t count = 0;
    std::vector<std::unique_ptr<dsp::CmdBase>> taken;
    for (dsp::CmdBase* at = dsp::CmdQueue::getInstance()->TakeAll(count); at != nullptr;) {
      // The link is read and cleared before the command changes hands, so each pointer owns one
      // command and not the chain behind it.
      dsp::CmdBase* next = at->m_pNext;
      at->m_pNext = nullptr;
      taken.emplace_back(at);
      at = next;
    }
    return taken;
  }

  ShotGraphics* graphics = nullptr;
  WordSound* sound = nullptr;
  std::unique_ptr<dsp::CmdDispatcher> dispatcher;
};

TEST_F(FireSteps, DefaultsAreTheFirstSlotTheFirstShotAndATracer) {
  const dsp::cmd::FireBase fire;
  // Fire() sets none of these three, so the tests that use it as it is depend on them: the "0:" in
  // front of the sound words and the queued bullet both come from here.
  EXPECT_EQ(fire.m_zWeaponID, 0);
  EXPECT_EQ(fire.m_zShotInBurst, 0);
  EXPECT_TRUE(fire.m_bDrawTracer);
}

// The words come at the start delay + R, + P and + Q, a quarter second a frame.
TEST_F(FireSteps, ThePhasesTriggerTheirWordsInOrderAtTheirTimes) {
  // Frame 1 only starts the clock, so frame n lies (n - 1) x 0.25 s after it. For the Cannon the
  // words are due at 0.25, 0.75 and 1.5 s, which are frames 2, 4 and 7. A delay of 500 moves all
  // three by two frames.
  struct Row {
    const char16_t* weapon;
    int32_t delay;
    std::vector<int> frames;  // the frame of each of the three words
  } rows[] = {
      // The first step starts the clock: R 0.25, P 0.5, Q 0.75 from there.
      {u"Cannon", 0, {2, 4, 7}},
      {u"Cannon", 500, {4, 6, 9}},
      {u"Blank", 0, {2, 2, 2}},  // R only
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.delay));
    // A new dispatcher frees unit id 1 for the next row and drops the previous tank.
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
    AddUnit(1, u"Tank");
    sound->words.clear();
    auto fire = Fire(row.weapon, row.delay);
    fire->m_bDrawTracer = false;
    // Gets one entry per word and not per frame, so words that fall together repeat the frame
    // number, as in the Blank's 2, 2, 2.
    std::vector<int> seen;
    bool done = false;
    for (int frame = 1; frame <= 20 && !done; ++frame) {
      done = Frame(*fire);
      while (seen.size() < sound->words.size()) seen.push_back(frame);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(sound->words, (std::vector<std::string>{"0:4", "0:2", "0:1"}));
    EXPECT_EQ(seen, row.frames);
  }
}

TEST_F(FireSteps, ALongFramePlaysEveryDuePhaseInOneCall) {
  Shooter* tank = AddUnit(1, u"Tank");
  auto fire = Fire(u"Cannon", 250);
  // The first step starts the clock and must come before the long gap; a command first stepped
  // after it would only begin counting there.
  EXPECT_FALSE(Frame(*fire));
  EXPECT_TRUE(sound->words.empty());
  // Three seconds pass before the next step.
  for (int i = 0; i < 12; ++i) crv::getEngineTimer()->update();
  // The last phase is due at 0.25 + 0.25 + 0.5 + 0.75 = 1.75 s and 3 s have passed. Process is
  // called directly, so no further time is added.
  EXPECT_TRUE(fire->Process(dispatcher.get()));
  EXPECT_EQ(sound->words, (std::vector<std::string>{"0:4", "0:2", "0:1"}));
  EXPECT_EQ(tank->effects, (std::vector<int32_t>{4}));
  // The phases that were caught up still give a single shot: one muzzle effect and one bullet.
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(FireSteps, WithoutATracerOnlyTheMuzzleEffectPlays) {
  Shooter* tank = AddUnit(1, u"Tank");
  auto fire = Fire(u"Cannon");
  fire->m_bDrawTracer = false;
  while (!Frame(*fire)) {}
  EXPECT_EQ(tank->effects, (std::vector<int32_t>{4}));
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(graphics->models.empty());
}

// Fire nodes 2 alternate FN_FIRE0 and the next; a weapon listing none counts as one.
TEST_F(FireSteps, ABurstCyclesTheMuzzleNodes) {
  Shooter* tank = AddUnit(1, u"Tank");
  for (const char16_t* weapon : {u"Cannon", u"Rifle"}) {
    tank->nodes.clear();
    for (int32_t shot = 0; shot < 4; ++shot) {
      auto fire = Fire(weapon);
      fire->m_zShotInBurst = shot;
      while (!Frame(*fire)) {}
    }
    // The node is 8 + shot % count: shots 0 to 3 with two nodes give 8, 9, 8, 9. The Rifle lists 0
    // nodes, which has to be raised to 1 before the division and gives 8 each time. One entry per
    // shot also shows that the muzzle is asked for once.
    EXPECT_EQ(tank->nodes, (weapon[0] == u'C' ? std::vector<int32_t>{8, 9, 8, 9} : std::vector<int32_t>{8, 8, 8, 8}));
  }
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 8u);
  for (const auto& command : queued) EXPECT_EQ(typeid(*command), typeid(dsp::cmd::Bullet));
}

TEST_F(FireSteps, InfantryHoldChannelsThreeAndFourFromTheShotAndKeepTheFiringFlag) {
  AddUnit(1, u"Tank");
  dsp::UnitEntity& unit = *dispatcher->GetUnitEntity(1);
  auto fire = Fire<dsp::cmd::FireInfantry>(u"Rifle");
  EXPECT_FALSE(Frame(*fire));
  // The flag is up from the first step, while the channels are taken only with the shot.
  EXPECT_TRUE(unit.m_FireState.isFiring);
  EXPECT_EQ(unit.Get(3), nullptr);
  while (sound->words.size() < 2) ASSERT_FALSE(Frame(*fire));
  // The second word marks the shot, so both channels must be held in that same step.
  EXPECT_EQ(unit.Get(3), fire.get());
  EXPECT_EQ(unit.Get(4), fire.get());
  while (!Frame(*fire)) {}
  EXPECT_EQ(unit.Get(3), nullptr);
  EXPECT_EQ(unit.Get(4), nullptr);
  EXPECT_TRUE(unit.m_FireState.isFiring);
  // A second shot taking the channels interrupts the first: it ends at its next step.
  auto first = Fire<dsp::cmd::FireInfantry>(u"Rifle");
  auto second = Fire<dsp::cmd::FireInfantry>(u"Rifle");
  while (unit.Get(3) != first.get()) ASSERT_FALSE(Frame(*first));
  // Losing channel 3 alone is enough to end the first shot, though nothing has taken channel 4.
  unit.Set(3, second.get());
  EXPECT_TRUE(first->Process(dispatcher.get()));
}

TEST_F(FireSteps, AVerticalPointingGunLaysOnlyItsFirstSlot) {
  AddUnit(1, u"Tank");
  for (int32_t slot : {0, 1}) {
    auto fire = Fire<dsp::cmd::FireVerticalPointing>(u"Cannon");
    fire->m_zWeaponID = slot;
    // With the tracer off no bullet can be queued, so whatever the queue holds is the laying
    // command.
    fire->m_bDrawTracer = false;
    Frame(*fire);
    const auto queued = Queued();
    if (slot == 0) {
      ASSERT_EQ(queued.size(), 1u);
      const auto* lay = dynamic_cast<const WeaponVerticalGunlayer*>(queued[0].get());
      ASSERT_NE(lay, nullptr);
      EXPECT_EQ(lay->m_TargetPoint.x, 10.0f);
      // The shot point has only x and z; the height is the ground's at x = 10, which is 5. The
      // laying is queued in the very first step, well before the shot.
      EXPECT_EQ(lay->m_TargetPoint.y, 5.0f);
      EXPECT_EQ(lay->m_TargetPoint.z, 20.0f);
    } else {
      EXPECT_TRUE(queued.empty());
    }
  }
}

class BulletFlight : public FireSteps {
 protected:
  // Launches from muzzle node 8 of unit 1 with the flight time in seconds. The -1 names no target
  // unit, so the flight keeps aiming at the given point.
  std::unique_ptr<dsp::cmd::Bullet> Launched(const char16_t* weapon, const crvVec3& target, float trip = 2.0f) {
    auto bullet = std::make_unique<dsp::cmd::Bullet>();
    EXPECT_TRUE(bullet->Launch(trip, WeaponOf(weapon), 1, 8, target, -1, dispatcher.get()));
    return bullet;
  }
  static float Heading(const crvVec3& v) { return std::atan2(v.z, v.x); }
  // The direction of flight at s, taken from the slopes of the three curves. The parameter s is a
  // way along the flight from 0 to m_fDistance, not a time.
  static crvVec3 Along(const dsp::cmd::Bullet& b, float s) {
    return crvVec3{b.m_pParaX->SlopeAt(s), b.m_pParaY->SlopeAt(s), b.m_pParaZ->SlopeAt(s)};
  }
  static crvVec3 At(const dsp::cmd::Bullet& b, float s) {
    return crvVec3{b.m_pParaX->At(s), b.m_pParaY->At(s), b.m_pParaZ->At(s)};
  }
};

TEST_F(BulletFlight, ItLeavesWithinTenDegreesOfTheMuzzleAndArrivesAboveTheTarget) {
  Shooter* tank = AddUnit(1, u"Tank");
  struct Row {
    float muzzle;   // heading of the muzzle
    float target;   // heading of the target from it
    float leaves;   // expected first heading
  } rows[] = {
      {0.0f, kPi / 2.0f, 0.17453294f},
      {0.0f, 0.1f, 0.1f},
      {kPi - 0.05f, -kPi + 0.05f, -kPi + 0.05f},  // across ±π: a small turn
      {-kPi + 0.05f, kPi - 0.5f, -kPi + 0.05f - 0.17453294f},
  };
  // Ten degrees are 0.17453 rad. A target 90 degrees off is cut to that, one 0.1 rad off is met
  // exactly. In the last row the short way to the target is -0.55 rad across the seam, so the turn
  // is cut to ten degrees in the negative direction.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.muzzle);
    tank->forward = crvVec3{std::cos(row.muzzle), 0.0f, std::sin(row.muzzle)};
    // The 2 added to z is the muzzle's own z, so the target lies 30 units away from it at exactly
    // the heading of the row.
    const crvVec3 target{30.0f * std::cos(row.target), 4.0f, 2.0f + 30.0f * std::sin(row.target)};
    tank->muzzle = crvVec3{0.0f, 2.0f, 2.0f};
    auto bullet = Launched(u"Cannon", target);
    // The remainder folds the difference into -π to π. The last row's expected heading lies below
    // -π, while atan2 reports the same direction as a positive angle; a plain subtraction would be
    // off by a full turn.
    const float off = std::remainder(Heading(Along(*bullet, 0.0f)) - row.leaves, 2.0f * kPi);
    EXPECT_NEAR(off, 0.0f, 1e-4f);
    const crvVec3 end = At(*bullet, bullet->m_fDistance);
    EXPECT_NEAR(end.x, target.x, 1e-3f);
    // The curve ends one unit above the target point, here at 4 + 1 = 5.
    EXPECT_NEAR(end.y, target.y + 1.0f, 1e-3f);
    EXPECT_NEAR(end.z, target.z, 1e-3f);
    EXPECT_EQ(bullet->m_fRotationSpeed, 0.0f);
  }
  EXPECT_EQ(graphics->models.back(), u"shell.mdl");
  EXPECT_EQ(graphics->land, 2);
}

// The frame drawn between the shot and the bullet's first step shows the shell and its trace at the
// muzzle, not where their items were made.
TEST_F(BulletFlight, TheShellAndTraceStartAtTheMuzzle) {
  Shooter* tank = AddUnit(1, u"Tank");
  tank->muzzle = crvVec3{3.0f, 2.0f, 4.0f};
  tank->forward = crvVec3{0.0f, 0.0f, 1.0f};
  // The cannon shows a shell, the rifle a trace.
  for (const char16_t* weapon : {u"Cannon", u"Rifle"}) {
    auto bullet = Launched(weapon, crvVec3{3.0f, 0.0f, 24.0f});
    // Each of these weapons fills just one of the two pointers, so the one that is set is the item
    // to look at.
    dsp::BaseController* item = bullet->m_pItem ? bullet->m_pItem.get() : bullet->m_pTrace.get();
    ASSERT_NE(item, nullptr);
    const std::vector<crvMat34>& poses = static_cast<ShotItem*>(item)->poses;
    // No step has run yet, so this one pose must come from Launch itself.
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0].translation.x, 3.0f);
    EXPECT_EQ(poses[0].translation.y, 2.0f);
    EXPECT_EQ(poses[0].translation.z, 4.0f);
    EXPECT_NEAR(poses[0].z.z, 1.0f, 1e-5f) << "along the barrel";
    EXPECT_TRUE(static_cast<ShotItem*>(item)->visible);
  }
}

TEST_F(BulletFlight, AGrenadeLeavesAtFortyFiveDegreesAndTumbles) {
  AddUnit(1, u"Tank");
  // The spin is drawn at random for each launch, so twenty launches probe its range of 4π up to,
  // but not including, 6π.
  for (int i = 0; i < 20; ++i) {
    auto bullet = Launched(u"Grenade", crvVec3{0.0f, 0.0f, 20.0f});
    const crvVec3 along = Along(*bullet, 0.0f);
    // Climb over ground distance is the tangent of the launch angle, and 1 means 45 degrees.
    EXPECT_FLOAT_EQ(along.y / std::sqrt(along.x * along.x + along.z * along.z), 1.0f);
    EXPECT_GE(bullet->m_fRotationSpeed, 4.0f * kPi);
    EXPECT_LT(bullet->m_fRotationSpeed, 6.0f * kPi);
  }
  // The shell turns about its side axis while the trace does not exist for a grenade.
  auto bullet = Launched(u"Grenade", crvVec3{0.0f, 0.0f, 20.0f});
  EXPECT_EQ(bullet->m_pTrace, nullptr);
  Frame(*bullet);
  Frame(*bullet);
  auto* shell = static_cast<ShotItem*>(bullet->m_pItem.get());
  ASSERT_EQ(shell->poses.size(), 3u) << "placed at the launch, then at each step";
  EXPECT_NEAR(shell->poses[1].x.x, shell->poses[2].x.x, 1e-5f) << "the side axis stays";
  // The tilt of the forward axis changes between the two steps while the side axis above does not,
  // so the turn is a tumble end over end.
  EXPECT_GT(std::fabs(shell->poses[1].z.y - shell->poses[2].z.y), 0.1f);
}

TEST_F(BulletFlight, NothingToShowOrNoTimeOrALostShooterEndIt) {
  Shooter* tank = AddUnit(1, u"Tank");
  dsp::cmd::Bullet blank;
  // The Blank has neither a shell model nor a trace effect, so Launch refuses. The next call has a
  // weapon to show but names unit 7, which does not exist, and is refused as well.
  EXPECT_FALSE(blank.Launch(1.0f, WeaponOf(u"Blank"), 1, 8, crvVec3{0, 0, 5}, -1, dispatcher.get()));
  EXPECT_FALSE(blank.Launch(1.0f, WeaponOf(u"Cannon"), 7, 8, crvVec3{0, 0, 5}, -1, dispatcher.get()));

  // A flight time of 0 still launches, but the first step ends the bullet. Launch hides the trace
  // instead of placing it.
  auto instant = Launched(u"Rifle", crvVec3{0.0f, 0.0f, 5.0f}, 0.0f);
  EXPECT_TRUE(Frame(*instant));
  EXPECT_TRUE(static_cast<ShotItem*>(instant->m_pTrace.get())->poses.empty());
  EXPECT_FALSE(static_cast<ShotItem*>(instant->m_pTrace.get())->visible) << "never drawn where it was made";

  auto flying = Launched(u"Rifle", crvVec3{0.0f, 0.0f, 5.0f});
  EXPECT_FALSE(Frame(*flying));
  // The entity is still stored; a company of -1 alone counts as a lost shooter. Destroyed units
  // are marked in the same way while their wreck remains.
  dispatcher->GetUnitEntity(1)->m_companyID = -1;
  EXPECT_TRUE(Frame(*flying));
  (void)tank;
}

// A target straight below the muzzle still gets its flight over the flight time.
TEST_F(BulletFlight, ATargetBelowTheMuzzleGetsAStraightFlight) {
  Shooter* tank = AddUnit(1, u"Tank");
  tank->muzzle = crvVec3{3.0f, 10.0f, 4.0f};
  // The ground distance from muzzle to target is 0 here, so a curve that divided by it would get
  // an infinite or undefined coefficient.
  auto bullet = Launched(u"Cannon", crvVec3{3.0f, 0.0f, 4.0f});
  EXPECT_TRUE(std::isfinite(bullet->m_pParaY->a));
  const crvVec3 end = At(*bullet, bullet->m_fDistance);
  // The target's height of 0 plus the one unit every flight ends above it.
  EXPECT_NEAR(end.y, 1.0f, 1e-4f);
  EXPECT_NEAR(end.x, 3.0f, 1e-4f);
}

TEST_F(BulletFlight, ItFollowsAMovingTargetUnit) {
  AddUnit(1, u"Tank");
  Shooter* target = AddUnit(2, u"Tank");
  target->position = crvVec3{0.0f, 0.0f, 20.0f};
  auto bullet = std::make_unique<dsp::cmd::Bullet>();
  ASSERT_TRUE(bullet->Launch(2.0f, WeaponOf(u"Cannon"), 1, 8, target->position, 2, dispatcher.get()));
  // The target moves after the launch, so the end checked below can only come from the curves
  // being laid anew in the next step: height 3 + 1 = 4 and z 26.
  target->position = crvVec3{0.0f, 3.0f, 26.0f};
  EXPECT_FALSE(Frame(*bullet));
  const crvVec3 end = At(*bullet, bullet->m_fDistance);
  EXPECT_NEAR(end.y, 4.0f, 1e-4f);
  EXPECT_NEAR(end.z, 26.0f, 1e-4f);
}

TEST_F(FireSteps, AFarGunIsHeardFromTenThousandUnitsBackAfterItsDelay) {
  dsp::cmd::ArtilleryShot shot(100.0f, 50.0f, 0.0f, WeaponOf(u"Cannon"), 500);
  EXPECT_FALSE(Frame(shot));
  EXPECT_TRUE(shot.m_bInitialized);
  // The source is moved back along x only, 100 - 10000 = -9900, and the z of 50 stays.
  EXPECT_EQ(shot.m_FromPoint[0], 100.0f - 10000.0f);
  EXPECT_EQ(shot.m_FromPoint[1], 50.0f);
  EXPECT_FALSE(Frame(shot));
  EXPECT_FALSE(Frame(shot));
  // The first frame starts the clock. The frames at 0.25 and 0.5 s leave the command running, the
  // second of them exactly at the 500 ms delay, and the one at 0.75 s ends it.
  EXPECT_TRUE(Frame(shot));
}

// The command alone through an archive, as the display queue saves it.
template <class T>
std::unique_ptr<T> SavedAndLoaded(T& command) {
  // The prototype store goes first, so that the prototype references load by name.
  struct Root {
    logic::PrototypeSerializer store;
    // Held by its base type, so the archive has to record the real type and build it again on
    // loading.
    kv::OwnerPtr<dsp::CmdBase> held;
    void Serialize(kv::Archive& ar) { ar.Member("logic::PrototypeSerializer()", store).Member("held", held); }
  };
  kv::kvMemStream stream;
  Root out;
  // The command is only borrowed for the save. It has to be released before this Root goes out of
  // scope, or it would be deleted under its owner; one caller even passes an object on the stack.
  out.held.reset(&command);
  {
    ArchiveHolder holder;
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, out));
  }
  (void)out.held.release();
  // The save left the stream at its end, so reading has to start over from the beginning.
  stream.Seek(0, kv::kvSeekBegin);
  Root in;
  ArchiveHolder holder;
  EXPECT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, in));
  // If another type comes back, null is returned and the Root still deletes the object. Only after
  // a match is it released and handed to the caller.
  auto* typed = dynamic_cast<T*>(in.held.get());
  if (typed == nullptr) return nullptr;
  (void)in.held.release();
  return std::unique_ptr<T>(typed);
}

TEST_F(BulletFlight, ABulletSavedInFlightGoesOnAlongTheSameCurve) {
  AddUnit(1, u"Tank");
  auto bullet = Launched(u"Rifle", crvVec3{4.0f, 0.0f, 30.0f}, 2.0f);
  EXPECT_FALSE(Frame(*bullet));
  EXPECT_FALSE(Frame(*bullet));
  auto loaded = SavedAndLoaded(*bullet);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->m_pParaY, nullptr);
  EXPECT_EQ(loaded->m_pParaY->d, bullet->m_pParaY->d);
  EXPECT_EQ(loaded->m_iWeaponPrototype, bullet->m_iWeaponPrototype);
  auto* before = static_cast<ShotItem*>(bullet->m_pTrace.get());
  auto* after = dynamic_cast<ShotItem*>(loaded->m_pTrace.get());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->name, "trace");
  // The loaded trace comes without its earlier poses, so the original's are dropped too and both
  // lists start at the same step.
  before->poses.clear();
  int frames = 0;
  bool done = false;
  while (!done && frames < 20) {
    // One clock update serves both bullets. Calling Frame for each would put the loaded one a
    // quarter second ahead, and the exact comparisons below would fail.
    crv::getEngineTimer()->update();
    done = bullet->Process(dispatcher.get());
    EXPECT_EQ(loaded->Process(dispatcher.get()), done);
    ++frames;
  }
  EXPECT_TRUE(done);
  ASSERT_EQ(before->poses.size(), after->poses.size());
  ASSERT_FALSE(before->poses.empty());
  for (size_t i = 0; i < before->poses.size(); ++i) {
    EXPECT_EQ(before->poses[i].translation.x, after->poses[i].translation.x);
    EXPECT_EQ(before->poses[i].translation.y, after->poses[i].translation.y);
    EXPECT_EQ(before->poses[i].z.z, after->poses[i].z.z);
  }
}

TEST_F(BulletFlight, AShellWithoutATraceSavesAndLoadsEveryFieldWithTheTraceAbsent) {
  AddUnit(1, u"Tank");
  auto bullet = Launched(u"Cannon", crvVec3{4.0f, 0.0f, 30.0f}, 2.0f);
  ASSERT_EQ(bullet->m_pTrace, nullptr) << "the cannon has no trace effect";
  ASSERT_NE(bullet->m_pItem, nullptr);
  // No unit has the id 5, and the step below still returns false: a target that cannot be found
  // does not end the flight.
  bullet->m_iTargetUnitID = 5;
  // Launch leaves the spin of a cannon's shell at 0, so a value set by hand shows that the field
  // is really carried over.
  bullet->m_fRotationSpeed = 13.5f;
  EXPECT_FALSE(Frame(*bullet));
  auto loaded = SavedAndLoaded(*bullet);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_pTrace, nullptr);
  auto* shell = dynamic_cast<ShotItem*>(loaded->m_pItem.get());
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->name, "shell");
  // Each pair holds the original curve first and the loaded one second.
  const dsp::cmd::Bullet::Parabola* curves[][2] = {{bullet->m_pParaX.get(), loaded->m_pParaX.get()},
                                                   {bullet->m_pParaY.get(), loaded->m_pParaY.get()},
                                                   {bullet->m_pParaZ.get(), loaded->m_pParaZ.get()}};
  for (const auto& pair : curves) {
    ASSERT_NE(pair[1], nullptr);
    EXPECT_EQ(pair[1]->a, pair[0]->a);
    EXPECT_EQ(pair[1]->b, pair[0]->b);
    EXPECT_EQ(pair[1]->c, pair[0]->c);
    EXPECT_EQ(pair[1]->d, pair[0]->d);
    // The stored d is the doubled square term, so the slope at s is d x s + b. It has to agree
    // with a after loading as well, or place and direction would drift apart.
    EXPECT_EQ(pair[1]->d, 2.0f * pair[1]->a);
  }
  EXPECT_EQ(loaded->m_iUnitID, 1);
  EXPECT_EQ(loaded->m_iTargetUnitID, 5);
  EXPECT_EQ(loaded->m_fStartTime, bullet->m_fStartTime);
  EXPECT_EQ(loaded->m_fTripTime, 2.0f);
  EXPECT_EQ(loaded->m_fRotationSpeed, 13.5f);
  EXPECT_EQ(loaded->m_fDistance, bullet->m_fDistance);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded->m_afStart[i], bullet->m_afStart[i]);
    EXPECT_EQ(loaded->m_afStartDir[i], bullet->m_afStartDir[i]);
  }
  EXPECT_EQ(loaded->m_iWeaponPrototype, WeaponOf(u"Cannon"));
  // Nulls as well: a shell without curves and items loads as one.
  dsp::cmd::Bullet bare;
  auto empty = SavedAndLoaded(bare);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->m_pParaX, nullptr);
  EXPECT_EQ(empty->m_pItem, nullptr);
}

TEST_F(BulletFlight, ACurveWithoutItsSquareClimbsLinearly) {
  AddUnit(1, u"Tank");
  auto bullet = Launched(u"Cannon", crvVec3{0.0f, 0.0f, 40.0f}, 4.0f);
  // Sets a = 0, b = 0.25 and c = 2, a straight climb from the muzzle's height. The bullet has no
  // target unit, so no step lays the curve anew and overwrites it.
  bullet->m_pParaY->Set(0.0f, 0.25f, 2.0f);
  EXPECT_EQ(bullet->m_pParaY->d, 0.0f);
  auto* shell = static_cast<ShotItem*>(bullet->m_pItem.get());
  // Drops the pose from the launch, which was made on the old curve.
  shell->poses.clear();
  for (int frame = 0; frame < 8; ++frame) ASSERT_FALSE(Frame(*bullet));
  ASSERT_EQ(shell->poses.size(), 8u);
  // 10 units of s a second: 2.5 a frame, 0.625 of height.
  for (size_t i = 1; i < shell->poses.size(); ++i)
    EXPECT_NEAR(shell->poses[i].translation.y - shell->poses[i - 1].translation.y, 0.625f, 1e-5f) << i;
  // Without the square the slope is b everywhere, so the two ends must match exactly; the
  // tolerance is 0.
  EXPECT_NEAR(bullet->m_pParaY->SlopeAt(0.0f), bullet->m_pParaY->SlopeAt(bullet->m_fDistance), 0.0f);
}

TEST_F(FireSteps, AFireCommandSavedBetweenItsPhasesGoesOn) {
  AddUnit(1, u"Tank");
  auto fire = Fire(u"Cannon", 250);
  fire->m_zShotInBurst = 3;
  fire->m_bDrawTracer = false;
  EXPECT_FALSE(Frame(*fire));
  EXPECT_FALSE(Frame(*fire));
  EXPECT_FALSE(Frame(*fire));
  // The first word is due at 0.25 s of delay + 0.25 s of ready time, which the third frame
  // reaches. The save thus falls between the first and second phase.
  ASSERT_EQ(sound->words.size(), 1u);
  auto loaded = SavedAndLoaded(*fire);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_Phase, fire->m_Phase);
  EXPECT_EQ(loaded->m_fTimeToStart, fire->m_fTimeToStart);
  EXPECT_EQ(loaded->m_zShotInBurst, 3);
  EXPECT_FALSE(loaded->m_bDrawTracer);
  EXPECT_EQ(loaded->m_zWeaponPrototype, fire->m_zWeaponPrototype);
  EXPECT_EQ(loaded->m_zUnitPrototype, fire->m_zUnitPrototype);
  int frames = 1;
  while (!Frame(*loaded)) ++frames;
  // The last word is due at 1.75 s, frame 8. Three frames ran before the save, which leaves five;
  // the counter starts at 1 because the loop does not count the frame that ends the command.
  EXPECT_EQ(frames, 5);
  // The first word came from the original and the other two from the loaded command, so no phase
  // is repeated or lost across the save.
  EXPECT_EQ(sound->words, (std::vector<std::string>{"0:4", "0:2", "0:1"}));
}

}  // namespace
