// Map entities going down on screen (thrown, felled, two damage stages, at once), the line-segment
// display, the push of a destroyed thing, and the commands that frame a battle and change marks,
// prototypes and owners on the unit entities.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/ChangeCombatant.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/DisplayRandom.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Commands/SelectionCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/QuietDisplaySound.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/dsp/Units/GraphicsStepFixture.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "dsp/Entities/DisplaySound.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// A decoration's item: notes effects, visibility, damage and clips.
class RuinItem : public dsp::ActorController {
 public:
  static constexpr const char* kTypeName = "class RuinItem";
  static void Register() { kv::PatternFactory<dsp::BaseController>::getInstance().Register<RuinItem>("RuinItem"); }
  // Folds the two arguments into one number so a test can compare a plain list: effect 5 with
  // parameter 1 is noted as 51, and with parameter 0 as 50. This reads back uniquely only while
  // the parameter is a single digit.
  void PlayEffect(int32_t effect, int32_t param, float) override { effects.push_back(effect * 10 + param); }
  void SetVisible(bool visible) override { shown.push_back(visible); }
  // Flattens the call to x, y, z, radius, force, damage, so index 4 of a hit is the force and
  // index 5 the damage. The point is read without a null check, so the caller must pass one.
  void SetDamage(const crvVec3* point, float radius, float force, float damage) override {
    hits.push_back({point->x, point->y, point->z, radius, force, damage});
  }
  // Hands out the address of the member, so the pointer is good only while the item lives. Tests
  // derive expected hit points from this position: its height of 2 plus one unit gives the 3 seen
  // in the two-stage test.
  const crvVec3* GetPosition() override { return &at; }
  int32_t GetAnimationCount() override { return clips; }
  void PlayAnimation(int32_t index, bool, float, float) override { played.push_back(index); }
  crvVec3 at{10.0f, 2.0f, 20.0f};
  std::vector<int32_t> effects;
  std::vector<bool> shown;
  std::vector<std::vector<float>> hits;
  int32_t clips = 0;
  std::vector<int32_t> played;
};

// Notes the physics and tree calls; the simulated item keeps moving while `moving`.
class RuinGraphics : public test::NullGraphics {
 public:
  // Compares the text and not the pointer, because the right side is a std::u16string. Only
  // "final" is found, as 5, matching the decoration's effect in kPreferences; any other name gives
  // -1.
  int32_t FindEffect(const char16_t* name, int32_t) override { return name == std::u16string(u"final") ? 5 : -1; }
  // Flat ground at height 2 everywhere, so heights derived from it can be stated exactly: a
  // segment half a unit above ground lies at 2.5.
  float GetHeight(float, float) override { return 2.0f; }
  void ApplyForce(dsp::BaseController*, const crvVec3* force) override { pushes.push_back(*force); }
  void RemoveFromSimulation(dsp::BaseController*) override { ++leftSimulation; }
  // Reports steady movement or complete rest, with nothing between. The thrown-entity test uses
  // this switch to choose between the 15 s and the 5 s ending.
  float GetIntegralDistanceDelta(dsp::BaseController*) override { return moving ? 1.0f : 0.0f; }
  void HitTrees(int32_t tree, const crvVec3* direction, bool burning) override {
    felled.push_back(tree);
    fellDirection = *direction;
    fellBurning = burning;
  }
  // Deletes the item after noting the flag, so a RuinItem pointer kept by a test must not be read
  // once the command has released it.
  void RemoveController(dsp::BaseController* controller, bool keep) override {
    released.push_back(keep);
    delete controller;
  }
  // Counted apart from RemoveController, so a test can tell a removal of the controller alone from
  // one that goes through the keep flag. The item is deleted here too.
  void RemoveControllerOnly(dsp::BaseController* controller) override {
    ++controllersOnly;
    delete controller;
  }
  bool LoadScene(const dsp::SceneDescription* scene) override {
    // Copies the path into a string of its own, so the note stays valid after the scene
    // description is gone.
    loaded.push_back(scene->m_szSceneFile);
    return true;
  }
  void CleanUpScene() override { ++cleanUps; }
  void RefreshPhysicsTerrain() override { ++terrainRefreshes; }
  std::vector<crvVec3> pushes;
  int leftSimulation = 0;
  bool moving = true;
  std::vector<int32_t> felled;
  crvVec3 fellDirection{0.0f, 0.0f, 0.0f};
  bool fellBurning = false;
  std::vector<bool> released;
  int controllersOnly = 0;
  std::vector<std::u16string> loaded;
  int cleanUps = 0;
  int terrainRefreshes = 0;
};

// The names here are looked up again by the tests: "Torch" for the weapon, "barn" for the item in
// AddBarn and "final" for the effect in FindEffect. Renaming one means changing both places. The
// burn chance of 1 takes chance out of the burning-tree check.
constexpr const char* kPreferences = R"(<root><preferences>
  <prototypes><weapons><weapon name="Torch"><burn_chance>1.0</burn_chance></weapon></weapons></prototypes>
  <map_entities><items><item name="barn"/></items></map_entities>
  <effects><decorations><decoration prototype="barn"><item path="final" type="5"/></decoration></decorations></effects>
</preferences></root>)";

class MapEntitySteps : public test::GraphicsStepTest<RuinGraphics> {
 protected:
  void SetUp() override {
    StartDisplay(kPreferences);
    RuinItem::Register();
    // The damage display settings outlive a single test, so each test of this fixture starts from
    // the defaults whatever an earlier one left in them.
    dsp::cmd::GetDamageDisplaySettings() = {};
  }
  RuinItem* AddBarn(int32_t id) { return AddDecoration<RuinItem>(id, u"barn"); }
  // The ground force (3, 4) has length 5, so the expected direction is (0.6, 0.8) in whole
  // decimals. The caller owns the command and must release it when handing it to the queue.
  std::unique_ptr<dsp::cmd::DestroyMapEntity> Destroy(int32_t id, int32_t properties) {
    auto command = std::make_unique<dsp::cmd::DestroyMapEntity>();
    command->m_zLogicalID = id;
    command->m_entityProperties = properties;
    command->m_ForceVector[0] = 3.0f;
    command->m_ForceVector[1] = 4.0f;
    command->m_Destructiveness = 1.0f;
    return command;
  }
  // Frames of a quarter second until done; the seconds it took, -1 past the limit.
  float Seconds(dsp::CmdBase& command, int limit = 400) {
    // Counts from 1 because a command that ends on its first frame has still used a quarter
    // second. The default limit of 400 frames allows 100 s, well past the 30 s wait that the
    // longest command here needs.
    for (int frame = 1; frame <= limit; ++frame)
      if (Frame(command)) return static_cast<float>(frame) * 0.25f;
    // A negative time cannot come near any expected duration, so a command that never ends fails
    // the comparison in the test instead of hanging it.
    return -1.0f;
  }
};

TEST_F(MapEntitySteps, BothPropertyBitsFellATreeBurningOrAWiredItemAndLeaveTheRecordAlone) {
  const int32_t weapon = logic::GetWeaponPrototype(u"Torch")->prototypeID;
  AddBarn(7);
  // Ties tree 3 to entity 7. The command is given the entity id 7, yet the graphics must be told
  // tree 3; the tie itself is gone after the fall.
  dispatcher->SetSpeedTreeEntity(3, 7);
  // 6 is 2 | 4, both property bits. Bit 4 alone throws an entity, as the next test shows, but with
  // a tree tied to the entity the command fells it instead.
  auto tree = Destroy(7, 6);
  tree->m_nWeaponPrototypeID = weapon;
  EXPECT_TRUE(Frame(*tree));
  EXPECT_EQ(graphics->felled, std::vector<int32_t>{3});
  // The force (3, 4) divided by its length 5 gives 0.6 and 0.8. The second ground component lands
  // in z, since y is the height.
  EXPECT_FLOAT_EQ(graphics->fellDirection.x, 0.6f);
  EXPECT_FLOAT_EQ(graphics->fellDirection.z, 0.8f);
  EXPECT_TRUE(graphics->fellBurning) << "burn_chance 1 always burns";
  EXPECT_TRUE(graphics->pushes.empty()) << "felled, not thrown";
  EXPECT_EQ(dispatcher->GetSpeedTreeEntity(7), 0);
  EXPECT_NE(dispatcher->GetMapEntity(7), nullptr) << "the tree's record is not this command's";

  // No tree: the item falls with its wires, the record goes without releasing the item, and the
  // command waits out the 30 s for a record that will not come.
  auto wired = Destroy(7, 2);
  EXPECT_FALSE(Frame(*wired));
  EXPECT_EQ(dispatcher->GetMapEntity(7), nullptr);
  EXPECT_EQ(graphics->controllersOnly, 1);
  EXPECT_TRUE(graphics->released.empty());
  // One frame has already been spent above, so 30 s less 0.25 s remain. The limit of 200 frames is
  // 50 s, enough to tell a late ending from a command that never ends.
  const float rest = Seconds(*wired, 200);
  EXPECT_NEAR(rest, 29.75f, 0.3f);
}

TEST_F(MapEntitySteps, AThrownEntityThatKeepsMovingLeavesTheSimulationAt15sAndOneAtRestAfter5s) {
  // Both runs share one graphics double, so its notes are cleared each time round. The barn is
  // added again because the first run removed its record.
  for (const bool moving : {true, false}) {
    SCOPED_TRACE(moving);
    graphics->moving = moving;
    graphics->pushes.clear();
    graphics->released.clear();
    graphics->leftSimulation = 0;
    AddBarn(9);
    auto thrown = Destroy(9, 4);
    EXPECT_FALSE(Frame(*thrown));
    ASSERT_EQ(graphics->pushes.size(), 1u);
    EXPECT_FLOAT_EQ(graphics->pushes[0].x, 3.0f);
    EXPECT_FLOAT_EQ(graphics->pushes[0].z, 4.0f);
    // The upward part is checked only as a range, unlike the exact ground parts. With F = (3, 4)
    // the length is 5, which puts the upper bound at 10.
    EXPECT_GE(graphics->pushes[0].y, 0.0f);
    EXPECT_LE(graphics->pushes[0].y, 10.0f);  // between 0 and about 2|F|
    const float took = Seconds(*thrown);
    // The tolerance of 0.3 s is a little more than one quarter-second frame, so a step that falls
    // just before or after the deadline still passes.
    EXPECT_NEAR(took, moving ? 15.0f : 5.0f, 0.3f);
    EXPECT_EQ(graphics->leftSimulation, 1);
    EXPECT_EQ(graphics->released, std::vector<bool>{true}) << "the geometry stays where it came to rest";
    EXPECT_EQ(dispatcher->GetMapEntity(9), nullptr);
  }
}

TEST_F(MapEntitySteps, AMissingRecordIsAwaitedFor30sAndTheWaitSurvivesASave) {
  // No entity 11 was added, so the command can only wait. Forty frames of 0.25 s use up 10 s of
  // its 30 before the save.
  auto late = Destroy(11, 0);
  for (int frame = 0; frame < 40; ++frame) ASSERT_FALSE(Frame(*late));  // 10 s
  kv::kvMemStream stream;
  late->m_Bucket = 0;
  // The queue takes over the released pointer. The update then moves the command from the queue
  // into the dispatcher, so the save covers a command that is already pending rather than one
  // still queued.
  dsp::CmdQueue::getInstance()->PushLocked(late.release());
  dispatcher->Update();
  ASSERT_TRUE(test::SaveDispatcher(*dispatcher, stream));
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::LoadDispatcher(stream, loaded));
  const auto* restored = dynamic_cast<const dsp::cmd::DestroyMapEntity*>(loaded.GetFirstPending());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->m_Phase, dsp::cmd::DestroyMapEntity::kPhaseDestroy);
  EXPECT_LE(restored->m_createCmdTime, 1) << "the creation time is kept, not taken anew";
  int frames = 0;
  // The loaded dispatcher is separate from the fixture's, so the timer is advanced by hand before
  // each update. About 20 s should remain; had loading taken a new creation time, the wait would
  // be near 30 s and fail the check below.
  while (!loaded.HasNoPendingCommands() && frames < 200) {
    crv::getEngineTimer()->update();
    loaded.Update();
    ++frames;
  }
  EXPECT_NEAR(static_cast<float>(frames) * 0.25f, 19.75f, 0.5f) << "30 s from the first creation";
}

TEST_F(MapEntitySteps, TwoStagesPlayTheFinalEffectHideAndDamageThenShowTheRuinAndRemoveIt) {
  RuinItem* barn = AddBarn(5);
  auto stages = Destroy(5, 0);
  EXPECT_FALSE(Frame(*stages));
  // Effect 5 is first played with parameter 1 and then with parameter 0, in that order. No damage
  // is noted yet, as the hit waits for the delay after the effect.
  EXPECT_EQ(barn->effects, (std::vector<int32_t>{51, 50}));
  EXPECT_TRUE(barn->hits.empty());
  // 200 ms later: hidden, damaged at 85 near the item, one unit up, with the full power.
  EXPECT_FALSE(Frame(*stages));
  // A frame lasts 250 ms and the delay is 200 ms, so the hit falls on the second frame.
  ASSERT_EQ(barn->hits.size(), 1u);
  EXPECT_EQ(barn->shown, std::vector<bool>{false});
  EXPECT_EQ(dispatcher->GetMapEntity(5)->m_fortFlags, 0x00200005);
  const std::vector<float>& first = barn->hits[0];
  // The hit point is scattered about the item's x of 10, so only a range can be checked. Its
  // height is exact: 2 for the item plus 1.
  EXPECT_GE(first[0], 7.0f);
  EXPECT_LE(first[0], 12.0f);
  EXPECT_FLOAT_EQ(first[1], 3.0f);
  EXPECT_FLOAT_EQ(first[4], 80.0f);
  EXPECT_FLOAT_EQ(first[5], 85.0f);
  // 11.5 s later shown again at 99.9, removed with its geometry kept 15 s after that.
  int frames = 0;
  // Stops at the frame that brings the second hit and asserts that the command is still running,
  // since the removal is yet to come. 11.5 s are 46 frames; the limit of 100 keeps a missing hit
  // from looping on.
  while (barn->hits.size() < 2 && frames < 100) {
    ASSERT_FALSE(Frame(*stages));
    ++frames;
  }
  EXPECT_NEAR(static_cast<float>(frames) * 0.25f, 11.5f, 0.3f);
  EXPECT_EQ(barn->shown, (std::vector<bool>{false, true}));
  // These reads of the barn must stay ahead of the next timing call, because the command's end
  // releases the item and the graphics double deletes it.
  EXPECT_FLOAT_EQ(barn->hits[1][5], 99.9f);
  EXPECT_NEAR(Seconds(*stages), 15.0f, 0.3f);
  EXPECT_EQ(graphics->released, std::vector<bool>{true});
  EXPECT_EQ(dispatcher->GetMapEntity(5), nullptr);
}

TEST_F(MapEntitySteps, DestroyedAtOnceTheRuinStandsWithoutItsControllerAndMissingEntitiesChangeNothing) {
  RuinItem* barn = AddBarn(4);
  barn->clips = 3;
  dsp::cmd::DestroyMapEntityInstantly instantly(4);
  // Run directly, without frames or the clock: a single call both does the work and reports the
  // command as finished.
  EXPECT_TRUE(instantly.Process(dispatcher.get()));
  EXPECT_EQ(dispatcher->GetMapEntity(4), nullptr);
  EXPECT_EQ(graphics->controllersOnly, 1);
  EXPECT_TRUE(graphics->released.empty());
  // No entity 40 exists. The command still ends at once, and the unchanged count shows that no
  // controller was touched; it does not wait for a record as DestroyMapEntity does.
  dsp::cmd::DestroyMapEntityInstantly missing(40);
  EXPECT_TRUE(missing.Process(dispatcher.get()));
  EXPECT_EQ(graphics->controllersOnly, 1);
}

TEST_F(MapEntitySteps, TwoSegmentDisplaysInOneFrameTheSecondReplacesTheFirstWhichEndsNext) {
  using dsp::cmd::ShowMapEntities;
  // The counter is static and keeps running from one test to the next, so expectations are stated
  // relative to its value here and not as absolute numbers.
  const uint32_t start = ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter;
  auto first = std::make_unique<ShowMapEntities>();
  first->m_listSegmentsInfo.push_back({0xFFFF0000u, {1.0f, 2.0f, 3.0f, 4.0f}});
  auto second = std::make_unique<ShowMapEntities>();
  second->m_listSegmentsInfo.push_back({0xFF00FF00u, {5.0f, 6.0f, 7.0f, 8.0f}});
  EXPECT_FALSE(first->Process(dispatcher.get()));
  EXPECT_FALSE(second->Process(dispatcher.get()));
  // Each display that draws raises the shared counter and keeps the new value. A display is
  // current while its own number equals the shared one: after both steps the shared value is start
  // + 2, so the first, with start + 1, is out of date.
  EXPECT_EQ(first->m_nLocalCommandCounter, start + 1);
  EXPECT_EQ(second->m_nLocalCommandCounter, start + 2);
  // The segments are used up by the first step. A later step therefore only compares counters and
  // does not draw the same lines again.
  EXPECT_TRUE(first->m_listSegmentsInfo.empty());
  EXPECT_TRUE(first->Process(dispatcher.get())) << "replaced: it ends";
  EXPECT_FALSE(second->Process(dispatcher.get())) << "current: it stays";
  // One that fell two behind clears and ends; an empty one ends at once without counting.
  auto third = std::make_unique<ShowMapEntities>();
  third->m_listSegmentsInfo.push_back({1u, {0.0f, 0.0f, 1.0f, 1.0f}});
  EXPECT_FALSE(third->Process(dispatcher.get()));
  auto fourth = std::make_unique<ShowMapEntities>();
  fourth->m_listSegmentsInfo.push_back({1u, {0.0f, 0.0f, 1.0f, 1.0f}});
  EXPECT_FALSE(fourth->Process(dispatcher.get()));
  // The third and fourth displays have taken start + 3 and start + 4, so the second, at start + 2,
  // is two behind. Being older by any amount must end it, not just by one.
  EXPECT_TRUE(second->Process(dispatcher.get()));
  ShowMapEntities empty;
  EXPECT_TRUE(empty.Process(dispatcher.get()));
  EXPECT_EQ(ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter, start + 4);
}

TEST_F(MapEntitySteps, SegmentsShowAsWireframesHalfAUnitAboveTheGroundUntilTheNextDisplayReplacesThem) {
  using dsp::cmd::ShowMapEntities;
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  auto first = std::make_unique<ShowMapEntities>();
  // Segment i runs from (i, 1) to (i + 1, 5) on the ground. The third, i = 2, therefore starts at
  // x = 2 and ends at z = 5, which the checks on frames[2] use.
  for (int i = 0; i < 3; ++i)
    first->m_listSegmentsInfo.push_back({0xFF102030u, {float(i), 1.0f, float(i) + 1.0f, 5.0f}});
  EXPECT_FALSE(first->Process(dispatcher.get()));
  // A reference to the live list, not a copy, so the later size checks follow what each display
  // adds or takes away.
  const auto& frames = dsp::CmdDispatcher::GetSegmentFrames();
  ASSERT_EQ(frames.size(), 3u);
  for (const crv::crvWireframe* frame : frames) {
    ASSERT_EQ(frame->points.size(), 2u);
    ASSERT_EQ(frame->lines.size(), 1u);
    // Ground height 2 from the graphics double plus half a unit.
    EXPECT_FLOAT_EQ(frame->points[0].position.y, 2.5f);
    EXPECT_EQ(frame->points[1].color, 0xFF102030u);
    EXPECT_EQ(frame->lines[0].color, 0xFF102030u);
  }
  EXPECT_FLOAT_EQ(frames[2]->points[0].position.x, 2.0f);
  EXPECT_FLOAT_EQ(frames[2]->points[1].position.z, 5.0f);
  auto second = std::make_unique<ShowMapEntities>();
  second->m_listSegmentsInfo.push_back({0xFFFFFFFFu, {0.0f, 0.0f, 1.0f, 1.0f}});
  EXPECT_FALSE(second->Process(dispatcher.get()));
  EXPECT_EQ(frames.size(), 1u) << "the first display's lines went";
  EXPECT_TRUE(first->Process(dispatcher.get())) << "the replaced display ends at its next step";
  // Destroying a display may clear the shared lines only if it is the current one. Without that
  // condition, an old command leaving the dispatcher would wipe out its successor's lines.
  first.reset();
  EXPECT_EQ(frames.size(), 1u) << "a replaced display leaves the current lines";
  second.reset();
  EXPECT_TRUE(frames.empty()) << "the current display takes its lines with it";

  // A display without segments takes the lines off and ends, counting nothing.
  auto third = std::make_unique<ShowMapEntities>();
  third->m_listSegmentsInfo.push_back({0xFF0000FFu, {0.0f, 0.0f, 2.0f, 2.0f}});
  EXPECT_FALSE(third->Process(dispatcher.get()));
  ASSERT_EQ(frames.size(), 1u);
  const uint32_t counter = ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter;
  // An empty display clears the lines but does not raise the counter. So the third still holds the
  // newest number and counts as current, although nothing of it is left on screen.
  ShowMapEntities empty;
  EXPECT_TRUE(empty.Process(dispatcher.get()));
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter, counter);
  EXPECT_EQ(empty.m_nLocalCommandCounter, ShowMapEntities::kNotDrawn);
  EXPECT_FALSE(third->Process(dispatcher.get())) << "still the current display";
  third.reset();
  test::ResetEngineFacade();
}

// A wireframe of a class of the test's own, known to the engine's factory.
class MarkedWireframe : public crv::crvWireframe {
 public:
  static constexpr const char* kTypeName = "class MarkedWireframe";
};

TEST_F(MapEntitySteps, EverySavedSegmentCarriesTheClassListAndCounterAndOnlyWireframesComeBack) {
  using dsp::cmd::ShowMapEntities;
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  ASSERT_TRUE(crv::RegisterEngineClasses());
  kv::PatternFactory<crv::Object>::getInstance().Register<MarkedWireframe>("MarkedWireframe");
  auto& frames = ShowMapEntities::s_listFrames;
  // The engine's wireframes are of a class its factory does not create: they come back as null
  // entries, which the next display skips.
  auto shown = std::make_unique<ShowMapEntities>();
  for (int i = 0; i < 3; ++i) shown->m_listSegmentsInfo.push_back({1u, {float(i), 0.0f, float(i), 1.0f}});
  EXPECT_FALSE(shown->Process(dispatcher.get()));
  ASSERT_EQ(frames.size(), 3u);
  const uint32_t counter = ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter;
  auto pending = std::make_unique<ShowMapEntities>();
  pending->m_listSegmentsInfo.push_back({0xFF00FF00u, {1.0f, 2.0f, 3.0f, 4.0f}});
  pending->m_listSegmentsInfo.push_back({0xFF0000FFu, {5.0f, 6.0f, 7.0f, 8.0f}});
  // Saved while three wireframes are shown and the command itself is still undrawn with two
  // segments, so the different counts tell the static list and the command's own list apart after
  // loading.
  const std::vector<uint8_t> bytes = test::SaveInOnePass(pending);
  // The shown display is the current one, so destroying it empties the shared list. Whatever
  // stands there after the restore must have come from the saved bytes.
  shown.reset();
  ASSERT_TRUE(frames.empty());
  ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter = 0;  // as in a program just started

  std::unique_ptr<ShowMapEntities> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(bytes, loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter, counter);
  EXPECT_EQ(frames, (std::vector<crv::crvWireframe*>{nullptr, nullptr, nullptr}));
  ASSERT_EQ(loaded->m_listSegmentsInfo.size(), 2u);
  EXPECT_EQ(loaded->m_listSegmentsInfo.back().dwColor, 0xFF0000FFu);
  EXPECT_EQ(loaded->m_listSegmentsInfo.back().logicSegment.y2, 8.0f);
  // The loaded display has not been drawn, so its first step must draw. It then replaces the three
  // null entries with its own two lines and takes the restored counter plus one.
  EXPECT_EQ(loaded->m_nLocalCommandCounter, ShowMapEntities::kNotDrawn);
  EXPECT_FALSE(loaded->Process(dispatcher.get()));
  EXPECT_EQ(frames.size(), 2u) << "the loaded display draws its own";
  EXPECT_EQ(loaded->m_nLocalCommandCounter, counter + 1);

  // Wireframes of a class the factory creates come back, each held once; loading again replaces
  // them (and lets the others go).
  std::vector<uint8_t> marked;
  {
    // The loaded display is current by now, so dropping it clears the list and leaves room for the
    // wireframes placed there by hand.
    loaded.reset();
    ASSERT_TRUE(frames.empty());
    for (int i = 0; i < 2; ++i) {
      frames.push_back(new MarkedWireframe());
      // The list holds a reference to each of its wireframes, so a hand-made entry has to be
      // retained as well before ClearFrames lets it go.
      frames.back()->retain();
    }
    auto carrier = std::make_unique<ShowMapEntities>();
    carrier->m_listSegmentsInfo.push_back({2u, {0.0f, 0.0f, 1.0f, 1.0f}});
    marked = test::SaveInOnePass(carrier);
  }
  std::unique_ptr<ShowMapEntities> again;
  ASSERT_TRUE(test::RestoreInOnePass(marked, again));
  // The two hand-made wireframes were still in the list when the bytes were loaded. A size of 2
  // and not 4 shows that loading replaces the entries instead of adding to them.
  ASSERT_EQ(frames.size(), 2u);
  for (crv::crvWireframe* frame : frames) {
    ASSERT_NE(dynamic_cast<MarkedWireframe*>(frame), nullptr);
    EXPECT_EQ(frame->getRefCount(), 1);
  }
  // The restored command was never drawn and so is not the current display. The list is emptied
  // explicitly here rather than left to its destruction.
  ShowMapEntities::ClearFrames();
  EXPECT_TRUE(frames.empty());
  again.reset();
  test::ResetEngineFacade();
}

TEST_F(MapEntitySteps, ADestructionSavedBeforeItsFirstStepKeepsItsCreationTimeAndBothBitsStillFell) {
  AddBarn(7);
  dispatcher->SetSpeedTreeEntity(3, 7);
  auto tree = Destroy(7, 6);
  // A recognisable value set by hand: if the first step or the loading took the time from the
  // clock, the check for 1234 would fail.
  tree->m_createCmdTime = 1234u;
  std::unique_ptr<dsp::cmd::DestroyMapEntity> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(tree), loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_createCmdTime, 1234u);
  // No step has run before the save, so the start time is still unset while the creation time
  // already has a value. The two must survive separately.
  EXPECT_EQ(loaded->m_InitialTime, dsp::cmd::DestroyMapEntity::kNever);
  EXPECT_EQ(loaded->m_entityProperties, 6);
  EXPECT_EQ(loaded->m_Phase, 0);
  EXPECT_EQ(loaded->m_zLogicalID, 7);
  EXPECT_EQ(loaded->m_ForceVector[1], 4.0f);
  EXPECT_TRUE(Frame(loaded));
  EXPECT_EQ(graphics->felled, std::vector<int32_t>{3}) << "felled, not thrown";
  EXPECT_TRUE(graphics->pushes.empty());
}

// Runs without the fixture, so it resets the shared damage settings itself at both ends.
TEST(ComputeForce, AHitOnTheSpotDrawsADirectionFromTheDisplaySourceAndTheWeakestPushIsATenth) {
  dsp::cmd::GetDamageDisplaySettings() = {};
  // Draws the two numbers that ComputeForce is going to draw, then seeds again with the same value
  // so that it gets exactly those. This makes a random direction predictable.
  dsp::SeedDisplayRandom(99);
  const int32_t r1 = dsp::DisplayRandom15();
  const int32_t r2 = dsp::DisplayRandom15();
  dsp::SeedDisplayRandom(99);
  app::SingletonRandom::Instance().Seed(3);
  // Reads the other generator's value beforehand. It must be the same after ComputeForce, since a
  // draw made for display there would shift the sequence for its other users.
  const uint32_t battleLike = app::SingletonRandom::Instance().Value();
  dsp::cmd::DestroyBase destroyed;
  // The target lies 0.005 from the epicentre (5, 5), too close to give a direction, so one is
  // drawn at random. The power of 0.02 is raised to the minimum of 0.1.
  destroyed.ComputeForce(5.0f, 5.0f, 5.005f, 5.0f, 0.02f);
  // The first number drawn goes to y and the second to x; exchanging the draws would exchange the
  // components. A 15-bit number over 32768 lies in [0, 1), so each component lies above -0.5 and
  // at most at 0.5.
  const float y = 0.5f - static_cast<float>(r1) / 32768.0f;
  const float x = 0.5f - static_cast<float>(r2) / 32768.0f;
  const float length = std::sqrt(x * x + y * y);
  EXPECT_NEAR(destroyed.m_ForceVector[0], x / length * 0.1f, 1e-6f);
  EXPECT_NEAR(destroyed.m_ForceVector[1], y / length * 0.1f, 1e-6f);
  EXPECT_EQ(destroyed.m_Epicentre[0], 5.0f);
  EXPECT_EQ(app::SingletonRandom::Instance().Value(), battleLike) << "no other generator moves";

  // Away from the spot: the direction from the epicentre, scaled by the multiplier.
  dsp::cmd::GetDamageDisplaySettings().force_multiplier = 2.0f;
  // From (0, 0) to (3, 4) the distance is 5 and the direction (0.6, 0.8). Times the power 5 and
  // the multiplier 2 this gives (6, 8).
  destroyed.ComputeForce(0.0f, 0.0f, 3.0f, 4.0f, 5.0f);
  EXPECT_FLOAT_EQ(destroyed.m_ForceVector[0], 6.0f);
  EXPECT_FLOAT_EQ(destroyed.m_ForceVector[1], 8.0f);
  dsp::cmd::GetDamageDisplaySettings() = {};
}

// ---- The scene and the unit entities ----

// A sound system that notes the scene's end in order.
class EndingSound : public kv::SubsystemImpl<EndingSound>, public test::QuietDisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  void StopCategoryEvents(const char16_t* category) override { calls.push_back(u"stop " + std::u16string(category)); }
  void StopAmbientSource() override { calls.push_back(u"ambient off"); }
  void DeleteAllSources() override { calls.push_back(u"sources gone"); }
  // One list for the three kinds of call, so a test can compare their order and not just whether
  // they happened.
  std::vector<std::u16string> calls;
};

class SceneSteps : public MapEntitySteps {
 protected:
  // The company is set before the entity passes to the dispatcher, which owns it from then on. The
  // returned pointer is for setting up and checking, and is good only while the dispatcher keeps
  // the entity.
  dsp::UnitEntity* AddUnit(int32_t id, int32_t company) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    return dispatcher->AddUnitEntity(std::move(entity), id);
  }
};

TEST_F(SceneSteps, TheLandscapeRunLoadsAndReadsTheSettingsAndPostInitialisationDoesNeither) {
  test::LogCapture status(kv::kLogChannelStatus);
  dsp::cmd::SceneInit scene;
  scene.m_sLandscapePath = u"data/scenes/field.lua";
  scene.m_wWidth = 64;
  scene.m_wHeight = 48;
  scene.m_bNightScene = true;
  kv::kvEnvironmentVariables* store = kv::kvEnvironmentVariables::getInstance();
  EXPECT_TRUE(scene.Process(dispatcher.get()));
  // Held by reference, so the later checks through s see what each further command does to the
  // shared settings.
  const dsp::cmd::DamageDisplaySettings& s = dsp::cmd::GetDamageDisplaySettings();
  EXPECT_EQ(s.damage_range_power_begin, 20.0f);
  EXPECT_EQ(s.damage_range_power_end, 80.0f);
  EXPECT_EQ(s.event_delay_after_effect_for_unit, 400);
  EXPECT_EQ(s.event_delay_after_effect_for_map_entity, 200);
  EXPECT_EQ(s.force_multiplier, 1.0f);
  EXPECT_EQ(graphics->loaded, std::vector<std::u16string>{u"data/scenes/field.lua"});
  EXPECT_TRUE(dsp::cmd::IsNightScene());
  EXPECT_EQ(graphics->terrainRefreshes, 0);

  // Changed between the runs: the post-initialisation must leave the old multiplier of 1 in place,
  // while running the landscape command again below must pick up 2.5.
  store->Set(u"force_multiplier", u"2.5");
  dsp::cmd::SceneInit post(true);
  EXPECT_TRUE(post.Process(dispatcher.get()));
  EXPECT_EQ(graphics->loaded.size(), 1u);
  EXPECT_EQ(graphics->terrainRefreshes, 1) << "the physics terrain, through the back end";
  EXPECT_EQ(s.force_multiplier, 1.0f) << "post-initialisation reads nothing";
  EXPECT_TRUE(dsp::cmd::IsNightScene());
  // Checked before the landscape command runs a second time, so exactly one line from each kind of
  // run is expected.
  EXPECT_EQ(status.Lines(), (std::vector<std::u16string>{u"Landscape...", u"Almost done"}));
  EXPECT_TRUE(scene.Process(dispatcher.get()));
  EXPECT_EQ(s.force_multiplier, 2.5f);
  // The variable store, the night flag and the damage settings all outlast the test, so each is
  // put back for those that follow.
  store->Set(u"force_multiplier", u"1");
  dsp::cmd::SetNightScene(false);
  dsp::cmd::GetDamageDisplaySettings() = {};
}

TEST_F(SceneSteps, ACompanyInBothSelectionListsEndsSelectedAndSceneUnitsAreLeftAlone) {
  dsp::UnitEntity* a = AddUnit(1, 10);
  dsp::UnitEntity* b = AddUnit(2, 20);
  dsp::UnitEntity* scene = AddUnit(-5, 10);
  // The second company starts with both bits set; otherwise finding them clear at the end would
  // prove nothing about the unselecting.
  b->ApplyStateFlags(1 | 4, 0);
  dsp::cmd::ToggleSelection toggle;
  toggle.m_CompaniesToSelect = {10};
  // Company 10 is in both lists. It ends selected only if the unselecting is applied first and the
  // selecting after it; the opposite order would leave its bits at 0.
  toggle.m_CompaniesToUnselect = {10, 20};
  toggle.m_Attachments = 1 | 4;
  EXPECT_TRUE(toggle.Process(dispatcher.get()));
  EXPECT_EQ(a->m_Attachments & 5, 5);
  EXPECT_EQ(b->m_Attachments & 5, 0);
  // This unit belongs to the selected company 10 but has a negative id, and that alone keeps it
  // out of the selection.
  EXPECT_EQ(scene->m_Attachments & 5, 0);
  dsp::cmd::ToggleSelection nothing;
  EXPECT_TRUE(nothing.Process(dispatcher.get()));
  EXPECT_EQ(a->m_Attachments & 5, 5);
}

TEST_F(SceneSteps, PrototypeAndOwnerChangesReachTheEntitiesThatExist) {
  dsp::UnitEntity* a = AddUnit(1, 10);
  dsp::UnitEntity* scene = AddUnit(-3, 10);
  dsp::cmd::AssignCompanyPrototype company;
  company.m_unitID = 1;
  company.m_PrototypeID = 6;
  EXPECT_TRUE(company.Process(dispatcher.get()));
  EXPECT_EQ(a->m_companyPrototypeID, 6);
  dsp::cmd::AssignPrototype none;
  // There is no unit 99. The command still reports that it is finished, so it does not stay
  // pending for a unit that may never appear.
  none.m_unitID = 99;
  none.m_prototypeID = 2;
  EXPECT_TRUE(none.Process(dispatcher.get()));
  dsp::cmd::ChangeCombatant owner;
  // An ordinary unit, a scene unit with a negative id and an id that does not exist. The missing
  // one must not stop the others, and unlike the selection, a change of owner does reach scene
  // units.
  owner.m_unitsID = {1, -3, 77};
  owner.m_newCombatant = 4;
  EXPECT_TRUE(owner.Process(dispatcher.get()));
  EXPECT_EQ(a->m_combatantID, 4);
  EXPECT_EQ(scene->m_combatantID, 4);
}

TEST_F(SceneSteps, CleanupEmptiesEveryTableAtOnceTheSceneInTheNextPassAndASecondBattleStartsClean) {
  AddUnit(1, 10);
  AddBarn(5);
  dsp::cmd::SceneCleanup cleanup;
  EXPECT_TRUE(cleanup.Process(dispatcher.get()));
  EXPECT_EQ(dispatcher->GetUnitEntity(1), nullptr);
  EXPECT_EQ(dispatcher->GetMapEntity(5), nullptr);
  EXPECT_EQ(graphics->cleanUps, 0) << "the scene goes one pass later";
  // The first step empties the tables and queues one follow-up command; that command takes the
  // scene down when the dispatcher next runs.
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 1u);
  dispatcher->Update();
  EXPECT_EQ(graphics->cleanUps, 1);
  EXPECT_TRUE(dispatcher->IsEmpty());

  // Through the queue: the same frame's second pass takes the scene down.
  AddUnit(2, 11);
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::SceneCleanup());
  // One update is enough here: its first pass runs the cleanup and its second the follow-up that
  // the cleanup has queued.
  dispatcher->Update();
  EXPECT_EQ(graphics->cleanUps, 2);
  EXPECT_TRUE(dispatcher->IsEmpty());
  // The next battle's entities and commands run as usual.
  AddBarn(6);
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::DestroyMapEntityInstantly(6));
  dispatcher->Update();
  EXPECT_EQ(dispatcher->GetMapEntity(6), nullptr);
  // The single count belongs to barn 6. Barn 5 went with the cleanup, which does not go through
  // RemoveControllerOnly.
  EXPECT_EQ(graphics->controllersOnly, 1);
}

TEST_F(SceneSteps, TheNextPassStopsTheEffectsAndAmbienceDeletesTheSourcesAndClearsToBlack) {
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  // Any colour other than black, so that the change to black can be seen and its moment told.
  crvMain::pRenderer->setClearColor(0xFF336699u);
  auto* sound = new EndingSound();
  kv::SubsystemRegistry::RegisterSubsystem(sound);
  sound->SetState(kv::Subsystem::State::Active);
  AddUnit(1, 10);
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::SceneCleanup());
  // Uses single passes instead of Update, which would run both at once and hide what happens
  // between them. After the first pass the sound and the clear colour must still be untouched.
  dispatcher->ProcessCommands();
  EXPECT_TRUE(sound->calls.empty());
  EXPECT_EQ(crvMain::pRenderer->clearColor(), 0xFF336699u);
  dispatcher->ProcessCommands();
  EXPECT_EQ(sound->calls, (std::vector<std::u16string>{u"stop effects", u"ambient off", u"sources gone"}));
  EXPECT_EQ(graphics->cleanUps, 1);
  EXPECT_EQ(crvMain::pRenderer->clearColor(), 0xFF000000u);
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
  test::ResetEngineFacade();
}

TEST_F(SceneSteps, QueuedSceneMapEntityAndUnitCommandsAreSavedLoadedAndRunOn) {
  AddBarn(4);
  auto* toggle = new dsp::cmd::ToggleSelection();
  toggle->m_CompaniesToSelect = {10, 12};
  toggle->m_CompaniesToUnselect = {11};
  toggle->m_Attachments = 2;
  auto* owner = new dsp::cmd::ChangeCombatant();
  owner->m_unitsID = {1, -3};
  owner->m_newCombatant = 5;
  auto* scene = new dsp::cmd::SceneInit();
  scene->m_sLandscapePath = u"data/scenes/night.lua";
  scene->m_wWidth = 32;
  scene->m_wHeight = 16;
  scene->m_bNightScene = true;
  auto* segments = new dsp::cmd::ShowMapEntities();
  segments->m_listSegmentsInfo.push_back({0xFF0000FFu, {1.0f, 2.0f, 3.0f, 4.0f}});
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  // The queue takes ownership of these commands. They are pushed without any update, so the six
  // are saved as still waiting, none of them having run.
  for (dsp::CmdBase* command : std::vector<dsp::CmdBase*>{toggle, owner, scene, new dsp::cmd::Test(), segments,
                                                          new dsp::cmd::DestroyMapEntityInstantly(4)})
    queue->PushLocked(command);
  kv::kvMemStream stream;
  ASSERT_TRUE(test::SaveDispatcher(*dispatcher, stream));
  // The queue is shared by both dispatchers. It is emptied so that the count of six further down
  // can only come from the loaded data, and the old entities are dropped for the same reason.
  queue->Clear();
  dispatcher->DestroyEntities();

  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::LoadDispatcher(stream, loaded));
  loaded.AttachGraphics();
  ASSERT_EQ(queue->GetCount(), 6u);
  ASSERT_NE(loaded.GetMapEntity(4), nullptr);
  // The units are added after loading but before the update, so the restored commands find them:
  // company 12 is in the selection list, and ids 1 and -3 are the ones that change owner.
  auto unit = std::make_unique<dsp::UnitEntity>();
  unit->m_companyID = 12;
  dsp::UnitEntity* one = loaded.AddUnitEntity(std::move(unit), 1);
  auto sceneUnit = std::make_unique<dsp::UnitEntity>();
  dsp::UnitEntity* three = loaded.AddUnitEntity(std::move(sceneUnit), -3);
  loaded.Update();
  EXPECT_EQ(one->m_Attachments & 2, 2);
  EXPECT_EQ(one->m_combatantID, 5);
  EXPECT_EQ(three->m_combatantID, 5);
  EXPECT_EQ(graphics->loaded, std::vector<std::u16string>{u"data/scenes/night.lua"});
  EXPECT_TRUE(dsp::cmd::IsNightScene());
  EXPECT_EQ(loaded.GetMapEntity(4), nullptr) << "the instant destruction kept its entity id";
  // Five of the six commands end within this update. The segment display remains because nothing
  // newer has replaced it.
  EXPECT_EQ(loaded.GetCommandCount(), 1u) << "the segment display stays while it is the current one";
  dsp::cmd::SetNightScene(false);
  dsp::cmd::GetDamageDisplaySettings() = {};
}

}  // namespace
