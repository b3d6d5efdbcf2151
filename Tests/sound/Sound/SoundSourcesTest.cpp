// The game's sources on the sound layer's loopback driver: the 2D source's events without 3D
// placement, the ambient source's terrain choice under the listener, the spot source's presence
// protocol and the class names the sound data gives them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundUnitSources.h"
#include "sound/Sound/SoundSupervisor3D.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"

namespace soundtest {
namespace {

// The ground and the battle map under the listener, as the test lays them out: by the
// listener's x, whole metres.
class TestAmbient : public SoundSource2DAmbient {
 public:
  // Notes the event name before handing the record on, so a test sees what the source chose
  // whether or not the event then starts. A null record is passed on without a note. Overriding
  // this one overload hides the base's others of the same name, which the using-declaration below
  // brings back.
  bool apply(const snd_evt::_snd_work_record* record) override {
    if (record != nullptr) applied.push_back(kv::kvString(record->event).ToUtf8());
    return SoundSource2DAmbient::apply(record);
  }
  using snd_evt::_snd_source::apply;
  // Keyed by the listener's x cut to an integer, so x = 3.7 looks up cell 3. An x that is absent
  // answers -1, outside the grid; that differs from the empty optional given while `busy` is set,
  // which means the cell is not known this frame.
  std::map<int, int> cells;
  float ground = 0.0f;
  bool busy = false;
  std::vector<std::string> applied;

 protected:
  float ground_height(float, float) override { return ground; }
  std::optional<int> grid_cell(float x, float) override {
    if (busy) return std::nullopt;
    const auto found = cells.find(static_cast<int>(x));
    return found == cells.end() ? -1 : found->second;
  }
};

// Replaces the three notifications with a log and does not call the base versions, so `calls` is
// purely the order in which update() raised them.
class CountedSpot : public SoundSource3DSpot {
 public:
  void on_enter() override { calls.push_back("enter"); }
  void on_leave() override { calls.push_back("leave"); }
  void on_stay() override { calls.push_back("stay"); }
  std::vector<std::string> calls;
};

class GameSources : public SoundEvents {
 protected:
  void SetUp() override {
    SoundEvents::SetUp();
    ASSERT_TRUE(Start());
    Listener(0, 0);
    snd_evt::_snd_prototype& proto = Prototype();
    // The terrain works: 0 ground, 2 swamp, 3 water, 4 high.
    const std::map<int, const char16_t*> works = {
        {0, u"test/ui/solo"}, {2, u"test/ui/loop"}, {3, u"test/world/hum"}, {4, u"test/far/wind"}};
    for (const auto& [id, event] : works) {
      // One work is entered twice, by name and by number, so both lookups reach the same object.
      // The name takes a single character for the number: 2 gives "terrain2", and a number above 9
      // would not give a digit.
      auto* work = new snd_evt::_snd_work();
      work->add_record(kv::kvString(event), 0, false);
      const std::u16string name = u"terrain" + std::u16string(1, static_cast<char16_t>(u'0' + id));
      ASSERT_TRUE(proto.add_work(name.c_str(), work));
      ASSERT_TRUE(proto.add_work_by_id(id, work));
    }
  }
  void TearDown() override {
    // The ambient source was initialized with the system that the base fixture takes down, so it
    // has to go first.
    ambient.reset();
    SoundEvents::TearDown();
  }
  void Listener(float x, float y) {
    // The listener looks along +z with y up, so +x is its right-hand side, the second channel of a
    // rendered block. The y passed in is its height, which the ambient tests use to climb above
    // the ground.
    const FMOD_VECTOR at{x, y, 0}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_TRUE(system->set_listener_attributes(0, &at, nullptr, &forward, &up));
  }
  TestAmbient& Ambient() {
    ambient = std::make_unique<TestAmbient>();
    EXPECT_TRUE(ambient->initialize(system.get(), 100, u"proto"));
    // The cell bits and the works they lead to, as the tests below show: 0x20000 is grass (work
    // 0), 0x8000 water (work 3) and 0x100000 swamp (work 2). Cell 2 has both the water and grass
    // bits and counts as water.
    ambient->cells = {{0, 0x20000}, {1, 0x8000}, {2, 0x8000 | 0x20000}, {3, 0x100000}, {4, 0x20000}};
    ambient->active = true;
    return *ambient;
  }
  // Moves the listener and updates the ambient source: the events it applied meanwhile.
  std::vector<std::string> At(float x, float y) {
    Listener(x, y);
    // Cleared before the update, so the returned list holds what this one move applied. An empty
    // list means that the source kept its current work.
    ambient->applied.clear();
    ambient->update(now);
    return ambient->applied;
  }

  std::unique_ptr<TestAmbient> ambient;
};

using Strings = std::vector<std::string>;

TEST_F(GameSources, ATwoDimensionalSourcesEventTakesItsSettingsButNoPlace) {
  std::unique_ptr<snd_evt::_snd_source> made(system->create_source_by_class("source_gui_class"));
  auto* source = dynamic_cast<SoundSource2D*>(made.get());
  ASSERT_NE(source, nullptr);
  source->active = true;
  const FMOD_VECTOR right{4, 0, 0};
  // Four metres to the listener's right: a placed event would be clearly louder in the second
  // channel. Equal levels below therefore show that the position was not handed to the event.
  source->set_position(&right, nullptr, false);
  const snd_evt::_snd_work_record hum = Record(u"test/world/hum", 0);
  ASSERT_TRUE(source->apply(&hum));
  // The first 2400 frames are discarded so that the measured block does not include the start of
  // the sound.
  Render(2400);
  std::vector<float> block = Render(4800);
  const double left = ChannelRms(block, 0), loud = ChannelRms(block, 1);
  EXPECT_GT(loud, 0.05);
  EXPECT_NEAR(left, loud, 0.01 * loud) << "not placed at the source";
  const FMOD_VECTOR elsewhere{-3, 0, 1};
  source->set_position(&elsewhere, nullptr, false);
  source->update(now);
  Render(2400);
  block = Render(4800);
  EXPECT_NEAR(ChannelRms(block, 0), ChannelRms(block, 1), 0.01 * loud) << "the update leaves it alone";
  source->stop_all(true);

  // Volume and pitch (a quarter of the raw range is an octave up), then mute and pause.
  source->volume = 0.5f;
  source->pitch = 0.25f;
  ASSERT_TRUE(source->apply(&hum));
  Render(2400);
  block = Render(4800);
  EXPECT_NEAR(ChannelRms(block, 0), 0.5 * loud, 0.05 * loud);
  // At pitch 0 the tone lies at 1000 Hz; 0.25 raises it by an octave to 2000 Hz. Comparing the two
  // frequencies shows that the tone moved and did not merely gain a second one.
  EXPECT_GT(ToneLevel(block, 2000), 10 * ToneLevel(block, 1000));
  source->stop_all(true);
  for (bool* flag : {&source->muted, &source->paused}) {
    source->volume = 1.0f;
    source->pitch = 0.0f;
    // Both flags are cleared before one is set, so mute and pause are tested separately and
    // neither can hide a failure of the other. Volume and pitch return to neutral, leaving the
    // flag as the sole cause of silence.
    source->muted = source->paused = false;
    *flag = true;
    ASSERT_TRUE(source->apply(&hum));
    Render(2400);
    EXPECT_LT(ChannelRms(Render(4800), 0), 0.001);
    source->stop_all(true);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(GameSources, AStolenEventOfATwoDimensionalSourceIsLetGoAndItsSlotKept) {
  std::unique_ptr<snd_evt::_snd_source> made(system->create_source_by_class("SoundSource2D"));
  ASSERT_NE(dynamic_cast<SoundSource2D*>(made.get()), nullptr);
  const snd_evt::_snd_work_record first = Record(u"test/ui/solo", 0);
  made->active = true;
  ASSERT_TRUE(made->apply(&first));
  FMOD::Event* live = made->playback(0)->event;
  ASSERT_NE(live, nullptr);
  // One instance: a second start takes it over.
  std::unique_ptr<snd_evt::_snd_source> other(system->create_source_by_class("snd_evt::source"));
  // The other source uses slot 3 while the first holds slot 0, so the takeover has to be by event
  // instance and cannot be a reuse of the same slot number.
  const snd_evt::_snd_work_record second = Record(u"test/ui/solo", 3);
  other->active = true;
  EXPECT_TRUE(other->apply(&second)) << "answered 0: stolen";
  ASSERT_NE(made->playback(0), nullptr);
  EXPECT_EQ(made->playback(0)->record.event, kv::kvString(u"test/ui/solo")) << "the slot is unchanged";
  ASSERT_NE(other->playback(3), nullptr);
  ASSERT_NE(other->playback(3)->event, nullptr);
  // The first source still has its slot, though its event now belongs to the other source.
  // Stopping by slot must not reach through to the event the new owner is playing.
  made->stop_all(true);
  Render(2400);
  EXPECT_GT(ChannelRms(Render(4800), 0), 0.05) << "stopping the old slot leaves the new owner playing";
  for (const std::string& report : Reports()) ADD_FAILURE() << report;
  other.reset();
  made.reset();
}

TEST_F(GameSources, TheAmbientSourceFollowsTheGroundUnderTheListener) {
  Ambient();
  EXPECT_EQ(At(0, 1), Strings{"test/ui/solo"}) << "grass";
  EXPECT_EQ(At(1, 1), Strings{"test/world/hum"}) << "water";
  // Moving from plain water to water with grass leaves the chosen work at 3. A work is applied
  // when the choice changes, not on every update, so a loop is not restarted at each step.
  EXPECT_EQ(At(2, 1), Strings{}) << "water again, with grass";
  EXPECT_EQ(At(3, 1), Strings{"test/ui/loop"}) << "swamp";
  EXPECT_EQ(At(3, 1), Strings{});
  EXPECT_EQ(ambient->terrain_work_id(), 2);
  EXPECT_EQ(ambient->playback(0)->record.event, kv::kvString(u"test/ui/loop"));
  EXPECT_GT(ChannelRms(Render(4800), 0), 0.05) << "the swamp is heard";
}

TEST_F(GameSources, HighAboveTheGroundTheHighWorkPlaysOnceAndComingDownTheGroundsAgain) {
  Ambient();
  EXPECT_EQ(At(3, 1), Strings{"test/ui/loop"});
  ambient->ground = -5.0f;
  // Height is the listener's y less the ground: 10 - (-5) = 15 m already counts as high, while 9.9
  // + 5 = 14.9 m below counts as low. The ground is lowered so that a check of y alone would fail
  // here.
  EXPECT_EQ(At(3, 10), Strings{"test/far/wind"}) << "15 m above the ground";
  EXPECT_EQ(At(4, 30), Strings{});
  EXPECT_EQ(At(4, 9.9f), Strings{"test/ui/solo"}) << "down over grass";
  // Cell 50 is not in the map, so it answers -1. At 1 + 5 = 6 m the height rule does not apply,
  // and a place outside the grid falls back to work 3, water.
  EXPECT_EQ(At(50, 1), Strings{"test/world/hum"}) << "outside the grid and low: water";
}

TEST_F(GameSources, WhileTheLogicHoldsTheBattleTheAmbientKeepsItsWorkAndHighAboveStillChooses) {
  Ambient();
  EXPECT_EQ(At(3, 1), Strings{"test/ui/loop"});
  ambient->busy = true;
  EXPECT_EQ(At(1, 1), Strings{}) << "over water, but the cell is not known this frame";
  EXPECT_EQ(ambient->terrain_work_id(), 2);
  ambient->ground = -5.0f;
  EXPECT_EQ(At(1, 10), Strings{"test/far/wind"}) << "the height needs no cell";
  ambient->ground = 0.0f;
  ambient->busy = false;
  EXPECT_EQ(At(1, 1), Strings{"test/world/hum"});
}

TEST_F(GameSources, AnInactiveAmbientSourceChoosesNothingAndTheFirstHighUpdateAppliesNothing) {
  Ambient().active = false;
  EXPECT_EQ(At(3, 1), Strings{});
  // Work 4 is the value the source begins with, and an inactive update leaves it alone. That is
  // why the first high update below finds nothing changed and applies nothing.
  EXPECT_EQ(ambient->terrain_work_id(), 4);
  ambient->active = true;
  EXPECT_EQ(At(3, 20), Strings{}) << "starts at the high work";
  EXPECT_EQ(At(3, 1), Strings{"test/ui/loop"});
  ambient->active = false;
  ambient->suspend();
  ambient->active = true;
  ambient->resume();
  EXPECT_EQ(ambient->terrain_work_id(), 2) << "kept across suspend and resume";
  EXPECT_EQ(At(3, 1), Strings{});
}

TEST_F(GameSources, ASpotSourceIsEnteredOnItsFirstUpdateAndAgainAfterARelease) {
  CountedSpot spot;
  ASSERT_TRUE(spot.initialize(system.get(), 101, u"proto"));
  spot.update(now);
  EXPECT_TRUE(spot.calls.empty()) << "inactive";
  spot.active = true;
  spot.update(now);
  spot.update(now);
  spot.update(now);
  EXPECT_EQ(spot.calls, (Strings{"enter", "stay", "stay"}));
  EXPECT_TRUE(spot.inside());
  EXPECT_TRUE(spot.check(1, 2));
  EXPECT_EQ(spot.get_state_processor(), nullptr);
  // release() ends the presence without a call to on_leave() being expected here; what counts is
  // that inside() is false, so the next update after a new initialize() enters again instead of
  // staying.
  spot.release();
  EXPECT_FALSE(spot.inside());
  ASSERT_TRUE(spot.initialize(system.get(), 101, u"proto"));
  spot.active = true;
  spot.calls.clear();
  spot.update(now);
  EXPECT_EQ(spot.calls, Strings{"enter"});
}

TEST_F(GameSources, ClassNamesSelectTheGameClasses) {
  struct Row {
    const char* name;
    const std::type_info& type;
  };
  const Row rows[] = {
      {"SoundSourceBase", typeid(SoundSourceBase)},
      {"SoundSource3DSpot", typeid(SoundSource3DSpot)},
      {"SoundSource2D", typeid(SoundSource2D)},
      {"source_music_class", typeid(SoundSource2D)},
      {"source_gui_class", typeid(SoundSource2D)},
      {"source_mob_class", typeid(SoundSource2D)},
      {"SoundSource2DAmbient", typeid(SoundSource2DAmbient)},
      {"source_ambient_class", typeid(SoundSource2DAmbient)},
      {"snd_evt::source", typeid(snd_evt::_snd_source)},
      {"source_infantry_class", typeid(SoundSource3D<InfantryStateProcessor>)},
      {"source_tank_class", typeid(SoundSource3D<TankStateProcessor>)},
      {"source_vehicle_class", typeid(SoundSource3D<VehicleStateProcessor>)},
      {"source_artillery_class", typeid(SoundSource3D<ArtilleryStateProcessor>)},
      {"source_aircraft_class", typeid(SoundSource3D<AircraftStateProcessor>)},
      {"no_such_class", typeid(snd_evt::_snd_source)},
  };
  for (const Row& row : rows) {
    std::unique_ptr<snd_evt::_snd_source> made(system->create_source_by_class(row.name));
    // Checked before the typeid below, which throws when a null pointer to a polymorphic type is
    // dereferenced. typeid compares the exact class, where a dynamic_cast would also accept a
    // derived one. An unknown name is expected to give the base source, not null.
    ASSERT_NE(made, nullptr) << row.name;
    EXPECT_EQ(typeid(*made), row.type) << row.name;
  }
  prototype->set_class_name(u"source_music_class");
  std::unique_ptr<snd_evt::_snd_source> music(system->create_source(u"proto"));
  EXPECT_EQ(typeid(*music), typeid(SoundSource2D)) << "by the prototype's class name";

  const std::map<const char*, const std::type_info*> supervisors = {
      {"SoundSupervisor3D", &typeid(SoundSupervisor3D)},
      {"supervisor_tank_class", &typeid(SoundSupervisor3D)},
      {"supervisor_vehicle_class", &typeid(SoundSupervisor3D)},
      {"supervisor_infantry_class", &typeid(SoundSupervisor3D)},
      {"supervisor_artillery_class", &typeid(SoundSupervisor3D)},
      {"supervisor_aircraft_class", &typeid(SoundSupervisor3D)},
      {"master", &typeid(_snd_master_supervisor)},
      {"no_such_class", &typeid(snd_evt::_snd_supervisor)},
  };
  for (const auto& [name, type] : supervisors) {
    std::unique_ptr<snd_evt::_snd_supervisor> made(system->create_supervisor(name, nullptr, u""));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(typeid(*made), *type) << name;
  }
}

}  // namespace
}  // namespace soundtest
