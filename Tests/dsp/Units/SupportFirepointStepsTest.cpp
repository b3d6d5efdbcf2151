// A called-in strike's marker over its target point (the smoke queued, the record counted down by
// the frame time, removed with its command, found again after loading, added from the logic
// thread while frames run), and a firepoint's place and shot on a back end that records the
// world effects.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "dsp/Commands/FirepointItemController.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/RecordingDisplaySound.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/dsp/Units/GraphicsStepFixture.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Terrain 3 high everywhere; world effects noted with their place and rows.
class FirepointGraphics : public test::NullGraphics {
 public:
  // The fixed height lets expected places be worked out by hand: a firepoint 1.5 above the terrain
  // stands at 4.5, and a shot at a bare ground point aims at height 3.
  float GetHeight(float, float) override { return 3.0f; }
  void PlayGlobalEffect(int32_t effect, const crvVec3* at, const crvMat34* rows) override {
    // The place and rows are copied, so an entry can still be read after the vectors the caller
    // passed are gone.
    played.push_back({effect, *at, *rows});
  }
  struct Played {
    int32_t effect;
    crvVec3 at;
    crvMat34 rows;
  };
  std::vector<Played> played;
};

// The tests find these prototypes by name: the smoke marker through GetWeaponPrototype, the window
// through UnitIndex. Renaming one here means changing its lookups too.
constexpr const char* kPreferences = R"(<root><preferences><prototypes>
  <weapons><weapon name="SMOKE_MARKER_ARTILLERY"/><weapon name="Rifle"/></weapons>
  <units><unit name="Window"><states><state name="Fire"/></states></unit></units>
</prototypes></preferences></root>)";

// Steps support markers by hand against a dispatcher of its own, held in the subsystem registry
// for the length of one test. Commands that a marker queues stay in the shared queue until
// TakeQueued collects them.
class SupportMarkers : public test::GraphicsStepTest<FirepointGraphics> {
 protected:
  void SetUp() override {
    StartDisplay(kPreferences);
    // The marker's constructor finds the registered dispatcher, as on the logic thread.
    registered = new dsp::CmdDispatcher();
    // Registration has to come before the first SupportMarker is built, because its constructor
    // adds the record to the dispatcher it finds in the registry.
    kv::SubsystemRegistry::RegisterSubsystem(registered);
  }
  void TearDown() override {
    // The queue is a singleton that outlives the test, so smoke commands left in it would turn up
    // in the next test's TakeQueued.
    dsp::CmdQueue::getInstance()->Clear();
    kv::SubsystemRegistry::ShutdownSubsystem(registered);
    test::GraphicsStepTest<FirepointGraphics>::TearDown();
  }
  bool Step(dsp::CmdBase& command) {
    // The timer moves on first, so that the command counts this frame's time, a quarter second in
    // these tests. True means the command has finished.
    crv::getEngineTimer()->update();
    return command.Process(registered);
  }
  dsp::SupportMarkersEntity& Markers() { return *registered->GetSupportMarkersEntity(); }
  // The queued commands, taken out of the queue.
  std::vector<std::unique_ptr<dsp::CmdBase>> TakeQueued() {
    uint32_t count = 0;
    std::vector<std::unique_ptr<dsp::CmdBase>> taken;
    // The loop header has no step of its own: the next link is read before the command passes to
    // its unique_ptr, and the walk goes on from that saved link.
    for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
      dsp::CmdBase* next = command->m_pNext;
      // A command taken out must not keep pointing at its old neighbour, which has a separate
      // owner from here on and may be deleted first.
      command->m_pNext = nullptr;
      taken.emplace_back(command);
      command = next;
    }
    return taken;
  }

  dsp::CmdDispatcher* registered = nullptr;
};

// At a quarter second a frame, 3.0 falls to 2.75 after the first step and to exactly 0 after the
// twelfth. The marker ends only below 0, so the thirteenth step, at -0.25, is the one that returns
// true.
TEST_F(SupportMarkers, AMarkerShowsItsSmokeAndCountsItsSecondsDownToBelow0) {
  auto marker = std::make_unique<dsp::cmd::SupportMarker>(100.0f, 200.0f, 1, 3.0f, 6);
  // Building the marker queues the smoke and not the marker itself, hence exactly one command
  // here; the test keeps and steps the marker directly.
  const auto queued = TakeQueued();
  ASSERT_EQ(queued.size(), 1u);
  const auto* smoke = dynamic_cast<const dsp::cmd::WeaponExplosion*>(queued[0].get());
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->m_zWeaponPrototype, static_cast<int32_t>(logic::GetWeaponPrototype(u"SMOKE_MARKER_ARTILLERY")->prototypeID));
  EXPECT_EQ(smoke->m_Epicentre[0], 100.0f);
  EXPECT_EQ(smoke->m_Epicentre[1], 200.0f);
  EXPECT_EQ(smoke->m_DelayTime, 0);
  EXPECT_EQ(smoke->m_HitMode, 0);
  ASSERT_EQ(marker->markerEntityId, 0) << "the record is there before the first frame";
  const auto record = Markers().GetMarker(0);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->time, 3.0f);
  EXPECT_EQ(record->combatantId, 1);
  EXPECT_EQ(record->companyPrototypeId, 6);
  EXPECT_EQ(record->center, (common::PointT<float>{100.0f, 200.0f}));
  std::vector<int> shown;
  int frames = 0;
  while (!Step(*marker)) {
    ++frames;
    // The time is rounded to whole seconds: 2.75 gives the 3 expected at the front, and 0 the last
    // value. The finishing step is not recorded, since its record is already removed.
    shown.push_back(static_cast<int>(std::lround(Markers().GetMarker(0)->time)));
  }
  EXPECT_EQ(frames, 12) << "0 is not below 0";
  EXPECT_EQ(shown.front(), 3);
  EXPECT_EQ(shown.back(), 0);
  EXPECT_TRUE(Markers().IsEmpty());
  EXPECT_EQ(marker->markerEntityId, -1);
}

TEST_F(SupportMarkers, AMarkerOfNoDelayStaysWhileNoTimePassesAndGoesWithItsCommand) {
  auto marker = std::make_unique<dsp::cmd::SupportMarker>(1.0f, 2.0f, 0, 0.0f, -1);
  // With the timer paused a frame lasts 0 s, so a delay of 0 stays at 0, which is not below 0. The
  // first running frame takes it to -0.25 and ends it.
  corvidEngSetTimerPaused(true);
  EXPECT_FALSE(Step(*marker));
  EXPECT_FALSE(Markers().IsEmpty());
  corvidEngSetTimerPaused(false);
  EXPECT_TRUE(Step(*marker));
  EXPECT_TRUE(Markers().IsEmpty());

  auto early = std::make_unique<dsp::cmd::SupportMarker>(1.0f, 2.0f, 0, 5.0f, -1);
  EXPECT_FALSE(Step(*early));
  early.reset();
  EXPECT_TRUE(Markers().IsEmpty()) << "deleting the command removes its record";
}

TEST_F(SupportMarkers, ALoadedMarkerCountsItsSavedRecordOn) {
  auto marker = std::make_unique<dsp::cmd::SupportMarker>(5.0f, 6.0f, 2, 1.0f, -1);
  // The second marker takes record 1 and is never stepped; it shows at the end that finishing the
  // first removes record 0 alone.
  auto other = std::make_unique<dsp::cmd::SupportMarker>(7.0f, 8.0f, 2, 9.0f, -1);
  EXPECT_FALSE(Step(*marker));
  std::unique_ptr<dsp::cmd::SupportMarker> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(marker), loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->markerEntityId, 0);
  // The delay comes back as the full 1.0 given at the start, although a step has already run: the
  // time left, 0.75, is held in the record and not in the command.
  EXPECT_EQ(loaded->delay, 1.0f);
  EXPECT_EQ(loaded->combatantId, 2);
  EXPECT_EQ(loaded->center[0], 5.0f);
  EXPECT_EQ(loaded->supportPrototypeID, -1) << "not saved";
  // Deleting a command removes the record it names, so without the -1 the reset below would take
  // away the record that the loaded command is still counting.
  marker->markerEntityId = -1;  // the loaded command takes the record over
  marker.reset();
  // The count starts at 1 because the step that ends the loop does not reach the increment: three
  // steps return false and the fourth finishes.
  int frames = 1;
  while (!Step(*loaded)) ++frames;
  EXPECT_EQ(frames, 4) << "0.75 left, then 0.5, 0.25, 0 and below";
  EXPECT_EQ(Markers().GetMarkerIds(), std::vector<int32_t>{1}) << "the other marker is untouched";
}

TEST_F(SupportMarkers, MarkersAddedFromTheLogicThreadWhileFramesRunAllEnd) {
  constexpr int kMarkers = 200;
  std::atomic<bool> done{false};
  std::thread logic([&] {
    // Each constructor call adds a record and queues the smoke on this thread while the main
    // thread is reading, counting and removing other records.
    for (int i = 0; i < kMarkers; ++i)
      dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::SupportMarker(float(i), 0.0f, 0, 0.5f, -1));
    done = true;
  });
  std::vector<std::unique_ptr<dsp::CmdBase>> running;
  int ended = 0;
  // The flag is read first on purpose. Once it is true no more pushes can come, so an empty list
  // and then an empty queue really mean the end; with the queue tested first, a marker pushed
  // between the two checks could be missed.
  while (!done || !running.empty() || dsp::CmdQueue::getInstance()->GetCount() != 0) {
    for (auto& command : TakeQueued()) {
      // The smoke commands are not moved out, so they are deleted together with the temporary
      // vector when this loop ends.
      if (dynamic_cast<dsp::cmd::SupportMarker*>(command.get()) != nullptr) running.push_back(std::move(command));
    }
    crv::getEngineTimer()->update();
    // The floating markers read every record each frame.
    for (const int32_t id : Markers().GetMarkerIds()) (void)Markers().GetMarker(id);
    for (auto it = running.begin(); it != running.end();) {
      if ((*it)->Process(registered)) {
        // Erasing deletes the finished command and returns the iterator to the one after it, so
        // the iterator advances only in the other branch.
        it = running.erase(it);
        ++ended;
      } else {
        ++it;
      }
    }
  }
  logic.join();
  EXPECT_EQ(ended, kMarkers);
  EXPECT_TRUE(Markers().IsEmpty());
  // Ids run on from 0 and are not reused: 200 markers leave the next id at 200, even though all
  // their records are gone.
  EXPECT_EQ(Markers().GetNextId(), kMarkers);
}

using Firepoints = test::GraphicsStepTest<FirepointGraphics>;

TEST_F(Firepoints, AFirepointStandsItsHeightAboveTheTerrainAndAnswersEveryPlaceQueryFromThere) {
  StartDisplay(kPreferences);
  dsp::cmd::CreateFortFirepoint create;
  create.m_nLogicID = 30;
  create.m_zPrototypeID = UnitIndex(u"Window");
  create.m_zLogicalCompanyID = 3;
  create.m_Position[0] = 10.0f;
  create.m_Position[1] = 20.0f;
  create.m_DeltaH = 1.5f;
  EXPECT_TRUE(Frame(create));
  auto* item = dynamic_cast<dsp::UnitController*>(dispatcher->GetUnitEntity(30)->GetItemController());
  ASSERT_NE(dynamic_cast<FirepointItemController*>(item), nullptr);
  // The command's two coordinates become x and z, and the height goes between them: terrain 3 plus
  // m_DeltaH 1.5 gives 4.5.
  const crvVec3 place{10.0f, 4.5f, 20.0f};
  EXPECT_EQ(*item->GetPosition(), place);
  EXPECT_EQ(item->GetTransform()->translation, place);
  EXPECT_EQ(item->GetItemTransform()->translation, place);
  crvVec3 muzzle;
  EXPECT_EQ(*item->GetFirePointPosition(&muzzle, 3), place);
  crvMat34 node;
  // Fire point 3 and node 9 are asked for just to show that the index makes no difference: the
  // answer is the firepoint's own place, and the node's y row stays upright.
  item->GetNodeWorldTransformation(&node, 9, 2);
  EXPECT_EQ(node.translation, place);
  EXPECT_EQ(node.y, (crvVec3{0.0f, 1.0f, 0.0f}));
}

// A firepoint's sound source is made with its controller under its unit prototype's name and
// company, as every unit's: made before its ids, it asked the sound system for the dummy
// prototype ("DummyUnitPrototype") and joined no company.
TEST_F(Firepoints, AFirepointsSoundSourceIsItsUnitPrototypesInItsCompany) {
  StartDisplay(kPreferences);
  auto* sound = new test::RecordingDisplaySound();
  kv::SubsystemRegistry::RegisterSubsystem(sound);
  sound->SetState(kv::Subsystem::State::Active);
  dsp::cmd::CreateFortFirepoint create;
  create.m_nLogicID = 30;
  create.m_zPrototypeID = UnitIndex(u"Window");
  create.m_zLogicalCompanyID = 3;
  EXPECT_TRUE(Frame(create));
  // An assertion and not an expectation, because front() on an empty vector is undefined.
  ASSERT_FALSE(sound->calls.empty());
  EXPECT_EQ(sound->calls.front(), "source 3  Window");
  // The registry outlives the test, so the recorder is taken out again before another test can
  // find it there.
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
}

TEST_F(Firepoints, AShotPlaysTheMuzzleEffectAtTheFirepointFacingTheTarget) {
  StartDisplay(kPreferences);
  dsp::UnitEntity* window = dispatcher->AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 30);
  window->m_companyID = 3;
  window->SetItemController(new FirepointItemController(crvVec3{10.0f, 4.5f, 20.0f}));
  // Unit 31 stands straight above unit 30, 10 higher with the same x and z, so the direction to it
  // has no horizontal part.
  dsp::UnitEntity* above = dispatcher->AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 31);
  above->SetItemController(new FirepointItemController(crvVec3{10.0f, 14.5f, 20.0f}));
  // A target of -1 names no unit, and the shot then goes to the ground point in shot; with a unit
  // as target the direction comes from that unit's place.
  struct Case {
    int32_t target;
    float shot[2];
    crvVec3 side;
    crvVec3 forward;
  };
  const Case cases[] = {
      {-1, {13.0f, 24.0f}, {-0.8f, 0.0f, 0.6f}, {0.6f, -1.5f / 5.2201533f, 0.8f}},  // the ground 3 high
      {31, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},                   // straight up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Both cases share one back end, so the first shot's effect has to go before the single effect
    // of the second is counted.
    graphics->played.clear();
    dsp::cmd::FireFirepoint fire;
    fire.m_zUnitID = 30;
    fire.m_zTargetUnitID = c.target;
    fire.m_shotPoint[0] = c.shot[0];
    fire.m_shotPoint[1] = c.shot[1];
    fire.m_bDrawTracer = false;
    // The limit of 100 frames keeps a shot that does not finish from hanging the run.
    int frames = 1;
    while (!Frame(fire) && frames < 100) ++frames;
    ASSERT_EQ(graphics->played.size(), 1u);
    const FirepointGraphics::Played& played = graphics->played[0];
    EXPECT_EQ(played.at, (crvVec3{10.0f, 4.5f, 20.0f}));
    EXPECT_EQ(played.rows.z, (crvVec3{0.0f, 1.0f, 0.0f})) << "the world's up";
    // The vertical shot gives exact zeros and ones and is compared exactly. The slanted one goes
    // through square roots, so it gets a tolerance.
    if (c.target == 31) {
      EXPECT_EQ(played.rows.x, c.side) << "no side across a vertical shot";
      EXPECT_EQ(played.rows.y, c.forward);
    } else {
      // The side is forward cross up, level with the ground: the horizontal offset (3, 4) gives
      // (-4, 0, 3), which divided by its length 5 is (-0.8, 0, 0.6). For a vertical shot the same
      // product is zero.
      EXPECT_NEAR(played.rows.x.x, c.side.x, 1e-6f);
      EXPECT_NEAR(played.rows.x.z, c.side.z, 1e-6f);
      // From (10, 4.5, 20) to the ground at (13, 3, 24) the offset is (3, -1.5, 4), and its length
      // is the root of 27.25, about 5.2201533.
      EXPECT_NEAR(played.rows.y.x, 3.0f / 5.2201533f, 1e-6f);
      EXPECT_NEAR(played.rows.y.y, -1.5f / 5.2201533f, 1e-6f);
      EXPECT_NEAR(played.rows.y.z, 4.0f / 5.2201533f, 1e-6f);
    }
  }
}

TEST(FireFirepoint, IsSavedAsItsFireBase) {
  auto fire = std::make_unique<dsp::cmd::FireFirepoint>();
  fire->m_zUnitID = 30;
  // The two ids differ, so that swapping them between saving and loading would show.
  fire->m_zTargetUnitID = 31;
  fire->m_shotPoint[0] = 4.0f;
  std::unique_ptr<dsp::cmd::FireFirepoint> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(fire), loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_zUnitID, 30);
  EXPECT_EQ(loaded->m_zTargetUnitID, 31);
  EXPECT_EQ(loaded->m_shotPoint[0], 4.0f);
}

}  // namespace
