// The scene units' commands on a back end of the test's own whose items note what they are told:
// creation at the formation slots of the sample's opening path, the wait for a taken id, removal,
// both endings of the built-in death and the hand-over of the unit's own death, the hand-over to a
// logic unit, the dressing commands, the due rule near the top of the clock, and a saved display
// with one pending command of each class loaded and run on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Random/Random.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Units/SceneUnitSteps.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/QuietDisplaySound.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/dsp/Units/GraphicsStepFixture.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "zorez/Data/Variant.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Text/CodePage.h"

namespace {

using namespace dsp::cmd;

struct Hit {
  crvVec3 at;
  float radius = 0.0f;
  float force = 0.0f;
  float damage = 0.0f;
};

// An item that notes what it is told, saved with its transform as an engine item is.
class SceneItem : public dsp::UnitController {
 public:
  // Named as the engine's own classes are, with the word "class" in front, while SetUp registers
  // the type for creation under the plain name "SceneItem".
  static constexpr const char* kTypeName = "class SceneItem";
  void SetTransform(const crvMat34* t) override {
    transform = *t;
    // Counts calls, so a test can tell an item that was never moved from one that was moved to the
    // identity. CreateItem writes the transform directly and leaves this count at 0.
    ++transforms;
  }
  const crvMat34* GetTransform() override { return &transform; }
  const crvVec3* GetPosition() override { return &transform.translation; }
  void SetLandOrientation(int32_t mode) override { land = mode; }
  void SetRadius(float r) override { radius = r; }
  void SetDamage(const crvVec3* at, float r, float force, float damage) override {
    hits.push_back({*at, r, force, damage});
  }
  void PlayEffect(int32_t effect, int32_t, float) override { effects.push_back(effect); }
  // The two clips match the Tank's animation items in kPreferences: "stand" has type 1 and index
  // 0, "fire" has type 13 and index 1. Keep the names the same in both places, or a kind no longer
  // leads to its clip.
  int32_t GetAnimationCount() override { return 2; }
  const char16_t* GetAnimationName(int32_t index) override {
    return index == 0 ? u"stand" : index == 1 ? u"fire" : nullptr;
  }
  void PlayAnimation(int32_t index, bool, float, float) override { clips.push_back(index); }
  void ReplaceItem(const char16_t* model) override { replacedBy = model; }
  void SetFireRangeParams(float minRange, float maxRange, float sector) override {
    range[0] = minRange;
    range[1] = maxRange;
    range[2] = sector;
  }
  // Of the item's own fields, only the x and z of its position are saved. A loaded item therefore
  // starts with empty hits, effects and clips, so whatever a test finds there after a load came
  // from commands run since.
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::UnitController>(*this);
    ar.Member("t", transform.translation.x).Member("u", transform.translation.z);
  }

  crvMat34 transform;
  int transforms = 0;
  int32_t land = -1;
  float radius = 0.0f;
  std::vector<Hit> hits;
  std::vector<int32_t> effects;
  std::vector<int32_t> clips;
  std::u16string replacedBy;
  float range[3] = {0.0f, 0.0f, 0.0f};
  std::u16string model;
  // Starts at -1, a value that differs from the 16 the hand-over test expects, so an item made
  // without CreateItem cannot pass for one made with it.
  int32_t flags = -1;
  uint32_t marks = 0;
};

// Items for every model; one effect, "smoke" in any case, as 7; released items noted.
class SceneGraphics : public test::NullGraphics {
 public:
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    auto* item = new SceneItem();
    // A null model name is noted as an empty string, since a std::u16string must not be assigned a
    // null pointer.
    item->model = info->m_szModel != nullptr ? info->m_szModel : u"";
    item->flags = info->m_nFlags;
    item->marks = info->m_nMarkFlags;
    item->transform = info->m_transform;
    ++made;
    return item;
  }
  int32_t FindEffect(const char16_t* name, int32_t) override {
    std::u16string lower(name);
    // Folds the ASCII letters only, which is enough for "SMOKE" to match. Any other name, such as
    // "smok", gives -1 for unknown.
    for (char16_t& c : lower) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return lower == u"smoke" ? 7 : -1;
  }
  // The keep flag is only noted: the item is deleted even when the command asks for the body to
  // stay. A test must not touch a SceneItem pointer after its removal, and reads the kept list
  // instead.
  void RemoveController(dsp::BaseController* controller, bool keep) override {
    kept.push_back(keep);
    delete controller;
  }
  int made = 0;
  std::vector<bool> kept;
};

// A sound system whose one source is 4; the prototypes played through it noted.
class SceneSound : public kv::SubsystemImpl<SceneSound>, public test::QuietDisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  bool IsSource(int32_t id) const override { return id == 4; }
  void PlayPrototypeWorks(int32_t id, const kv::kvString& prototype) override {
    // One entry holds the source and the prototype with a space between, for example "4
    // tank_engine_off", so a single comparison checks both.
    played.push_back(std::to_string(id) + " " + kv::WideToNarrow(prototype.c_str()));
  }
  std::vector<std::string> played;
};

// The tests depend on these values. The Tank has one weapon in its only state, with ranges 5 and
// 300 and a sector of 0.5; the Rifleman has none. The selection radius of 3 and the land
// orientation of 1 are what a Tank's item is expected to be told.
constexpr const char* kPreferences = R"(<root><preferences><prototypes>
  <weapons><weapon name="Cannon"><min_range>5</min_range><max_range>300</max_range><fire_sector>0.5</fire_sector></weapon></weapons>
  <units>
    <unit name="Tank"><model>Tank.lua</model><unit_class>2</unit_class><selection_radius>3</selection_radius><states>
      <state name="Drive"><land_orientation>1</land_orientation><weapons><w><prototype>Cannon</prototype></w></weapons></state>
    </states></unit>
    <unit name="Rifleman"><model>Rifleman.lua</model><unit_class>1</unit_class><states>
      <state name="Walk"><land_orientation>0</land_orientation></state>
    </states></unit>
  </units></prototypes>
  <animations><units><unit prototype="Tank"><states><state name="Drive"><items>
    <item name="stand" type="1"/><item name="fire" type="13"/>
  </items></state></states></unit></units></animations>
</preferences></root>)";

// The length of one timer update as the tests count it. A time that falls between two updates is
// acted on at the later one: a 400 ms wait ends at 500 ms.
constexpr int32_t kFrameMs = 250;

// Most tests step a command by hand through Process and move time with Frames, so nothing runs
// between the two unless the test asks for it. The save test instead goes through the queue and
// the dispatcher's ProcessCommands.
class SceneUnitSteps : public test::GraphicsStepTest<SceneGraphics> {
 protected:
  void SetUp() override {
    // The display's items are saved through their base class, so a load needs this entry to make a
    // SceneItem again from its name.
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<SceneItem>("SceneItem");
    StartDisplay(kPreferences);
    // The clock query is a global hook. TearDown clears it before the base fixture takes the
    // display down, so it does not carry over into tests that set a clock of their own.
    SetFLClockQuery(&dsp::SceneUnitClockMs);
    opening = trajectories.Put("sample_opening.trj", test::SampleOpeningPath());
    // Away from the clock's start.
    Frames(4);
  }
  void TearDown() override {
    SetFLClockQuery(nullptr);
    test::GraphicsStepTest<SceneGraphics>::TearDown();
  }
  static int32_t Now() { return FLStartTimeNow(); }
  // Advances the timer only; no command is processed here.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) crv::getEngineTimer()->update();
  }
  // The scene unit's creation as the script's company makes it.
  std::unique_ptr<FLCreate> Creation(int32_t id, int32_t slot, const kv::kvString& path) {
    auto create = std::make_unique<FLCreate>();
    create->m_zLogicalID = id;
    create->m_zPrototypeID = UnitIndex(u"Tank");
    create->m_formationID = slot;
    create->m_FLCompanyID = 0;
    create->m_TrajName = path;
    return create;
  }
  // Gives null both for an id with no unit and for a unit with no item, as a dynamic_cast of null
  // is null. The pointer is borrowed and ends with the item.
  SceneItem* Item(int32_t id) {
    dsp::UnitEntity* entity = dispatcher->GetUnitEntity(id);
    return entity != nullptr ? dynamic_cast<SceneItem*>(entity->GetItemController()) : nullptr;
  }
  // With an empty path name the creation does not place the unit, so its item keeps the transform
  // it was made with until the test sets one.
  SceneItem* MakeUnit(int32_t id) {
    EXPECT_TRUE(Creation(id, 0, kv::kvString())->Process(dispatcher.get()));
    return Item(id);
  }
  // Steps the command once a frame until done; the clock's ms when it finished, -1 if it did not.
  int32_t RunUntilDone(dsp::CmdBase& command, int limit = 200) {
    // The command is tried before time moves on, so one that is already due finishes without a
    // frame passing. The limit of 200 frames covers 50 seconds, well past the 10.5 seconds of the
    // built-in death.
    for (int frame = 0; frame < limit; ++frame) {
      if (command.Process(dispatcher.get())) return Now();
      Frames(1);
    }
    return -1;
  }

  test::TrajectoryFolder trajectories;
  kv::kvString opening;
};

TEST(SceneUnitDue, TheSumWrapsAsAWordSoTheNeverDelayIsDueAtOnceNearTheTopOfTheClock) {
  // Static, because the clock hook below reads it from a lambda that captures nothing.
  static int32_t now = 0;
  SetFLClockQuery([] { return now; });
  struct Case {
    int32_t start, delay, now;
    bool due;
  } cases[] = {
      {1000, 500, 1499, false},
      {1000, 500, 1500, true},
      {1000, kFLNoDelay, 1000, true},
      {std::numeric_limits<int32_t>::max() - 10, kFLNoDelay, 0, true},
      {std::numeric_limits<int32_t>::max() - 10, 0, std::numeric_limits<int32_t>::max() - 11, false},
      {std::numeric_limits<int32_t>::max(), 0, std::numeric_limits<int32_t>::max(), true},
      // Stamped at the clock's start (or without a clock): the sum would wait until the top.
      {0, kFLNoDelay, 0, true},
      {-3, kFLNoDelay, 5, true},
  };
  // The delay ends on the exact millisecond: 1000 + 500 is not due at 1499 and is due at 1500. The
  // rows near the top of the clock show that a sum past the largest int32_t turns negative and so
  // counts as already reached, while the largest value itself, with no delay, is due without
  // wrapping.
  for (const Case& c : cases) {
    now = c.now;
    EXPECT_EQ(FLIsDue(c.start, c.delay), c.due) << c.start << " + " << c.delay << " at " << c.now;
  }
  // Clears the hook so that later tests do not read this test's fixed time.
  SetFLClockQuery(nullptr);
}

TEST_F(SceneUnitSteps, AThreeUnitCompanyStandsAtItsSlotsOfThePathsStartAsSceneUnits) {
  std::vector<SceneItem*> items;
  for (int32_t slot = 0; slot < 3; ++slot) {
    // Ids -10, -11 and -12 take slots 0, 1 and 2. Scene company 0 appears on the entity as company
    // -2.
    auto create = Creation(-10 - slot, slot, opening);
    EXPECT_TRUE(create->Process(dispatcher.get()));
    EXPECT_NE(create->m_pTrajectoryTracker, nullptr);
    dsp::UnitEntity* entity = dispatcher->GetUnitEntity(-10 - slot);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->m_companyID, -2);
    items.push_back(Item(-10 - slot));
    ASSERT_NE(items.back(), nullptr);
    // Exactly one placement: the creation puts the unit at its slot once and does not move it
    // again.
    EXPECT_EQ(items.back()->transforms, 1);
    EXPECT_EQ(items.back()->land, 1) << "the path follows the ground: the prototype's own";
  }
  // The wedge's point (slot 1) on the first key point; every member where a tracker of the path
  // puts its slot at the start, the wings on either side.
  const crvVec3 point = items[1]->transform.translation;
  EXPECT_FLOAT_EQ(point.x, 8.0f);
  EXPECT_FLOAT_EQ(point.z, 8.0f);
  // A second tracker on the same path, independent of the commands, gives the expected places. The
  // comparisons below are exact, so the creation has to reach its slot by the same arithmetic as
  // GetMemberTransform.
  const dsp::TrajectoryTrackerBase reference(dsp::TrajectoryManager::GetTrajectory(opening));
  for (int32_t slot = 0; slot < 3; ++slot) {
    crvMat34 want;
    ASSERT_TRUE(reference.GetMemberTransform(slot, want));
    EXPECT_EQ(items[static_cast<size_t>(slot)]->transform.translation.x, want.translation.x);
    EXPECT_EQ(items[static_cast<size_t>(slot)]->transform.translation.z, want.translation.z);
    // One component of the rotation is compared too, so a unit at the right place but facing
    // another way fails.
    EXPECT_EQ(items[static_cast<size_t>(slot)]->transform.z.x, want.z.x);
  }
  // Slots 0 and 2 are the wings. The distance between them shows that they were spread out and not
  // stacked on the point.
  EXPECT_GT(std::hypot(items[0]->transform.translation.x - items[2]->transform.translation.x,
                       items[0]->transform.translation.z - items[2]->transform.translation.z),
            7.0f);
}

TEST_F(SceneUnitSteps, WithoutAPathOrASlotTheUnitStaysWhereItWasMadeInTheSceneCompany) {
  // Three ways to have no place on a path: no path name, a name with no path behind it, and slot 9
  // of a formation of 3. In all three the command still finishes and the unit exists.
  auto unnamed = Creation(-10, 0, kv::kvString());
  auto missing = Creation(-11, 0, u"trj/nothing.trj");
  auto outside = Creation(-12, 9, opening);
  for (FLCreate* create : {unnamed.get(), missing.get(), outside.get()}) {
    EXPECT_TRUE(create->Process(dispatcher.get()));
    ASSERT_NE(dispatcher->GetUnitEntity(create->m_zLogicalID), nullptr);
    EXPECT_EQ(dispatcher->GetUnitEntity(create->m_zLogicalID)->m_companyID, -2);
  }
  // A count of 0 shows that SetTransform was never called for the first two, unlike the unit with
  // the bad slot.
  EXPECT_EQ(Item(-10)->transforms, 0);
  EXPECT_EQ(Item(-11)->transforms, 0);
  // A slot the wedge lacks: reported, and the unit at the identity.
  EXPECT_EQ(Item(-12)->transforms, 1);
  EXPECT_EQ(Item(-12)->transform.translation.x, 0.0f);
  EXPECT_EQ(Logged(u"FormationID greater out of range(ID: 9; FORMATION_SIZE: 3)"), 1u);
}

TEST_F(SceneUnitSteps, ASecondCreationOfOneIdWaitsUntilTheFirstUnitIsRemovedThenMakesItAgain) {
  SceneItem* first = MakeUnit(-10);
  ASSERT_NE(first, nullptr);
  auto again = Creation(-10, 1, opening);
  for (int frame = 0; frame < 3; ++frame) {
    // False means not finished, so the same command can be tried again. It must not replace the
    // unit that holds the id, which the item comparison below confirms.
    EXPECT_FALSE(again->Process(dispatcher.get()));
    Frames(1);
  }
  EXPECT_EQ(Item(-10), first);
  FLDelete removal;
  removal.m_FLID = -10;
  EXPECT_TRUE(removal.Process(dispatcher.get()));
  EXPECT_EQ(dispatcher->GetUnitEntity(-10), nullptr);
  // The very command that was refused now succeeds. The new unit stands at x = 8, the wedge's
  // point, because this creation asked for slot 1 while the first unit had no path.
  EXPECT_TRUE(again->Process(dispatcher.get()));
  ASSERT_NE(Item(-10), nullptr);
  EXPECT_FLOAT_EQ(Item(-10)->transform.translation.x, 8.0f);
}

// A command that notes the channels it loses.
class Holder : public dsp::CmdBase {
 public:
  void Interrupt(int32_t channel) override { lost.push_back(channel); }
  std::vector<int32_t> lost;
};

TEST_F(SceneUnitSteps, ARemovedUnitStopsItsMovementAndTurningAndLosesItsMarksBeforeItGoes) {
  MakeUnit(-10);
  dsp::UnitEntity& unit = *dispatcher->GetUnitEntity(-10);
  Holder move, turn, fire;
  // Channel 0 is movement, 1 is turning and 4 is fire. The holders only record an interruption, so
  // the lists show which channels the removal stopped.
  unit.Set(0, &move);
  unit.Set(1, &turn);
  unit.Set(4, &fire);
  unit.ApplyStateFlags(dsp::UnitEntity::kSelected | dsp::UnitEntity::kFireRanges, 0);
  FLDelete removal;
  removal.m_FLID = -10;
  removal.m_delay = 1000;
  EXPECT_FALSE(removal.Process(dispatcher.get()));
  // A delay of 1000 ms is four frames, so the removal ends exactly on a frame and the difference
  // can be compared for equality.
  EXPECT_EQ(RunUntilDone(removal) - removal.m_startTime, 1000);
  EXPECT_EQ(move.lost, std::vector<int32_t>{0});
  EXPECT_EQ(turn.lost, std::vector<int32_t>{1});
  EXPECT_TRUE(fire.lost.empty()) << "only movement and turning are stopped";
  EXPECT_EQ(dispatcher->GetUnitEntity(-10), nullptr);
  EXPECT_TRUE(removal.Process(dispatcher.get())) << "a unit already gone: done without effect";
}

TEST_F(SceneUnitSteps, AKilledCompanysDeathCommandsEnterTheQueueTheirDelayAfterTheCall) {
  const int32_t call = Now();
  std::vector<std::unique_ptr<FLDestroyBase>> deaths;
  for (int32_t id : {-10, -11}) {
    MakeUnit(id);
    auto death = std::make_unique<FLDestroyBase>();
    death->m_FLID = id;
    death->m_delay = 2500;
    // With a command in m_pCmd the scene death does not run its own phases: after the delay it
    // passes that command to the queue and is done.
    death->m_pCmd = std::make_unique<DestroyBase>();
    death->m_pCmd->m_zLogicalID = id;
    deaths.push_back(std::move(death));
  }
  dsp::CmdQueue& queue = *dsp::CmdQueue::getInstance();
  // The deaths are run one after the other, yet both end 2500 ms after the call. The delay counts
  // from when the command was made, not from its first step, so the second is already due when its
  // turn comes.
  for (auto& death : deaths) EXPECT_EQ(RunUntilDone(*death) - call, 2500);
  EXPECT_EQ(queue.GetCount(), 2u);
  uint32_t count = 0;
  dsp::CmdBase* first = queue.TakeAll(count);
  // TakeAll gives up the whole list, linked through m_pNext, and the test now owns both commands.
  // Both pointers are read before either command can be destroyed.
  std::unique_ptr<dsp::CmdBase> a(first), b(first->m_pNext);
  ASSERT_EQ(typeid(*a), typeid(DestroyBase));
  EXPECT_EQ(static_cast<DestroyBase&>(*a).m_zLogicalID, -10);
  EXPECT_EQ(static_cast<DestroyBase&>(*b).m_zLogicalID, -11);
  // The pointer has to be empty after the hand-over, or the scene death would delete a command
  // that the queue owns.
  EXPECT_EQ(deaths[0]->m_pCmd, nullptr);
}

TEST_F(SceneUnitSteps, TheBuiltInDeathDamagesAfter400MsAndRemovesTheUnitTenSecondsLater) {
  SceneItem* item = MakeUnit(-10);
  item->transform.translation = crvVec3{3.0f, 1.0f, 4.0f};
  FLDestroyBase death;
  death.m_FLID = -10;
  const int32_t start = Now();
  EXPECT_FALSE(death.Process(dispatcher.get()));
  EXPECT_EQ(death.m_Phase, FLDestroyBase::kPhaseDamage);
  EXPECT_EQ(death.m_nextPhaseTime, start + 400);
  // The dying unit leaves its company at the first step, before any damage is done.
  EXPECT_EQ(dispatcher->GetUnitEntity(-10)->m_companyID, -1);
  Frames(1);
  // One frame in, at 250 ms, the 400 ms are not over and nothing may have been hit.
  EXPECT_FALSE(death.Process(dispatcher.get()));
  EXPECT_TRUE(item->hits.empty());
  Frames(1);
  // The shared generator and a private one get the same seed, so the random radius can be
  // predicted. One draw is skipped because the radius uses the second number drawn in this step;
  // another draw added before it would break the comparison.
  app::SingletonRandom::Instance().Seed(99);
  app::RandomCongruent expected(99);
  expected.NextUInt();
  const float r = static_cast<float>(expected.NextUnit());
  EXPECT_FALSE(death.Process(dispatcher.get()));
  ASSERT_EQ(item->hits.size(), 1u);
  EXPECT_EQ(item->hits[0].at.x, 3.0f);
  // The random part is small: 60 * 0.025 = 1.5, so the radius lies between 20 and 21.5.
  EXPECT_EQ(item->hits[0].radius, 20.0f + r * (80.0f - 20.0f) * 0.025f);
  EXPECT_EQ(item->hits[0].force, 1.0f);
  EXPECT_EQ(item->hits[0].damage, 55.0f);
  EXPECT_EQ(death.m_Phase, FLDestroyBase::kPhaseRemove);
  // The ten seconds count from the frame in which the damage was done, 500 ms, and not from the
  // planned 400 ms, which gives 10500 ms in all.
  EXPECT_EQ(death.m_nextPhaseTime, start + 500 + 10000);
  EXPECT_EQ(RunUntilDone(death), start + 10500);
  EXPECT_EQ(dispatcher->GetUnitEntity(-10), nullptr);
  EXPECT_TRUE(graphics->kept.empty()) << "the whole item went with its entity";
}

TEST_F(SceneUnitSteps, AKeptBodyStaysInTheSceneAndItsEntityGoesAtTheDamage) {
  MakeUnit(-10);
  FLDestroyBase death;
  death.m_FLID = -10;
  death.m_bLeaveBody = true;
  const int32_t start = Now();
  // With the body kept there is no ten-second phase: the command ends in the damage step, at the
  // first frame past 400 ms.
  EXPECT_EQ(RunUntilDone(death), start + 500);
  EXPECT_EQ(dispatcher->GetUnitEntity(-10), nullptr);
  EXPECT_EQ(graphics->kept, std::vector<bool>{true});
  FLDestroyBase gone;
  gone.m_FLID = -10;
  EXPECT_TRUE(gone.Process(dispatcher.get())) << "no unit: nothing to do";
}

TEST_F(SceneUnitSteps, TheHandOverGivesTheSceneUnitsItemToTheLogicUnitOrMakesOneWhenItIsGone) {
  SceneItem* item = MakeUnit(-10);
  FLChangeFLUnitsToLUnits change;
  change.m_flUnitID = -10;
  change.m_unitID = 5;
  change.m_companyID = 3;
  change.m_unitPrototype = UnitIndex(u"Tank");
  change.m_combatantID = 1;
  change.m_stateID = 0;
  EXPECT_TRUE(change.Process(dispatcher.get()));
  EXPECT_EQ(dispatcher->GetUnitEntity(-10), nullptr);
  dsp::UnitEntity* unit = dispatcher->GetUnitEntity(5);
  ASSERT_NE(unit, nullptr);
  // The same item object goes over to the new unit, so removing the scene unit must not delete it.
  EXPECT_EQ(unit->GetItemController(), item);
  EXPECT_EQ(unit->m_companyID, 3);
  EXPECT_EQ(unit->m_combatantID, 1);
  EXPECT_EQ(item->replacedBy, u"Tank.lua");
  EXPECT_EQ(item->radius, 3.0f);
  EXPECT_EQ(item->range[0], 5.0f);
  EXPECT_EQ(item->range[1], 300.0f);
  // The weapon's fire_sector of 0.5 reaches the item doubled, while the two ranges arrive as they
  // are written.
  EXPECT_EQ(item->range[2], 1.0f);
  const int madeBefore = graphics->made;
  FLChangeFLUnitsToLUnits vanished;
  // No unit has id -11, so there is no item to take over and the hand-over makes one. Its model
  // comes in with the creation data, where the first unit's item was given its model through
  // ReplaceItem.
  vanished.m_flUnitID = -11;
  vanished.m_unitID = 6;
  vanished.m_unitPrototype = UnitIndex(u"Rifleman");
  vanished.m_stateID = 0;
  EXPECT_TRUE(vanished.Process(dispatcher.get()));
  EXPECT_EQ(graphics->made, madeBefore + 1);
  SceneItem* fresh = Item(6);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->model, u"Rifleman.lua");
  EXPECT_EQ(fresh->flags, 16);
  EXPECT_EQ(fresh->marks, 1u);
  EXPECT_EQ(fresh->transform.translation.x, 0.0f);
  EXPECT_NEAR(fresh->range[2], 6.2831853f, 1e-6f) << "infantry fires all round";
}

TEST_F(SceneUnitSteps, AnEffectPlaysOnItsUnitOnlyAndAnUnknownNameIsLoggedOncePerCommand) {
  // Clears whatever the creation may have played, so the lists hold only what the commands below
  // cause.
  for (int32_t id : {-10, -11, -12}) MakeUnit(id)->effects.clear();
  FLPlayEffect smoke;
  smoke.m_FLID = -12;
  smoke.m_effectName = u"SMOKE";
  EXPECT_TRUE(smoke.Process(dispatcher.get()));
  EXPECT_TRUE(Item(-10)->effects.empty());
  EXPECT_TRUE(Item(-11)->effects.empty());
  EXPECT_EQ(Item(-12)->effects, std::vector<int32_t>{7});
  for (int32_t id : {-10, -11}) {
    FLPlayEffect wrong;
    wrong.m_FLID = id;
    wrong.m_effectName = u"smok";
    // An unknown effect still finishes the command, so a misspelt name cannot keep it pending. Two
    // commands with the same wrong name give two log entries.
    EXPECT_TRUE(wrong.Process(dispatcher.get()));
  }
  EXPECT_EQ(Logged(u"Unknown effect: 'smok'"), 2u);
  EXPECT_TRUE(Item(-10)->effects.empty());
}

TEST_F(SceneUnitSteps, AnExtraRandomDelayIsDrawnOnceAndEachUnitStartsItsClipWithinIt) {
  // 13 is the type of the "fire" item in the preferences, so the name leads through that number to
  // clip index 1.
  kv::kvDataManager::RegisterNamedConstant(u"UA_SCENE_FIRE", Variant::fromInt(13));
  const int32_t call = Now();
  std::vector<std::unique_ptr<FLPlayAnimation>> clips;
  for (int32_t id : {-10, -11, -12}) {
    MakeUnit(id);
    Item(id)->clips.clear();
    auto clip = std::make_unique<FLPlayAnimation>();
    clip->m_FLID = id;
    clip->m_delay = 2000;
    clip->m_randomDelay = 1500;
    clip->m_animationName = u"UA_SCENE_FIRE";
    clips.push_back(std::move(clip));
  }
  std::vector<int32_t> delays(3, -1);
  for (int frame = 0; frame < 20; ++frame) {
    for (size_t i = 0; i < 3; ++i) {
      // A finished clip has been reset to null and must not be stepped again.
      if (delays[i] >= 0 && !clips[i]) continue;
      const bool done = clips[i]->Process(dispatcher.get());
      // The first step adds the random part to m_delay and sets m_randomDelay to 0, so later steps
      // cannot draw again. With 2000 and 1500 the result lies from 2000 up to, but not including,
      // 3500.
      if (delays[i] < 0) delays[i] = clips[i]->m_delay;
      EXPECT_EQ(clips[i]->m_delay, delays[i]) << "drawn once";
      EXPECT_EQ(clips[i]->m_randomDelay, 0);
      if (done) {
        EXPECT_GE(Now() - call, delays[i]);
        // A clip starts in the first frame at or past its delay: a drawn delay of 2600 ms plays at
        // 2750 ms, less than one frame late.
        EXPECT_LT(Now() - call, delays[i] + kFrameMs);
        clips[i].reset();
      }
    }
    Frames(1);
  }
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(clips[i], nullptr);
    EXPECT_GE(delays[i], 2000);
    EXPECT_LT(delays[i], 3500);
    EXPECT_EQ(Item(-10 - static_cast<int32_t>(i))->clips, std::vector<int32_t>{1}) << "the fire clip";
  }
  FLPlayAnimation unknown;
  unknown.m_FLID = -10;
  unknown.m_animationName = u"UA_NO_SUCH_KIND";
  EXPECT_TRUE(unknown.Process(dispatcher.get()));
  // An unknown kind finishes without playing anything, so the count stays at the one clip from
  // before.
  EXPECT_EQ(Item(-10)->clips.size(), 1u);
}

TEST_F(SceneUnitSteps, DamageHitsTheUnitAsGivenAndABuildingClampedWhichTheCommandKeeps) {
  MakeUnit(-10)->transform.translation = crvVec3{1.0f, 0.0f, 2.0f};
  FLDamageUnit hit;
  hit.m_FLID = -10;
  hit.m_damage = 250;
  EXPECT_TRUE(hit.Process(dispatcher.get()));
  ASSERT_EQ(Item(-10)->hits.size(), 1u);
  // A unit receives the damage as it was given, 250, where the building below receives 100 for the
  // same number.
  EXPECT_EQ(Item(-10)->hits[0].damage, 250.0f);
  EXPECT_EQ(Item(-10)->hits[0].radius, 0.5f);
  EXPECT_EQ(Item(-10)->hits[0].force, 0.5f);
  EXPECT_EQ(Item(-10)->hits[0].at.z, 2.0f);

  auto* record = new dsp::MapEntityData();
  auto* church = new SceneItem();
  church->transform.translation = crvVec3{40.0f, 2.0f, 30.0f};
  record->m_pItemCtrl = church;
  ASSERT_TRUE(dispatcher->AddTaggedMapEntity(u"church", record));
  FLCollapseBuilding collapse;
  collapse.m_tag = u"church";
  collapse.m_damage = 250;
  EXPECT_TRUE(collapse.Process(dispatcher.get()));
  ASSERT_EQ(church->hits.size(), 1u);
  EXPECT_EQ(church->hits[0].damage, 100.0f);
  EXPECT_EQ(church->hits[0].at.x, 40.0f);
  // The same span of 20 to 21.5 as the radius of the built-in death.
  EXPECT_GE(church->hits[0].radius, 20.0f);
  EXPECT_LT(church->hits[0].radius, 21.5f);
  FLCollapseBuilding loaded;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(collapse), loaded));
  // Shows that the command stores the clamped value in itself: a save made after the step holds
  // 100, not the 250 that was set.
  EXPECT_EQ(loaded.m_damage, 100);
  EXPECT_EQ(loaded.m_tag, kv::kvString(u"church"));
  FLCollapseBuilding nowhere;
  nowhere.m_tag = u"mill";
  EXPECT_TRUE(nowhere.Process(dispatcher.get()));
}

TEST_F(SceneUnitSteps, AStateSoundPlaysTheSoundPrototypeThroughTheUnitsSourceOnlyWhenItHasOne) {
  auto* sound = new SceneSound();
  kv::SubsystemRegistry::RegisterSubsystem(sound);
  sound->SetState(kv::Subsystem::State::Active);
  MakeUnit(-10);
  MakeUnit(-11);
  // Only -10 gets a source the sound system knows. -11 keeps its default source and -12 has no
  // unit; both commands finish without a sound.
  dispatcher->GetUnitEntity(-10)->m_soundSourceID = 4;
  for (int32_t id : {-10, -11, -12}) {
    FLChangeUnitState state;
    state.m_FLID = id;
    state.m_stateName = u"tank_engine_off";
    EXPECT_TRUE(state.Process(dispatcher.get()));
  }
  EXPECT_EQ(sound->played, std::vector<std::string>{"4 tank_engine_off"});
  // The sound system is taken out of the registry so that later tests do not find it. The list of
  // played sounds is read before that.
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
}

// A saved display with one waiting command of each class loads, and each acts when due.
TEST_F(SceneUnitSteps, ASaveWithOnePendingCommandOfEachClassLoadsAndRunsOn) {
  MakeUnit(-10);
  MakeUnit(-11);
  auto* record = new dsp::MapEntityData();
  record->m_pItemCtrl = new SceneItem();
  ASSERT_TRUE(dispatcher->AddTaggedMapEntity(u"church", record));
  constexpr int32_t kWait = 1000;
  auto create = Creation(-12, 1, opening);
  create->m_delay = kWait;
  auto death = std::make_unique<FLDestroyBase>();
  death->m_FLID = -11;
  death->m_delay = kWait;
  // This flag and the prototype number below differ from their defaults, so the checks after the
  // load show that they were really read back.
  death->m_bLeaveBody = true;
  death->m_MapEntityProtoID = 4;
  death->m_pCmd = std::make_unique<DestroyBase>();
  death->m_pCmd->m_zLogicalID = -11;
  auto removal = std::make_unique<FLDelete>();
  removal->m_FLID = -10;
  // Due 1000 ms after the effect and the hit, which need unit -10 to be still there.
  removal->m_delay = kWait + 1000;
  auto change = std::make_unique<FLChangeFLUnitsToLUnits>();
  // No scene unit has this id, so the hand-over has to make a new item for unit 8.
  change->m_flUnitID = -20;
  change->m_unitID = 8;
  change->m_unitPrototype = UnitIndex(u"Tank");
  change->m_stateID = 0;
  auto effect = std::make_unique<FLPlayEffect>();
  effect->m_FLID = -10;
  effect->m_delay = kWait;
  effect->m_effectName = u"smoke";
  // This command and the clip below name no unit. They are here to be saved, loaded, waited for
  // and finished.
  auto state = std::make_unique<FLChangeUnitState>();
  state->m_delay = kWait;
  auto clip = std::make_unique<FLPlayAnimation>();
  clip->m_delay = kWait;
  clip->m_randomDelay = 300;
  auto hit = std::make_unique<FLDamageUnit>();
  hit->m_FLID = -10;
  hit->m_damage = 30;
  hit->m_delay = kWait;
  auto collapse = std::make_unique<FLCollapseBuilding>();
  collapse->m_tag = u"church";
  collapse->m_damage = 60;
  collapse->m_delay = kWait;
  // The hand-over acts at once: it is held back until the others have been loaded.
  dsp::CmdQueue& queue = *dsp::CmdQueue::getInstance();
  for (dsp::CmdBase* command :
       std::initializer_list<dsp::CmdBase*>{create.release(), death.release(), removal.release(), effect.release(),
                                            state.release(), clip.release(), hit.release(), collapse.release()})
    queue.PushLocked(command);
  // Moves the queued commands into the dispatcher. None is due yet, so all eight stay pending in
  // the order they were pushed.
  dispatcher->ProcessCommands();
  ASSERT_EQ(dispatcher->GetCommandCount(), 8u);
  // Pushed after that step, so it is saved while still in the queue and not as a pending command.
  queue.PushLocked(change.release());

  kv::kvMemStream stream;
  ASSERT_TRUE(test::SaveDispatcher(*dispatcher, stream));
  // Empties the queue so that the one command counted after the load can only have come from the
  // stream.
  queue.Clear();
  auto loaded = std::make_unique<dsp::CmdDispatcher>();
  loaded->AttachGraphics();
  ASSERT_TRUE(test::LoadDispatcher(stream, *loaded));
  // The old display, with its units and pending commands, goes here; from now on every check looks
  // at loaded objects.
  dispatcher = std::move(loaded);
  ASSERT_EQ(queue.GetCount(), 1u) << "the queued hand-over";
  std::vector<std::string> classes;
  for (const dsp::CmdBase* c = dispatcher->GetFirstPending(); c != nullptr; c = c->m_pNext)
    classes.push_back(typeid(*c).name());
  ASSERT_EQ(classes.size(), 8u);
  // The death was pushed second, so it is the one after the first pending command. Changing the
  // push order above breaks this step.
  const auto* held = static_cast<const FLDestroyBase*>(dispatcher->GetFirstPending()->m_pNext);
  ASSERT_EQ(typeid(*held), typeid(FLDestroyBase));
  ASSERT_NE(held->m_pCmd, nullptr);
  EXPECT_EQ(held->m_pCmd->m_zLogicalID, -11);
  EXPECT_EQ(held->m_MapEntityProtoID, 4);
  EXPECT_TRUE(held->m_bLeaveBody);

  // Twelve frames are 3000 ms, enough for the 1000 ms waits, the removal at 2000 ms and the death
  // that first passes through the queue.
  for (int frame = 0; frame < 12; ++frame) {
    Frames(1);
    dispatcher->ProcessCommands();
  }
  EXPECT_NE(dispatcher->GetUnitEntity(-12), nullptr) << "made after its wait";
  EXPECT_EQ(dispatcher->GetUnitEntity(-10), nullptr) << "removed after its effect and its hit";
  EXPECT_TRUE(dispatcher->HasNoPendingCommands());
  const auto* church = dynamic_cast<SceneItem*>(dispatcher->GetTaggedMapEntity(u"church")->m_pItemCtrl);
  ASSERT_NE(church, nullptr);
  // The loaded item began with no hits, so this one came from the collapse command after the load.
  ASSERT_EQ(church->hits.size(), 1u);
  EXPECT_EQ(church->hits[0].damage, 60.0f);
  EXPECT_NE(dispatcher->GetUnitEntity(8), nullptr) << "the hand-over's new unit";
  EXPECT_EQ(dispatcher->GetUnitEntity(-11), nullptr) << "its own death, handed to the queue, ran";
}

}  // namespace

namespace {

// The saved form of a death whose held command is a creation, not a death.
struct DeathHoldingACreation {
  // Writes the same members under the same names as a scene death, so the class of the held
  // command is the only thing wrong with it.
  void Serialize(kv::Archive& ar) {
    dsp::CmdBase base;
    ar.BaseClass<dsp::CmdBase>(base);
    int32_t id = -10, phase = 0, prototype = -1, next = 0, delay = 0, start = 0;
    bool leave = false;
    std::unique_ptr<dsp::CmdBase> held = std::make_unique<dsp::cmd::Create>();
    ar.Member("m_FLID", id)
        .Member("m_Phase", phase)
        .Member("MEProtoID(m_MapEntityProtoID)", prototype)
        .Member("m_bLeaveBody", leave)
        .Member("m_nextPhaseTime", next)
        .Member("m_delay", delay)
        .Member("m_startTime", start)
        .Member("m_pCmd", held);
  }
};

TEST(SceneUnitSaves, ADeathHoldingAnotherClassThanADeathFailsTheLoad) {
  DeathHoldingACreation saved;
  FLDestroyBase loaded;
  EXPECT_FALSE(test::RestoreInOnePass(test::SaveInOnePass(saved), loaded));
  // The held pointer stays null after the failed load, so a creation is never used as a death.
  EXPECT_EQ(loaded.m_pCmd, nullptr);
  // The counterpart: a real death saved and loaded the same way succeeds, which ties the failure
  // above to the held class and not to the save helpers.
  FLDestroyBase death;
  death.m_pCmd = std::make_unique<DestroyBase>();
  death.m_pCmd->m_zLogicalID = -10;
  FLDestroyBase back;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(death), back));
  ASSERT_NE(back.m_pCmd, nullptr);
  EXPECT_EQ(back.m_pCmd->m_zLogicalID, -10);
}

}  // namespace
