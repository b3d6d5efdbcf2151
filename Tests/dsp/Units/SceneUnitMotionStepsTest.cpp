// The scene units' moves, fire for effect and weapon turns on a back end of the test's own whose
// items note what they are told, with the engine's time driven a frame at a time and the display's
// generator seeded: trajectories followed in turn and placed like the first, interrupted and
// linked moves, the key points' animations with their chances, the attack's timeline, shots and
// impacts, the wrappers' hand-overs, the sample's tanks on the sample path, and each class saved
// mid-run and run on after loading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Random/Random.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Units/SceneUnitSteps.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/dsp/Units/GraphicsStepFixture.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "zorez/Data/Variant.h"

namespace {

using namespace dsp::cmd;

constexpr float kPi = std::numbers::pi_v<float>;
// Seconds per frame, four to a second. A path moving at 10 m/s covers 2.5 m a frame, which is
// where many of the numbers below come from.
constexpr float kFrame = 0.25f;

// An item that keeps its transform, its heading and weapon angle, and notes effects and clips.
class MotionItem : public dsp::UnitController {
 public:
  static constexpr const char* kTypeName = "class MotionItem";
  void SetTransform(const crvMat34* t) override { transform = *t; }
  // Hands out the item's own transform, so a test that writes to it directly, as with a carrier
  // that drives on, is seen by the commands at their next step.
  const crvMat34* GetTransform() override { return &transform; }
  const crvVec3* GetPosition() override { return &transform.translation; }
  void SetPosition(const crvVec3* at) override { transform.translation = *at; }
  // The plane's first coordinate is the engine's z and the second its x. The height is reset to 0,
  // so a test that finds the item at ground height knows it was set by a separate call.
  void SetPosition2D(float a, float b, float h, int32_t) override {
    transform.translation = crvVec3{b, 0.0f, a};
    heading = h;
  }
  void GetPosition2D(float* a, float* b) override {
    *a = transform.translation.z;
    *b = transform.translation.x;
  }
  float GetDirection() override { return heading; }
  void SetLandOrientation(int32_t mode) override { land = mode; }
  void PlayEffect(int32_t effect, int32_t, float) override { effects.push_back(effect); }
  int32_t GetAnimationCount() override { return 3; }
  // The names match the clips in the preferences by position, so index 2 is the salute. An index
  // out of range gives null.
  const char16_t* GetAnimationName(int32_t index) override {
    static const char16_t* const names[] = {u"stand", u"fire", u"salute"};
    return index >= 0 && index < 3 ? names[index] : nullptr;
  }
  int32_t GetCurrentAnimation() override { return current; }
  // Nothing here ends a clip: the one started last counts as playing until another starts or a
  // test changes `current`.
  void PlayAnimation(int32_t index, bool, float, float) override {
    clips.push_back(index);
    current = index;
  }
  float GetWeaponYaw(int32_t) override { return yaw; }
  void SetWeaponYaw(int32_t, float value) override {
    yaw = value;
    // Counts every call, even one that sets the same angle, so a test can tell "not turned" from
    // "turned to where it was".
    ++turns;
  }
  // Saves the position, the heading and the yaw. The transform's axes, the land mode and the notes
  // of clips and effects are left out, so a loaded item begins with empty notes.
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::UnitController>(*this);
    ar.Member("x", transform.translation.x)
        .Member("y", transform.translation.y)
        .Member("z", transform.translation.z)
        .Member("heading", heading)
        .Member("yaw", yaw);
  }

  crvMat34 transform;
  float heading = 0.0f;
  float yaw = 0.0f;
  int turns = 0;
  int32_t land = -1;
  int32_t current = -1;
  std::vector<int32_t> effects;
  std::vector<int32_t> clips;
};

// One impact as the back end was told of it, with the game time at which it came, so that tests
// can measure the attack's timeline.
struct Impact {
  int32_t effect;
  crvVec3 at;
  crvMat34 turned;
  float time;
};

// Items for every model; "muzzle" is effect 4 and "impact" 5; the ground stands at z / 10.
class MotionGraphics : public test::NullGraphics {
 public:
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    auto* item = new MotionItem();
    // The item starts where its creation put it, which lets tests compare a unit with its path
    // before any move has run.
    item->transform = info->m_transform;
    return item;
  }
  // The numbers are what tests look for in the notes: 4 on the item that fired, 5 among the
  // impacts. Any other name gives -1.
  int32_t FindEffect(const char16_t* name, int32_t) override {
    const std::u16string text(name);
    return text == u"muzzle" ? 4 : text == u"impact" ? 5 : -1;
  }
  // A slope instead of flat ground, so a height shows which point it was taken at: 3.6 at z 36, 5
  // at z 50.
  float GetHeight(float, float z) override { return z / 10.0f; }
  void PlayGlobalEffect(int32_t effect, const crvVec3* at, const crvMat34* turned) override {
    // Copies what the pointers refer to, so the note stays valid after the call.
    impacts.push_back({effect, *at, *turned, corvidEngGetGameTime()});
  }
  std::vector<Impact> impacts;
};

// Two units that differ in ready time, 3 s and 15 s, to fall on both sides of the attack's least
// aiming time of 10 s. State 0 of each carries the weapon; the Tank's state 1 has none. The weapon
// turns at 0.5 rad/s. The salute's type, 20, is the value a test registers as a named constant.
constexpr const char* kPreferences = R"(<root><preferences><prototypes>
  <weapons><weapon name="Cannon"><angular_velocity>0.5</angular_velocity><pre_fire_time>400</pre_fire_time>
    <post_fire_time>600</post_fire_time></weapon></weapons>
  <units>
    <unit name="Tank"><model>Tank.lua</model><ready_time>3000</ready_time><states>
      <state name="Drive"><land_orientation>1</land_orientation><weapons><w><prototype>Cannon</prototype></w></weapons></state>
      <state name="Halt"><land_orientation>1</land_orientation></state>
    </states></unit>
    <unit name="Heavy"><model>Heavy.lua</model><ready_time>15000</ready_time><states>
      <state name="Drive"><weapons><w><prototype>Cannon</prototype></w></weapons></state>
    </states></unit>
  </units></prototypes>
  <animations><units><unit prototype="Tank"><states><state name="Drive"><items>
    <item name="stand" type="1"/><item name="fire" type="13"/><item name="salute" type="20"/>
  </items></state></states></unit></units></animations>
  <effects><weapons><weapon prototype="Cannon"><item path="muzzle" type="9"/><item path="impact" type="3"/></weapon></weapons></effects>
</preferences></root>)";

// A ground path of key points one second apart with a one-member formation, the points' animation
// parameters as given (empty: none).
std::unique_ptr<dsp::TrajectoryBase> Path(const std::vector<crvVec3>& points,
                                          const std::vector<std::u16string>& animations = {}) {
  auto path = test::GroundPath(points);
  auto& keys = static_cast<dsp::TrajectoryGround&>(*path).m_points;
  // The formation sits on the first key point, so the list of points must not be empty. Its one
  // member stands at the origin, so slot 0 follows the path itself.
  keys[0].m_formation = std::make_unique<dsp::FormationBase>();
  keys[0].m_formation->m_LocalPosition = {{0.0f, 0.0f, 0.0f}};
  // The list of animations may be shorter than the points. An empty entry leaves its point without
  // the parameter, which differs from setting an empty one.
  for (size_t i = 0; i < animations.size() && i < keys.size(); ++i)
    if (!animations[i].empty()) keys[i].m_Parameters.Set(u"animation", animations[i].c_str());
  return path;
}

// A seed of the display's generator whose draw in [0, 100) after the pick of a one-clip list is
// `value`.
uint32_t SeedDrawing(int32_t value) {
  // Tries seeds in turn until one gives the wanted draw. The value must lie in 0 to 99: for any
  // other the search would not end.
  for (uint32_t seed = 1;; ++seed) {
    app::RandomCongruent probe(seed);
    // Uses up the draw that picks the clip, which comes before the chance. The probe has to draw
    // in the same order as the code under test, or the seed would fix the wrong number.
    probe.Next(1);
    if (probe.NextInRange(0, 100) == value) return seed;
  }
}

// A command that notes the channels it loses.
class Holder : public dsp::CmdBase {
 public:
  // Notes the loss and does nothing else, so a test can check which channel was taken and how
  // often.
  void Interrupt(int32_t channel) override { lost.push_back(channel); }
  std::vector<int32_t> lost;
};

class SceneUnitMotion : public test::GraphicsStepTest<MotionGraphics> {
 protected:
  void SetUp() override {
    // Makes the test's item known to the loader by name, so that saved items can be created again
    // as this type.
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<MotionItem>("MotionItem");
    StartDisplay(kPreferences);
    // The delays and start times of the scene commands are read from this clock, in milliseconds,
    // so it has to follow the same engine time that Frames moves on.
    SetFLClockQuery(&dsp::SceneUnitClockMs);
    // Key points are a second apart: this path lasts 2 s at 10 m/s, the north one 1 s, the west
    // one 2 s. The west path starts at x 30, away from where the others end, so following it shows
    // as a jump.
    east = trajectories.Put("east.trj", Path({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    north = trajectories.Put("north.trj", Path({{0, 0, 0}, {0, 0, 10}}));
    west = trajectories.Put("west.trj", Path({{30, 0, 0}, {20, 0, 0}, {10, 0, 5}}));
    // Lets a second pass first, so no test starts with the clock at zero.
    Frames(4);
  }
  void TearDown() override {
    // The query is global and would outlast the test, so it is cleared before the display is taken
    // down.
    SetFLClockQuery(nullptr);
    test::GraphicsStepTest<MotionGraphics>::TearDown();
  }
  // Moves the time on and nothing else. A command advances when its test calls Process, so the
  // order of the two decides which time a step sees.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) crv::getEngineTimer()->update();
  }
  MotionItem* Item(int32_t id) {
    dsp::UnitEntity* entity = dispatcher->GetUnitEntity(id);
    // Null when the unit doesn't exist or holds an item of another type.
    return entity != nullptr ? dynamic_cast<MotionItem*>(entity->GetItemController()) : nullptr;
  }
  // A scene unit of the prototype, made where its creation puts it (the origin without a path).
  MotionItem* MakeUnit(int32_t id, const char16_t* prototype = u"Tank", const kv::kvString& path = {},
                       int32_t slot = 0) {
    FLCreate create;
    create.m_zLogicalID = id;
    create.m_zPrototypeID = UnitIndex(prototype);
    create.m_formationID = slot;
    create.m_FLCompanyID = 0;
    create.m_TrajName = path;
    // A creation is done in one step, so the unit is there when the item is looked up.
    EXPECT_TRUE(create.Process(dispatcher.get()));
    return Item(id);
  }
  static std::unique_ptr<FLMoveBase> Move(int32_t id, const kv::kvString& path, int32_t delay = 0, int32_t slot = 0) {
    auto move = std::make_unique<FLMoveBase>();
    move->m_FLID = id;
    move->m_FormationID = slot;
    move->m_TrajName = path;
    // The same bits the unit commands use for a run. The placement is left at its default, which
    // keeps the path where it was authored.
    move->m_MoveKindFlags = 0x41;
    move->m_delay = delay;
    return move;
  }
  static std::unique_ptr<FLMoveAdd> Add(int32_t id, const kv::kvString& path) {
    auto add = std::make_unique<FLMoveAdd>();
    add->m_FLID = id;
    add->m_TrajName = path;
    return add;
  }
  // The fire time and the interval are in seconds, unlike the delay, which is in milliseconds and
  // set to 0 here so that aiming starts with the first step.
  static std::unique_ptr<FLFireBase> Attack(int32_t id, const kv::kvString& path, float radius, float fireTime,
                                            float interval = 1.0f) {
    auto fire = std::make_unique<FLFireBase>();
    fire->m_FLID = id;
    fire->m_TrajName = path;
    fire->m_shotRadius = radius;
    fire->m_FireTime = fireTime;
    fire->m_FireInterval = interval;
    fire->m_delay = 0;
    return fire;
  }
  // The reference tracker's slot-0 transform.
  static crvMat34 At(const dsp::TrajectoryTrackerBase& tracker, int32_t slot = 0) {
    crvMat34 out;
    // A slot the formation doesn't have fails the test here rather than comparing against an
    // untouched transform.
    EXPECT_TRUE(tracker.GetMemberTransform(slot, out));
    return out;
  }
  static void ExpectPlaced(const crvMat34& got, const crvMat34& want, const std::string& where) {
    EXPECT_NEAR(got.translation.x, want.translation.x, 1e-4f) << where;
    EXPECT_NEAR(got.translation.y, want.translation.y, 1e-4f) << where;
    EXPECT_NEAR(got.translation.z, want.translation.z, 1e-4f) << where;
    // The forward axis is compared on the ground plane only, which covers the heading; pitch is
    // left out.
    EXPECT_NEAR(got.z.x, want.z.x, 1e-4f) << where;
    EXPECT_NEAR(got.z.z, want.z.z, 1e-4f) << where;
  }

  test::TrajectoryFolder trajectories;
  kv::kvString east, north, west;
};

TEST_F(SceneUnitMotion, QueuedTrajectoriesFollowInOrderWithoutAGapEachPlacedLikeTheFirst) {
  MotionItem* item = MakeUnit(-10);
  auto move = Move(-10, east);
  move->m_Position[0] = 40.0f;
  move->m_Position[1] = 60.0f;
  move->m_Position[2] = kPi / 2.0f;
  EXPECT_FALSE(move->Process(dispatcher.get()));
  EXPECT_EQ(item->land, 1) << "the path follows the ground: the prototype's own";
  // Added once the move runs: both join its queue.
  EXPECT_TRUE(Add(-10, north)->Process(dispatcher.get()));
  EXPECT_TRUE(Add(-10, west)->Process(dispatcher.get()));
  EXPECT_EQ(move->m_trajQueue.size(), 2u);

  // The reference: each trajectory from its time 0, placed at the move's placement.
  std::vector<kv::kvString> followed{move->m_TrajName};
  auto reference = std::make_unique<dsp::TrajectoryTrackerBase>(dsp::TrajectoryManager::GetTrajectory(east));
  reference->SetOriginOnGround(40.0f, 60.0f, kPi / 2.0f);
  ExpectPlaced(item->transform, At(*reference), "start");
  bool done = false;
  for (int frame = 0; frame < 40 && !done; ++frame) {
    Frames(1);
    done = move->Process(dispatcher.get());
    if (done) break;
    // In the frame where the name changes, the move stands at time 0 of the next path. The
    // reference is therefore made anew and not advanced; time left over from the ended path is not
    // carried into the next one.
    if (move->m_TrajName != followed.back()) {
      followed.push_back(move->m_TrajName);
      reference = std::make_unique<dsp::TrajectoryTrackerBase>(dsp::TrajectoryManager::GetTrajectory(move->m_TrajName));
      reference->SetOriginOnGround(40.0f, 60.0f, kPi / 2.0f);
    } else {
      reference->Advance(kFrame);
    }
    ExpectPlaced(item->transform, At(*reference), "frame " + std::to_string(frame));
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(followed, (std::vector<kv::kvString>{east, north, west}));
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->Get(0), nullptr) << "channel 0 given back";
}

TEST_F(SceneUnitMotion, APathAddedBeforeADelayedMoveStartsIsLost) {
  MakeUnit(-10);
  auto move = Move(-10, east, 1000);
  EXPECT_FALSE(move->Process(dispatcher.get()));
  // The delayed move doesn't hold the unit's channel yet, so the added path finds no move to join.
  // It still reports itself done and is gone by the time the delay runs out.
  EXPECT_TRUE(Add(-10, north)->Process(dispatcher.get())) << "done, with nothing to join";
  int frames = 0;
  while (!move->Process(dispatcher.get()) && frames < 40) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(move->m_TrajName, east) << "ended on its own path";
  EXPECT_TRUE(move->m_trajQueue.empty());
  // The delay takes 4 frames. The path is at its 2 s end after 8 more, but ends one frame later,
  // when its time has gone beyond the end: 13 in all.
  EXPECT_EQ(frames, 4 + 9) << "1 s of delay, then the 2 s path";
}

TEST_F(SceneUnitMotion, ANewerMoveTakesTheUnitWhereItsPathWasAuthoredAndTheOlderEndsAtItsNextStep) {
  MotionItem* item = MakeUnit(-10);
  auto older = Move(-10, east);
  older->m_Position[0] = 100.0f;
  older->m_Position[1] = 100.0f;
  EXPECT_FALSE(older->Process(dispatcher.get()));
  Frames(1);
  EXPECT_FALSE(older->Process(dispatcher.get()));
  EXPECT_NEAR(item->transform.translation.x, 100.0f + 2.5f, 1e-3f);

  // No placement is given, so the unit leaves the older move's (100, 100) and jumps to the origin,
  // where this path was authored.
  auto newer = Move(-10, north);
  EXPECT_FALSE(newer->Process(dispatcher.get()));
  EXPECT_EQ(older->m_Phase, FLMoveBase::kPhaseInterrupted);
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->Get(0), newer.get());
  const dsp::TrajectoryTrackerBase authored(dsp::TrajectoryManager::GetTrajectory(north));
  ExpectPlaced(item->transform, At(authored), "the newer path's own place");
  Frames(1);
  // Taken after the newer move's step and before the older one's, so any change can be blamed on
  // the older move.
  const crvMat34 before = item->transform;
  EXPECT_TRUE(older->Process(dispatcher.get()));
  ExpectPlaced(item->transform, before, "the ended move placed nothing");
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->Get(0), newer.get()) << "the newer keeps the channel";
  EXPECT_FALSE(newer->Process(dispatcher.get()));
}

TEST_F(SceneUnitMotion, AKeyPointsAnimationStartsByItsChanceAndNotWhileItPlays) {
  // The value is the type of the salute clip in the preferences; the key point's text names the
  // constant and the clip is found by that type.
  kv::kvDataManager::RegisterNamedConstant(u"UA_SALUTE", Variant::fromInt(20));
  const kv::kvString chance =
      trajectories.Put("chance.trj", Path({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, {u"", u"UA_SALUTE 30", u""}));
  // Without a number the clip starts whatever the draw. Two points in a row ask for it, so the
  // second tests that a playing clip isn't started again.
  const kv::kvString always =
      trajectories.Put("always.trj", Path({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, {u"", u"UA_SALUTE", u"UA_SALUTE"}));
  const kv::kvString unknown = trajectories.Put("unknown.trj", Path({{0, 0, 0}, {5, 0, 0}}, {u"", u"UA_NOTHING 100"}));
  constexpr int32_t kSalute = 2;
  struct Case {
    const char* what;
    kv::kvString path;
    int32_t draw;
    std::vector<int32_t> clips;
  } cases[] = {
      {"a draw of 29 is below 30", chance, 29, {kSalute}},
      {"a draw of 30 is not", chance, 30, {}},
      {"always, once: the second point finds it playing", always, 99, {kSalute}},
      {"a name that is no constant", unknown, 0, {}},
  };
  int32_t id = -10;
  for (const Case& c : cases) {
    MotionItem* item = MakeUnit(id);
    // The creation may have played a clip of its own, so the notes are emptied and the item is put
    // on "stand" before the move begins.
    item->clips.clear();
    item->current = 0;
    auto move = Move(id, c.path);
    // Seeded after the unit and the move are made, so that draws made by the creation can't shift
    // the one under test.
    app::SingletonRandom::Instance().Seed(SeedDrawing(c.draw));
    for (int frame = 0; frame < 20 && !move->Process(dispatcher.get()); ++frame) Frames(1);
    EXPECT_EQ(item->clips, c.clips) << c.what;
    // A new unit for each case, so no clip or channel carries over from the case before.
    --id;
  }
  // Already playing when the point is passed: nothing starts whatever the draw.
  MotionItem* item = MakeUnit(id);
  item->current = kSalute;
  item->clips.clear();
  auto move = Move(id, always);
  app::SingletonRandom::Instance().Seed(SeedDrawing(0));
  for (int frame = 0; frame < 20 && !move->Process(dispatcher.get()); ++frame) Frames(1);
  EXPECT_TRUE(item->clips.empty());
}

TEST_F(SceneUnitMotion, APlacementAtAQuarterTurnTurnsThePathAboutItsPoint) {
  MotionItem* item = MakeUnit(-10);
  auto move = Move(-10, east);
  move->m_Position[0] = 20.0f;
  move->m_Position[1] = 30.0f;
  // A quarter turn, worked from degrees. The path's first point stays at the placement and the
  // rest turns around it.
  move->m_Position[2] = 90.0f * 0.017453292f;
  EXPECT_FALSE(move->Process(dispatcher.get()));
  EXPECT_NEAR(item->transform.translation.x, 20.0f, 1e-4f);
  EXPECT_NEAR(item->transform.translation.z, 30.0f, 1e-4f);
  // Eight frames are the path's whole 2 s, so the unit is at its last point: z 30 - 20 = 10, with
  // x unchanged.
  for (int frame = 0; frame < 8; ++frame) {
    Frames(1);
    move->Process(dispatcher.get());
  }
  // 20 m along the path's x, turned a quarter: 20 m toward -z.
  EXPECT_NEAR(item->transform.translation.x, 20.0f, 1e-3f);
  EXPECT_NEAR(item->transform.translation.z, 10.0f, 1e-3f);
}

TEST_F(SceneUnitMotion, ALinkedPathRidesOnTheCarrierForTheLinkTimeAndAZeroLinkLeavesItWhereAuthored) {
  MotionItem* carrier = MakeUnit(-20);
  carrier->transform.translation = crvVec3{100.0f, 0.0f, 200.0f};
  MotionItem* rider = MakeUnit(-10);
  MotionItem* walker = MakeUnit(-11);
  auto link = std::make_unique<FLMoveLinkTo>();
  link->m_FLID = -10;
  link->m_TrajName = east;
  link->m_delay = 0;
  link->m_linkUnitID = -20;
  // In milliseconds. The path lasts 2 s, so the link is let go half way along it.
  link->m_linkTime = 1000;
  auto unlinked = std::make_unique<FLMoveLinkTo>();
  unlinked->m_FLID = -11;
  unlinked->m_TrajName = east;
  unlinked->m_delay = 0;
  unlinked->m_linkUnitID = -20;
  // With no link time the carrier is ignored, even though its id is given.
  unlinked->m_linkTime = 0;
  dsp::TrajectoryTrackerBase authored(dsp::TrajectoryManager::GetTrajectory(east));
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_FALSE(link->Process(dispatcher.get()));
    EXPECT_FALSE(unlinked->Process(dispatcher.get()));
    ExpectPlaced(walker->transform, At(authored), "unlinked, frame " + std::to_string(frame));
    Frames(1);
    authored.Advance(kFrame);
    // The carrier drives on along z; the rider's path goes with it while linked.
    carrier->transform.translation.z += 1.0f;
  }
  // Linked for 1 s (four frames): the path's start rode to the carrier's place then and stayed.
  // The linked path started and took its first step in the first frame: it is a frame ahead.
  const float along = rider->transform.translation.x - 100.0f;
  // Six steps of 2.5 m. The reference for the unlinked unit has moved five times by its last
  // check, so that unit stands 2.5 m less far along.
  EXPECT_NEAR(along, 15.0f, 1e-3f) << "its time on the path";
  // The carrier is at z 200, 201, 202 and 203 in the four linked steps. It drives on after that,
  // but the path keeps the last of these.
  EXPECT_NEAR(rider->transform.translation.z, 203.0f, 1e-3f) << "where the carrier was when it let go";
}

TEST_F(SceneUnitMotion, AQueuedNameWithoutATrajectoryIsPassedOverInTheSameStep) {
  MotionItem* item = MakeUnit(-10);
  auto move = Move(-10, north);
  EXPECT_FALSE(move->Process(dispatcher.get()));
  EXPECT_TRUE(Add(-10, u"trj/missing.trj")->Process(dispatcher.get()));
  EXPECT_TRUE(Add(-10, west)->Process(dispatcher.get()));
  int frame = 0;
  while (move->m_TrajName == north && frame < 20) {
    Frames(1);
    EXPECT_FALSE(move->Process(dispatcher.get()));
    ++frame;
  }
  EXPECT_EQ(move->m_TrajName, west) << "straight on to the name after";
  EXPECT_EQ(move->m_pTrajectoryTracker->GetTrajectory(), dsp::TrajectoryManager::GetTrajectory(west));
  // No frame is spent on the missing name: the unit stands at the start of the west path in the
  // very step that left the north one.
  EXPECT_NEAR(item->transform.translation.x, 30.0f, 1e-4f) << "at the next path's start in that frame";
  // The last name missing: the move ends when its path does.
  auto last = Move(-10, north);
  // Filled directly rather than through an adding command, as the move hasn't started and has no
  // channel to be found by.
  last->m_trajQueue = {u"trj/missing.trj"};
  int frames = 0;
  while (!last->Process(dispatcher.get()) && frames < 20) {
    Frames(1);
    ++frames;
  }
  // Four frames for the 1 s path and one past its end. The missing name adds none.
  EXPECT_EQ(frames, 5);
}

// A damaged save's move with a hundred thousand queued names, each a path that ends at once (one
// key point): the step passed each over by calling itself, one frame of the stack per name, and
// the program ended. It takes them all in one step, in order, to the last real path.
TEST_F(SceneUnitMotion, AVeryLongQueueOfPathsThatEndAtOncePassesInOneStep) {
  const kv::kvString dot = trajectories.Put("dot.trj", Path({{5, 0, 5}}));
  MakeUnit(-10);
  auto move = Move(-10, north);
  EXPECT_FALSE(move->Process(dispatcher.get()));
  // Written straight into the running move, as a load would leave it. The west path is the first
  // after these that takes time, so the step has to stop there and leave the east one queued.
  move->m_trajQueue.assign(100000, dot);
  move->m_trajQueue.push_back(west);
  move->m_trajQueue.push_back(east);
  int frame = 0;
  while (move->m_TrajName == north && frame < 20) {
    Frames(1);
    EXPECT_FALSE(move->Process(dispatcher.get()));
    ++frame;
  }
  EXPECT_EQ(move->m_TrajName, west);
  EXPECT_EQ(move->m_trajQueue, std::vector<kv::kvString>{east}) << "the names taken left the queue";
}

// The unit move commands' update of the movement display, as a scene move offers it: the moving
// flag, the bits, and nothing without an entity.
TEST_F(SceneUnitMotion, ApplyMoveStateSetsTheMovingFlagAndTheBits) {
  MakeUnit(-10);
  dsp::UnitEntity* entity = dispatcher->GetUnitEntity(-10);
  ASSERT_NE(entity, nullptr);
  auto move = Move(-10, north);
  move->ApplyMoveState(dispatcher.get(), entity);
  EXPECT_TRUE(entity->m_Movement.isMoving);
  EXPECT_EQ(entity->m_Movement.MoveFlags, 0x41);
  move->m_MoveKindFlags = 0;
  move->ApplyMoveState(dispatcher.get(), entity);
  EXPECT_FALSE(entity->m_Movement.isMoving);
  EXPECT_EQ(entity->m_Movement.MoveFlags, 0);
  // The bits are set again so that a call which did write to the entity would turn the moving flag
  // back on and be noticed.
  move->m_MoveKindFlags = 0x41;
  move->ApplyMoveState(dispatcher.get(), nullptr);
  move->ApplyMoveState(nullptr, entity);
  EXPECT_FALSE(entity->m_Movement.isMoving) << "nothing without a dispatcher or an entity";
}

TEST_F(SceneUnitMotion, WithoutATrajectoryAStraightMoveOfNoDurationPutsTheUnitAtItsEnd) {
  MotionItem* item = MakeUnit(-10);
  auto move = Move(-10, u"trj/missing.trj");
  move->m_finish[0] = 30.0f;
  move->m_finish[1] = 50.0f;
  move->m_finish[2] = 1.0f;
  // With no duration the move is done in its first step, and the unit is put straight on the
  // finish rather than left where it was.
  EXPECT_TRUE(move->Process(dispatcher.get()));
  // The unit commands' display point of a logic point (x, y) is (y, x).
  EXPECT_EQ(item->transform.translation.x, 30.0f);
  EXPECT_EQ(item->transform.translation.z, 50.0f);
  // The ground at z 50 is 50 / 10 = 5 high.
  EXPECT_EQ(item->transform.translation.y, 5.0f) << "on the ground";
  EXPECT_EQ(item->heading, 1.0f);
  auto timed = Move(-10, u"trj/missing.trj");
  timed->m_timeToFinish = 1.0f;
  timed->m_finish[0] = 4.0f;
  EXPECT_FALSE(timed->Process(dispatcher.get()));
  // The line runs from the move's own placement, 0 by default, not from where the item stands: a
  // quarter from 0 to 4 is 1, while from the item's 30 it would be 23.5. The first step already
  // counts for one frame.
  EXPECT_FLOAT_EQ(item->transform.translation.x, 1.0f) << "a quarter of the way";
  int frames = 0;
  do {
    Frames(1);
    ++frames;
  } while (!timed->Process(dispatcher.get()) && frames < 10);
  // With the first step that makes four frames, the full second. A straight move ends as its time
  // is reached, without the extra frame a trajectory takes.
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(item->transform.translation.x, 4.0f);
}

TEST_F(SceneUnitMotion, TheSampleTanksDriveAlongTheSamplePathAtTheirSlotsFrameByFrame) {
  const kv::kvString opening = trajectories.Put("sample_opening.trj", test::SampleOpeningPath());
  std::vector<std::unique_ptr<FLMoveBase>> moves;
  std::vector<MotionItem*> tanks;
  for (int32_t slot = 0; slot < 3; ++slot) {
    // Each unit is created on the path at its slot, the same slot its move is given, so the
    // comparison holds from the first frame.
    tanks.push_back(MakeUnit(-10 - slot, u"Tank", opening, slot));
    moves.push_back(Move(-10 - slot, opening, 0, slot));
  }
  dsp::TrajectoryTrackerBase reference(dsp::TrajectoryManager::GetTrajectory(opening));
  int frames = 0;
  bool done = false;
  while (!done && frames < 60) {
    done = true;
    // Process stands before `&& done` on purpose: the other way round, one unfinished move would
    // keep the later ones from being stepped in that frame.
    for (auto& move : moves) done = move->Process(dispatcher.get()) && done;
    for (int32_t slot = 0; slot < 3; ++slot)
      ExpectPlaced(tanks[static_cast<size_t>(slot)]->transform, At(reference, slot),
                   "slot " + std::to_string(slot) + " frame " + std::to_string(frames));
    Frames(1);
    reference.Advance(kFrame);
    ++frames;
  }
  EXPECT_TRUE(done);
  // The 8 s are 32 frames. The step that ends the moves comes at 8.25 s, after 33 frames, and the
  // loop counts one more behind it.
  EXPECT_EQ(frames, 34) << "the 8 s path at four frames a second, ended a frame past its end";
  EXPECT_GT(tanks[1]->transform.translation.x, 56.0f) << "the point beyond the last key point";
}

// --- Fire for effect ---

class SceneUnitFire : public SceneUnitMotion {
 protected:
  // Builds on the paths and the clock of the base fixture, so its set-up has to run first.
  void SetUp() override {
    SceneUnitMotion::SetUp();
    // The shot point: the target path's start, at engine (X 12, Z 36): the plane's (36, 12).
    target = trajectories.Put("target.trj", Path({{12, 0, 36}, {13, 0, 36}}));
  }
  // Steps the command a frame at a time (the first step now); the seconds it took, -1 if it did
  // not end.
  float RunToEnd(dsp::CmdBase& command, int limit = 400) {
    // Time is measured from the call, not from the start of the command, so a test that has
    // already stepped it has to subtract what has passed.
    const float start = corvidEngGetGameTime();
    for (int frame = 0; frame < limit; ++frame) {
      if (command.Process(dispatcher.get())) return corvidEngGetGameTime() - start;
      Frames(1);
    }
    return -1.0f;
  }
  kv::kvString target;
};

TEST_F(SceneUnitFire, AimingLastsTheReadyTimeButAtLeastTenSecondsThenFiresAndTurnsBackAsLong) {
  struct Case {
    const char16_t* prototype;
    float aim;
  } cases[] = {{u"Tank", 10.0f}, {u"Heavy", 15.0f}};
  int32_t id = -10;
  for (const Case& c : cases) {
    // The notes are shared by both cases, and the check of the first shot reads the front of the
    // list.
    graphics->impacts.clear();
    MakeUnit(id, c.prototype);
    auto attack = Attack(id, target, 0.0f, 3.0f);
    const float start = corvidEngGetGameTime();
    // Aiming, firing and turning back add up to 10 + 3 + 10 = 23 s for the Tank and 15 + 3 + 15 =
    // 33 s for the Heavy, whose ready time is above the least of 10 s.
    EXPECT_FLOAT_EQ(RunToEnd(*attack), 2.0f * c.aim + 3.0f);
    ASSERT_FALSE(graphics->impacts.empty());
    EXPECT_FLOAT_EQ(graphics->impacts.front().time - start, c.aim) << "the first shot as aiming ends";
    EXPECT_LE(graphics->impacts.back().time - start, c.aim + 3.0f);
    EXPECT_EQ(attack->m_zWeaponPrototype, 0) << "the prototype's default weapon";
    EXPECT_EQ(Item(id)->yaw, 0.0f) << "the weapon at rest";
    // The attack holds two channels, 1 for turning the weapon and 4 for firing, and has to free
    // both.
    EXPECT_EQ(dispatcher->GetUnitEntity(id)->Get(1), nullptr);
    EXPECT_EQ(dispatcher->GetUnitEntity(id)->Get(4), nullptr);
    --id;
  }
}

TEST_F(SceneUnitFire, TheWeaponTurnsToTheShotPointOverItsAllowanceAndEveryImpactOfRadiusZeroIsOnIt) {
  MotionItem* item = MakeUnit(-10);
  // Puts the unit at the origin with axes unturned, so that the direction to the shot point
  // follows from the point alone.
  item->transform = crvMat34();
  item->heading = 0.5f;
  // Leaves out anything played at creation, since the muzzle flashes are counted against the
  // impacts at the end.
  item->effects.clear();
  auto attack = Attack(-10, target, 0.0f, 4.0f);
  EXPECT_FALSE(attack->Process(dispatcher.get()));
  EXPECT_EQ(attack->m_shotPoint[0], 36.0f);
  EXPECT_EQ(attack->m_shotPoint[1], 12.0f);
  // The weapon's angle is the hull's: the shot point's direction less the heading.
  const float aim = std::atan2(12.0f, 36.0f) - 0.5f;
  EXPECT_NEAR(item->yaw, aim * kFrame / 10.0f, 1e-5f) << "a fortieth of the way in the first frame";
  for (int frame = 0; frame < 39; ++frame) {
    Frames(1);
    attack->Process(dispatcher.get());
  }
  EXPECT_NEAR(item->yaw, aim, 1e-5f) << "on target when the allowance runs out";
  // The whole attack lasts 24 s, and 39 frames, 9.75 s, have passed before this call.
  EXPECT_FLOAT_EQ(RunToEnd(*attack), 10.0f + 4.0f + 10.0f - 9.75f);
  ASSERT_GE(graphics->impacts.size(), 3u);
  for (size_t i = 0; i < graphics->impacts.size(); ++i) {
    const Impact& shot = graphics->impacts[i];
    EXPECT_EQ(shot.effect, 5);
    EXPECT_EQ(shot.at.x, 12.0f);
    EXPECT_EQ(shot.at.z, 36.0f);
    EXPECT_EQ(shot.at.y, 3.6f) << "on the ground";
    // The turned x axis lies flat with length 1 and the z axis points up, so the impact is spun
    // about the vertical by an angle that differs from one shot to the next.
    EXPECT_NEAR(shot.turned.x.x * shot.turned.x.x + shot.turned.x.z * shot.turned.x.z, 1.0f, 1e-5f);
    EXPECT_EQ(shot.turned.z.y, 1.0f);
    if (i > 0) {
      EXPECT_NE(shot.turned.x.x, graphics->impacts[i - 1].turned.x.x) << "each its own turn";
    }
  }
  EXPECT_EQ(item->effects, std::vector<int32_t>(graphics->impacts.size(), 4)) << "a muzzle flash per shot";
}

TEST_F(SceneUnitFire, ShotsOfIntervalOneComeOneToOneAndAHalfSecondsApartWithinTheRadius) {
  // A hundredth of a second per frame. At the usual quarter second the gaps would be rounded up to
  // frames and their range couldn't be checked.
  corvidEngSetTimeMode(100, 1.0f);
  MakeUnit(-10);
  auto attack = Attack(-10, target, 5.0f, 30.0f, 1.0f);
  float next = 0.0f;
  // 5000 frames are 50 s, as long as the attack itself: 10 s of aiming, 30 s of fire and 10 s to
  // turn back.
  for (int frame = 0; frame < 5000 && !attack->Process(dispatcher.get()); ++frame) {
    // The planned time changes when a shot is fired, so each wait is checked once, in the frame
    // that chose it.
    if (attack->m_NextShot != next) {
      const float wait = attack->m_NextShot - corvidEngGetGameTime();
      EXPECT_GE(wait, 1.0f - 1e-4f);
      EXPECT_LT(wait, 1.5f + 1e-4f);
      next = attack->m_NextShot;
    }
    Frames(1);
  }
  // With gaps of 1.5 s at most, 30 s of fire have to hold at least 20 shots.
  ASSERT_GE(graphics->impacts.size(), 20u);
  for (size_t i = 0; i < graphics->impacts.size(); ++i) {
    const Impact& shot = graphics->impacts[i];
    EXPECT_LE(std::hypot(shot.at.z - 36.0f, shot.at.x - 12.0f), 5.0f + 1e-4f);
    if (i == 0) continue;
    const float apart = shot.time - graphics->impacts[i - 1].time;
    EXPECT_GE(apart, 1.0f - 1e-4f);
    // A shot is fired in the first frame at or after its planned time, so a gap can be one frame
    // of 0.01 s longer than the wait.
    EXPECT_LE(apart, 1.5f + 0.0101f);
  }
}

TEST_F(SceneUnitFire, AnotherCommandTakingChannelFourEndsTheAttackWithTheWeaponWhereItIs) {
  MotionItem* item = MakeUnit(-10);
  Holder aside;
  // Put on the channel before the attack starts, to show that the attack interrupts whoever held
  // it.
  dispatcher->GetUnitEntity(-10)->Set(1, &aside);
  auto attack = Attack(-10, target, 0.0f, 4.0f);
  EXPECT_FALSE(attack->Process(dispatcher.get()));
  EXPECT_EQ(aside.lost, std::vector<int32_t>{1}) << "the attack took the turning";
  // Three seconds into the ten of aiming, so the weapon is part of the way round when the channel
  // is lost.
  for (int frame = 0; frame < 12; ++frame) {
    Frames(1);
    EXPECT_FALSE(attack->Process(dispatcher.get()));
  }
  Holder shooter;
  dispatcher->GetUnitEntity(-10)->Set(4, &shooter);
  // Noted as the channel is taken; the attack itself ends at its next step.
  EXPECT_TRUE(attack->m_lostChannel);
  const float kept = item->yaw;
  const int turns = item->turns;
  Frames(1);
  EXPECT_TRUE(attack->Process(dispatcher.get()));
  EXPECT_EQ(item->yaw, kept);
  EXPECT_EQ(item->turns, turns) << "no final turn";
  // The attack frees the channel it still holds and leaves the lost one to its new holder.
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->Get(1), nullptr) << "its turning channel given back";
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->Get(4), &shooter);
}

// --- The wrappers ---

TEST_F(SceneUnitFire, AWeaponTurnOfThreeQuartersIsAQuarterBackTimedByTheWeaponsSpeed) {
  MotionItem* item = MakeUnit(-10);
  item->heading = 0.5f;
  FLRotateWeapon rotate;
  // Half a second, two frames. The wrapper waits, then hands the turn it holds to the command
  // queue.
  rotate.m_delay = 500;
  rotate.m_fAngleTo = -kPi / 2.0f;  // 270 degrees, as the script brings it into [-pi, pi)
  rotate.m_pCmd = std::make_unique<RotateWeapon>();
  rotate.m_pCmd->m_zLogicalID = -10;
  rotate.m_pCmd->m_zWeaponID = 0;
  rotate.m_Bucket = rotate.m_pCmd->m_Bucket = 1;
  EXPECT_FALSE(rotate.Process(dispatcher.get()));
  Frames(2);
  EXPECT_TRUE(rotate.Process(dispatcher.get()));
  // The queue now owns the turn. The wrapper has to let go of it, or it would be deleted twice.
  EXPECT_EQ(rotate.m_pCmd, nullptr);
  dsp::CmdQueue& queue = *dsp::CmdQueue::getInstance();
  ASSERT_EQ(queue.GetCount(), 1u);
  uint32_t count = 0;
  std::unique_ptr<dsp::CmdBase> handed(queue.TakeAll(count));
  auto* turn = dynamic_cast<RotateWeapon*>(handed.get());
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->m_Bucket, 1);
  // The turn gets its duration at the hand-over: a quarter circle at 0.5 rad/s, about 3.14 s or 13
  // frames, well under the limit of 40.
  EXPECT_NEAR(turn->m_fLifeTime, (kPi / 2.0f) / 0.5f, 1e-5f);
  int frames = 0;
  while (!turn->Process(dispatcher.get()) && frames < 40) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(item->yaw, -kPi / 2.0f, 1e-5f) << "a quarter turn back from the hull";

  FLRotateWeapon orphan;
  orphan.m_pCmd = std::make_unique<RotateWeapon>();
  // No unit has this id, so there is no weapon speed to time the turn by. The wrapper deletes the
  // turn and reports itself done.
  orphan.m_pCmd->m_zLogicalID = -30;
  EXPECT_TRUE(orphan.Process(dispatcher.get()));
  EXPECT_EQ(orphan.m_pCmd, nullptr);
  EXPECT_EQ(queue.GetCount(), 0u) << "no unit: the turn is dropped";
}

TEST_F(SceneUnitFire, AStateChangeDoneInOneStepNeverEntersTheQueueAndAShotAlwaysDoes) {
  MakeUnit(-10);
  dsp::CmdQueue& queue = *dsp::CmdQueue::getInstance();
  FLChangeState quick;
  quick.m_pCmd = std::make_unique<ChangeStateBase>();
  quick.m_pCmd->m_zLogicalID = -10;
  quick.m_pCmd->m_zStateID = 1;
  // The wrapper tries the change itself, and since that finishes in one step there is nothing to
  // hand on.
  EXPECT_TRUE(quick.Process(dispatcher.get()));
  EXPECT_NE(quick.m_pCmd, nullptr) << "kept, and deleted with the wrapper";
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->m_Animation.stateID, 1);

  // A moving unit together with m_bStopNeeded keeps the infantry change from finishing at once,
  // which is what sends it to the queue.
  dispatcher->GetUnitEntity(-10)->m_Movement.isMoving = true;
  FLChangeState waiting;
  auto change = std::make_unique<ChangeStateInfantry>();
  change->m_zLogicalID = -10;
  change->m_zStateID = 0;
  change->m_bStopNeeded = true;
  waiting.m_pCmd = std::move(change);
  EXPECT_TRUE(waiting.Process(dispatcher.get()));
  EXPECT_EQ(waiting.m_pCmd, nullptr);
  FLFire fire;
  fire.m_delay = 250;
  fire.m_pCmd = std::make_unique<FireBase>();
  fire.m_pCmd->m_zUnitID = -10;
  EXPECT_FALSE(fire.Process(dispatcher.get()));
  Frames(1);
  EXPECT_TRUE(fire.Process(dispatcher.get()));
  ASSERT_EQ(queue.GetCount(), 2u);
  uint32_t count = 0;
  dsp::CmdBase* first = queue.TakeAll(count);
  // TakeAll returns the head of a linked chain, so each command in it needs an owner of its own
  // here.
  std::unique_ptr<dsp::CmdBase> a(first), b(first->m_pNext);
  EXPECT_EQ(typeid(*a), typeid(ChangeStateInfantry)) << "the unfinished change goes on in the queue";
  EXPECT_EQ(typeid(*b), typeid(FireBase));
}

// --- Saved mid-run ---

TEST_F(SceneUnitFire, EachClassSavedMidRunGoesOnAfterLoading) {
  MotionItem* carrier = MakeUnit(-20);
  carrier->transform.translation = crvVec3{50.0f, 0.0f, 50.0f};
  MakeUnit(-10);
  MakeUnit(-11);
  MakeUnit(-12);
  MakeUnit(-13);
  dsp::CmdQueue& queue = *dsp::CmdQueue::getInstance();
  auto move = Move(-10, east);
  move->m_trajQueue = {north};
  auto link = std::make_unique<FLMoveLinkTo>();
  link->m_FLID = -11;
  link->m_TrajName = east;
  link->m_delay = 0;
  link->m_linkUnitID = -20;
  // Longer than the 2 s path, so the unit is still linked to its carrier when its path ends.
  link->m_linkTime = 5000;
  auto attack = Attack(-12, target, 0.0f, 2.0f);
  auto fire = std::make_unique<FLFire>();
  // Three seconds, while one second is run before saving. The three wrappers are therefore saved
  // still waiting, with their commands inside them.
  fire->m_delay = 3000;
  fire->m_pCmd = std::make_unique<FireBase>();
  fire->m_pCmd->m_zUnitID = -13;
  auto change = std::make_unique<FLChangeState>();
  change->m_delay = 3000;
  change->m_pCmd = std::make_unique<ChangeStateBase>();
  change->m_pCmd->m_zLogicalID = -13;
  change->m_pCmd->m_zStateID = 1;
  auto rotate = std::make_unique<FLRotateWeapon>();
  rotate->m_delay = 3000;
  rotate->m_fAngleTo = 1.0f;
  rotate->m_pCmd = std::make_unique<RotateWeapon>();
  rotate->m_pCmd->m_zLogicalID = -13;
  rotate->m_pCmd->m_zWeaponID = 0;
  // The order matters: the checks after loading find the move as the first pending command and the
  // attack as the third. The queue owns them from here on.
  for (dsp::CmdBase* command : std::initializer_list<dsp::CmdBase*>{move.release(), link.release(), attack.release(),
                                                                    fire.release(), change.release(), rotate.release()})
    queue.PushLocked(command);
  for (int frame = 0; frame < 4; ++frame) {
    dispatcher->ProcessCommands();
    Frames(1);
  }
  ASSERT_EQ(dispatcher->GetCommandCount(), 6u);
  const crvMat34 moved = Item(-10)->transform;
  // Saved while queued: it joins the running move after loading.
  queue.PushLocked(Add(-10, west).release());

  kv::kvMemStream stream;
  ASSERT_TRUE(test::SaveDispatcher(*dispatcher, stream));
  // The queue is shared by the whole program and is filled again by the load. Without this the
  // path saved in it would be there twice.
  queue.Clear();
  auto loaded = std::make_unique<dsp::CmdDispatcher>();
  loaded->AttachGraphics();
  ASSERT_TRUE(test::LoadDispatcher(stream, *loaded));
  dispatcher = std::move(loaded);
  const auto* running = dynamic_cast<const FLMoveBase*>(dispatcher->GetFirstPending());
  ASSERT_NE(running, nullptr);
  ASSERT_NE(running->m_pTrajectoryTracker, nullptr);
  // Four steps, the first at time 0, then three of 0.25 s. The time has since moved on by one more
  // frame, which the loaded move has yet to take.
  EXPECT_EQ(running->m_pTrajectoryTracker->m_fTime, 0.75f);
  EXPECT_EQ(running->m_trajQueue, std::vector<kv::kvString>{north});
  ASSERT_EQ(queue.GetCount(), 1u) << "the queued path";
  // Compares with the loaded command, so the channel must have been tied to the new object and not
  // just marked as taken.
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->Get(0), running) << "the channel back on its holder";
  const auto* firing = dynamic_cast<const FLFireBase*>(dispatcher->GetFirstPending()->m_pNext->m_pNext);
  ASSERT_NE(firing, nullptr);
  EXPECT_EQ(firing->m_Phase, FLFireBase::kPhaseAim);
  EXPECT_EQ(firing->m_shotPoint[0], 36.0f);
  EXPECT_EQ(dispatcher->GetUnitEntity(-12)->Get(4), firing);
  ExpectPlaced(Item(-10)->transform, moved, "the item as saved");

  dsp::TrajectoryTrackerBase east0(dsp::TrajectoryManager::GetTrajectory(east));
  // The saved 0.75 s and the frame that had passed before saving, so the next step is expected to
  // continue without a jump.
  east0.Advance(1.0f);
  dispatcher->ProcessCommands();
  ExpectPlaced(Item(-10)->transform, At(east0), "on along its path");
  EXPECT_EQ(running->m_trajQueue, (std::vector<kv::kvString>{north, west}));
  // Thirty seconds, enough for the attack, the longest of the commands: 10 + 2 + 10 = 22 s.
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    dispatcher->ProcessCommands();
  }
  EXPECT_TRUE(dispatcher->HasNoPendingCommands());
  // Each ends a frame past its path's end, where the tracker carried it on.
  EXPECT_LT(Item(-10)->transform.translation.x, 20.0f) << "its queued paths done, the last one west";
  // The carrier's x of 50 and 22.5 m of path: nine frames of 2.5 m, one of them past the end at 20
  // m.
  EXPECT_NEAR(Item(-11)->transform.translation.x, 72.5f, 1e-4f) << "its path ended on the carrier";
  EXPECT_FALSE(graphics->impacts.empty()) << "the attack fired after loading";
  EXPECT_EQ(Item(-12)->yaw, 0.0f);
  EXPECT_EQ(dispatcher->GetUnitEntity(-13)->m_Animation.stateID, 1);
  EXPECT_NEAR(Item(-13)->yaw, 1.0f, 1e-5f) << "the handed-over turn ran";
}

}  // namespace

namespace {

// The saved form of a shot's wrapper whose held command is a creation, not a shot.
struct FireHoldingACreation {
  // Writes the same members under the same names as the shot's wrapper, but holds the command by
  // its base type, so that one of another kind can be put in its place.
  void Serialize(kv::Archive& ar) {
    dsp::CmdBase base;
    ar.BaseClass<dsp::CmdBase>(base);
    int32_t delay = 0, start = 0;
    std::unique_ptr<dsp::CmdBase> held = std::make_unique<dsp::cmd::Create>();
    ar.Member("m_delay", delay).Member("m_startTime", start).Member("m_pCmd", held);
  }
};

TEST(SceneUnitMotionSaves, AWrappedCommandOfAnotherBaseFailsTheLoad) {
  FireHoldingACreation saved;
  dsp::cmd::FLFire loaded;
  // The load has to fail as a whole and leave no command behind, rather than treat a creation as a
  // shot.
  EXPECT_FALSE(test::RestoreInOnePass(test::SaveInOnePass(saved), loaded));
  EXPECT_EQ(loaded.m_pCmd, nullptr);
  dsp::cmd::FLRotateWeapon rotate;
  rotate.m_fAngleTo = -1.5f;
  rotate.m_pCmd = std::make_unique<dsp::cmd::RotateWeapon>();
  rotate.m_pCmd->m_zLogicalID = -10;
  dsp::cmd::FLRotateWeapon back;
  // The same two helpers with a matching command, to show that the failure above comes from the
  // command's type and not from the way it was saved.
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(rotate), back));
  ASSERT_NE(back.m_pCmd, nullptr);
  EXPECT_EQ(back.m_pCmd->m_zLogicalID, -10);
  EXPECT_EQ(back.m_fAngleTo, -1.5f);
}

}  // namespace
