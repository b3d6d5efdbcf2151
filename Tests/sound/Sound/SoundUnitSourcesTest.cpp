// The units' 3D sources and their state processors on the loopback driver: which works a commit
// plays for each kind of unit and in what order, the one-shot idle request, the artillery's
// transitions named from the logic prototype's states, weapon events, the velocity the
// displacement gives, the processor's life with initialize and release, and the shots in the mix.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "sound/Sound/SoundStateProcessor.h"
#include "sound/Sound/SoundSystem.h"
#include "sound/Sound/SoundUnitSources.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"

namespace soundtest {
namespace {

using Processor = SoundStateProcessor;

// What the recorded sources applied: the event of each record ("works/<name>" for a work that
// only names itself; those are not played).
std::vector<std::string>* g_journal = nullptr;

// Type names of their own, apart from the unit sources' in the factory's tables.
template <class T>
constexpr const char* kRecordedType = nullptr;
// The primary template is null, so a processor type needs its own specialization here before
// Recorded of it has a type name. The strings must also differ from one another, since each stands
// for a separate class.
template <>
constexpr const char* kRecordedType<InfantryStateProcessor> = "class test::Recorded<Infantry>";
template <>
constexpr const char* kRecordedType<TankStateProcessor> = "class test::Recorded<Tank>";
template <>
constexpr const char* kRecordedType<VehicleStateProcessor> = "class test::Recorded<Vehicle>";
template <>
constexpr const char* kRecordedType<ArtilleryStateProcessor> = "class test::Recorded<Artillery>";
template <>
constexpr const char* kRecordedType<AircraftStateProcessor> = "class test::Recorded<Aircraft>";

// Stands between a unit's processor and the real 3D source: everything that reaches apply is
// journaled first, and only then is it decided whether the base class gets it. Tests can therefore
// check works that have no playable event behind them.
template <class T>
class Recorded : public SoundSource3D<T> {
 public:
  static constexpr const char* kTypeName = kRecordedType<T>;
  using SoundSource3D<T>::apply;
  bool apply(const snd_evt::_snd_work_record* record) override {
    // A null record is journaled as "null" and, lacking the prefix, still goes on to the base
    // class, so an unexpected null apply shows up in the journal.
    const std::string event = record != nullptr ? record->event.ToUtf8() : std::string("null");
    if (g_journal != nullptr) g_journal->push_back(event);
    // rfind with position 0 can match only at the start, so this is a prefix test. Returning true
    // reports success to the caller although nothing was played.
    if (event.rfind("works/", 0) == 0) return true;
    return SoundSource3D<T>::apply(record);
  }
};

// The order is shared with the kinds array in SetUp and so with the units vector: 0 infantry, 1
// tank, 2 vehicle, 3 artillery, 4 aircraft. Tests index both by these numbers, so a new kind has
// to be added at the same place in each.
const char* kRecordedNames[] = {"test_rec_infantry", "test_rec_tank", "test_rec_vehicle", "test_rec_artillery",
                                "test_rec_aircraft"};

// Unit prototypes named after their kind, each of a recorded class and with every work the kinds
// play (records "works/<name>"); the weapon prototypes "shot" (fire: the 3D one-shot test/world/shot)
// and "gunworks" (load, fire, unload as named works) under weapon indexes 2 and 0.
class UnitSources : public SoundEvents {
 protected:
  // Weapons are built before units because each unit's weapon table stores their raw pointers.
  // Both need the system that exists once Start has succeeded; if it fails, the ASSERT leaves
  // SetUp before system is used.
  void SetUp() override {
    SoundEvents::SetUp();
    auto& factory = kv::PatternFactory<snd_evt::_snd_source>::getInstance();
    factory.Register<Recorded<InfantryStateProcessor>>(kRecordedNames[0]);
    factory.Register<Recorded<TankStateProcessor>>(kRecordedNames[1]);
    factory.Register<Recorded<VehicleStateProcessor>>(kRecordedNames[2]);
    factory.Register<Recorded<ArtilleryStateProcessor>>(kRecordedNames[3]);
    factory.Register<Recorded<AircraftStateProcessor>>(kRecordedNames[4]);
    g_journal = &journal;
    ASSERT_TRUE(Start());
    shot = Weapon(u"shot", {{u"fire", u"test/world/shot"}});
    gunworks = Weapon(u"gunworks", {{u"load", u"works/load"}, {u"fire", u"works/fire"}, {u"unload", u"works/unload"}});
    const char16_t* kinds[] = {u"infantry", u"tank", u"vehicle", u"artillery", u"aircraft"};
    for (int i = 0; i < 5; ++i) {
      auto unit = std::make_unique<SoundUnitPrototype>();
      unit->initialize(system.get(), kinds[i], 0, -1);
      unit->set_class_name(kv::kvString::FromUtf8(kRecordedNames[i]));
      for (const char16_t* work : {u"death", u"stand_move", u"move_stand", u"stand_move_crouch", u"move_stand_crouch",
                                   u"idle", u"start_wrotate", u"stop_wrotate", u"damages_burn", u"damages_none",
                                   u"move_diving", u"move_ascending", u"move_dying", u"deployed_travel",
                                   u"travel_deployed"})
        AddWork(*unit, work, u"works/" + std::u16string(work));
      unit->set_weapon(2, shot);
      unit->set_weapon(0, gunworks);
      // The map gets a raw pointer and the units vector keeps ownership. Moving the unique_ptr
      // into the vector does not move the prototype itself, so the pointer stays valid while the
      // vector grows.
      system->prototypes()[kinds[i]] = unit.get();
      units.push_back(std::move(unit));
    }
  }
  void TearDown() override {
    // The system does not own its sources; they go before the prototypes they name.
    for (snd_evt::_snd_source* left : std::vector<snd_evt::_snd_source*>(system->sources())) delete left;
    // Units go before weapons because their weapon tables point at them.
    units.clear();
    weapons.clear();
    system.reset();
    // Cleared only after the sources are gone, so anything they apply while being destroyed still
    // finds a live vector. The global must not outlast the fixture, whose member it points to.
    g_journal = nullptr;
    // The artillery test registers a logic prototype in a store outside the fixture; without this
    // reset it would still be there for the next test.
    logic::ResetPrototypeStoreForTests();
    SoundEvents::TearDown();
  }

  // ASSERT_TRUE needs a function returning void and leaves only this helper. A refused work marks
  // the test as failed, but the caller carries on with its next work.
  static void AddWork(snd_evt::_snd_prototype& prototype, const char16_t* name, const std::u16string& event) {
    auto* work = new snd_evt::_snd_work();
    work->add_record(kv::kvString(event), -1, false);
    ASSERT_TRUE(prototype.add_work(name, work));
  }
  // The returned pointer is borrowed from the weapons vector and stays valid until TearDown. The
  // prototype is not entered in the system's map, so a unit reaches it only through set_weapon.
  snd_evt::_snd_prototype* Weapon(const char16_t* name, std::vector<std::pair<const char16_t*, const char16_t*>> works) {
    auto weapon = std::make_unique<snd_evt::_snd_prototype>();
    weapon->initialize(system.get(), name, 2, -1);
    for (const auto& [work, event] : works) AddWork(*weapon, work, event);
    weapons.push_back(std::move(weapon));
    return weapons.back().get();
  }
  // A source of the unit prototype of that kind, and its processor.
  Processor& Unit(const char16_t* kind) {
    // Replaces the fixture's source without deleting the previous one, which TearDown then
    // collects from the system. The returned processor belongs to the source, so the reference
    // goes stale once that source is deleted, released or initialized again.
    source = dynamic_cast<SoundSourceBase*>(system->create_source(kind));
    EXPECT_NE(source, nullptr);
    EXPECT_NE(source->get_state_processor(), nullptr);
    return *source->get_state_processor();
  }
  // Empties the journal as it reads it, so each call covers only what was applied since the last
  // one; calls that ignore the result just discard earlier entries. "works/idle" comes back as
  // "idle", while a real event such as "test/world/shot" keeps its full path.
  std::vector<std::string> Taken() {
    std::vector<std::string> out;
    for (const std::string& entry : journal) out.push_back(entry.rfind("works/", 0) == 0 ? entry.substr(6) : entry);
    journal.clear();
    return out;
  }

  std::vector<std::string> journal;
  std::vector<std::unique_ptr<SoundUnitPrototype>> units;
  std::vector<std::unique_ptr<snd_evt::_snd_prototype>> weapons;
  snd_evt::_snd_prototype* shot = nullptr;
  snd_evt::_snd_prototype* gunworks = nullptr;
  SoundSourceBase* source = nullptr;
};

using Works = std::vector<std::string>;

TEST_F(UnitSources, TheFiveClassNamesMakeTheUnitSourcesOfTheirKinds) {
  // type_info cannot be copied, so the rows hold references; typeid objects live until the program
  // ends.
  const struct {
    const char* name;
    const std::type_info& processor;
  } rows[] = {{"source_infantry_class", typeid(InfantryStateProcessor)},
              {"source_tank_class", typeid(TankStateProcessor)},
              {"source_vehicle_class", typeid(VehicleStateProcessor)},
              {"source_artillery_class", typeid(ArtilleryStateProcessor)},
              {"source_aircraft_class", typeid(AircraftStateProcessor)}};
  for (const auto& row : rows) {
    // One prototype is enough for all rows, because the class name is looked up anew whenever a
    // source is created.
    units[0]->set_class_name(kv::kvString::FromUtf8(row.name));
    auto* made = dynamic_cast<SoundSourceBase*>(system->create_source(u"infantry"));
    ASSERT_NE(made, nullptr) << row.name;
    ASSERT_NE(made->get_state_processor(), nullptr) << row.name;
    // typeid on the dereferenced pointer gives the dynamic type, so a processor of a derived class
    // would not pass as its base.
    EXPECT_EQ(typeid(*made->get_state_processor()), row.processor) << row.name;
    EXPECT_EQ(made->get_state_processor()->source(), made);
    delete made;
  }
  units[0]->set_class_name(u"source_music_class");
  std::unique_ptr<snd_evt::_snd_source> music(system->create_source(u"infantry"));
  EXPECT_EQ(dynamic_cast<SoundSourceBase&>(*music).get_state_processor(), nullptr) << "not a unit class";
}

TEST_F(UnitSources, ACommitPlaysTheChangesOfTheKindInItsOrderAndDeathAlone) {
  struct Row {
    const char16_t* kind;
    uint32_t word;
    Works works;
  };
  // The posture starts at bit 3 of the state word: 1u << 3 is posture 1, the crouch of infantry,
  // and 2u << 3 is posture 2, which plays the upright works. A vehicle ignores the mount bit, and
  // an aircraft ignores the moving bit.
  const Row rows[] = {
      {u"tank", Processor::kMoving | Processor::kMountRotating | Processor::kBurning,
       {"stand_move", "start_wrotate", "damages_burn"}},
      {u"tank", Processor::kMoving | Processor::kDestroyed, {"death"}},
      {u"vehicle", Processor::kMoving | Processor::kBurning | Processor::kMountRotating, {"stand_move", "damages_burn"}},
      {u"vehicle", Processor::kDestroyed | Processor::kBurning, {"death"}},
      {u"infantry", Processor::kMoving | (1u << 3), {"stand_move_crouch"}},
      {u"infantry", Processor::kMoving, {"stand_move"}},
      {u"infantry", Processor::kMoving | (2u << 3), {"stand_move"}},
      {u"artillery", Processor::kMoving | Processor::kMountRotating | Processor::kIdleRequest,
       {"stand_move", "start_wrotate", "idle"}},
      {u"aircraft", Processor::kMoving, {}},
  };
  for (const Row& row : rows) {
    Processor& unit = Unit(row.kind);
    // The arguments are the bits to set, the bits to clear and whether to commit. A fresh source
    // has applied nothing yet, so each bit set here counts as a change.
    unit.set_state(row.word, 0, true);
    EXPECT_EQ(Taken(), row.works) << kv::kvString(row.kind).ToUtf8() << " " << row.word;
    delete source;
  }

  // Each bit turning off plays its other work; a commit without a change plays nothing.
  Processor& tank = Unit(u"tank");
  tank.set_state(Processor::kMoving | Processor::kMountRotating | Processor::kBurning, 0, true);
  Taken();
  // Only the pending word changes here; the applied word keeps the three bits until commit
  // compares the two and plays the differences.
  tank.set_state(0, Processor::kMoving | Processor::kMountRotating | Processor::kBurning, false);
  EXPECT_EQ(Taken(), Works{}) << "not committed";
  tank.commit();
  EXPECT_EQ(Taken(), (Works{"move_stand", "stop_wrotate", "damages_none"}));
  tank.commit();
  EXPECT_EQ(Taken(), Works{});
  tank.set_state(Processor::kMoving, 0, true);
  Taken();
  // Two bits change in one commit, destroyed on and moving off, and death suppresses the work for
  // the second. The applied word still takes both changes, as the check on it shows.
  tank.set_state(Processor::kDestroyed, Processor::kMoving, true);
  EXPECT_EQ(Taken(), Works{"death"}) << "destroyed while moving: no move_stand";
  EXPECT_EQ(tank.applied(), Processor::kDestroyed);
  // Upright and crouched stops of infantry.
  Processor& rifleman = Unit(u"infantry");
  rifleman.set_posture(1, false);
  rifleman.set_state(Processor::kMoving, 0, true);
  rifleman.set_state(0, Processor::kMoving, true);
  EXPECT_EQ(Taken(), (Works{"stand_move_crouch", "move_stand_crouch"}));
  // The moving bit waits in the pending word and goes out with the commit that set_posture makes
  // next. Posture and movement are thus seen together, giving a single upright "stand_move" and no
  // work for the posture itself.
  rifleman.set_state(Processor::kMoving, 0, false);
  rifleman.set_posture(0, true);
  rifleman.set_state(0, Processor::kMoving, true);
  EXPECT_EQ(Taken(), (Works{"stand_move", "move_stand"}));
}

TEST_F(UnitSources, TheIdleRequestIsOneShotWhereItIsReadAndStaysSetElsewhere) {
  Processor& rifleman = Unit(u"infantry");
  rifleman.set_state(Processor::kIdleRequest, 0, true);
  EXPECT_EQ(Taken(), Works{"idle"});
  // The request has to leave both words. Left in the pending word it would still be set for later
  // commits, and left in the applied word a new request would look like no change.
  EXPECT_EQ(rifleman.applied() & Processor::kIdleRequest, 0u);
  EXPECT_EQ(rifleman.pending() & Processor::kIdleRequest, 0u);
  rifleman.commit();
  EXPECT_EQ(Taken(), Works{}) << "a second commit without a new request";
  rifleman.set_state(Processor::kIdleRequest, 0, true);
  EXPECT_EQ(Taken(), Works{"idle"}) << "a new request";

  Processor& tank = Unit(u"tank");
  tank.set_state(Processor::kIdleRequest, 0, true);
  EXPECT_EQ(Taken(), Works{}) << "a tank plays no idle";
  EXPECT_EQ(tank.applied(), Processor::kIdleRequest);
  EXPECT_EQ(tank.pending(), Processor::kIdleRequest);
  tank.set_state(Processor::kIdleRequest, 0, true);
  EXPECT_EQ(Taken(), Works{}) << "the bit stays set: no change";

  // A unit without a prototype clears the request all the same.
  std::unique_ptr<snd_evt::_snd_source> nameless(system->create_source_by_class(kRecordedNames[0]));
  // Created by class name, this source has no prototype to find works in, yet its processor exists
  // and keeps its state: the moving bit is applied even though nothing can be played.
  SoundStateProcessor* orphan = dynamic_cast<SoundSourceBase&>(*nameless).get_state_processor();
  ASSERT_NE(orphan, nullptr);
  orphan->set_state(Processor::kIdleRequest | Processor::kMoving, 0, true);
  EXPECT_EQ(orphan->applied(), Processor::kMoving);
  EXPECT_EQ(Taken(), Works{});
}

TEST_F(UnitSources, ArtilleryTransitionsAreNamedFromTheLogicPrototypesStates) {
  auto logicGun = std::make_unique<logic::UnitPrototype>();
  logicGun->name = logicGun->m_baseName = u"artillery";
  // The order gives the indexes: 0 is Deployed and 1 is Travel. A transition's work is named from
  // the old and the new state in lower case, so 0 to 1 plays "deployed_travel".
  for (const char16_t* state : {u"Deployed", u"Travel"}) logicGun->m_states.emplace_back().name = state;
  const logic::UnitPrototype* registered = logic::RegisterUnitPrototype(std::move(logicGun));
  // Initialized a second time to link the unit to the logic prototype by its ID, where SetUp
  // passed -1. The class name, the works this test plays and the map entry are set up again
  // afterwards.
  units[3]->initialize(system.get(), u"artillery", 0, static_cast<int>(registered->prototypeID));
  units[3]->set_class_name(kv::kvString::FromUtf8(kRecordedNames[3]));
  for (const char16_t* work : {u"stand_move", u"move_stand", u"deployed_travel", u"travel_deployed"})
    AddWork(*units[3], work, u"works/" + std::u16string(work));
  system->prototypes()[u"artillery"] = units[3].get();

  Processor& gun = Unit(u"artillery");
  // A new processor starts at index 0. The change to 1 is held back so that it shares a commit
  // with the moving bit and the order of the two works can be checked.
  gun.set_state_index(1, false);
  gun.set_state(Processor::kMoving, 0, true);
  EXPECT_EQ(Taken(), (Works{"deployed_travel", "stand_move"})) << "the transition first";
  gun.set_state_index(0, true);
  EXPECT_EQ(Taken(), Works{"travel_deployed"});
  // An index the logic prototype has no state for: no transition, the rest as usual.
  gun.set_state_index(5, false);
  gun.set_state(0, Processor::kMoving, true);
  EXPECT_EQ(Taken(), Works{"move_stand"});
  // The old index is 5, which has no name, so no transition can be formed although 1 is valid. The
  // index is applied all the same, and the next change would start from Travel.
  gun.set_state_index(1, true);
  EXPECT_EQ(Taken(), Works{}) << "from an index without a state";
  EXPECT_EQ(gun.applied() & Processor::kStateIndexMask, 1u);
}

TEST_F(UnitSources, AircraftPlayTheirPosturesAndIgnoreTheMovingBit) {
  Processor& plane = Unit(u"aircraft");
  // Posture 0 is where a new plane starts, so setting it first would be no change; going to 1 and
  // back makes "stand_move" play. The moving bit set in between adds nothing to the journal.
  plane.set_posture(1, true);
  plane.set_posture(0, true);
  plane.set_state(Processor::kMoving, 0, true);
  plane.set_posture(2, true);
  plane.set_posture(3, true);
  EXPECT_EQ(Taken(), (Works{"move_diving", "stand_move", "move_ascending", "move_dying"}));
  plane.set_state(Processor::kDestroyed, 0, true);
  EXPECT_EQ(Taken(), Works{"death"});
}

TEST_F(UnitSources, WeaponEventsPlayTheWeaponPrototypesWorksOnTheUnitsSource) {
  // Fire on index 2 of a rifleman to the right of the listener: the shot is heard at his side.
  Processor& rifleman = Unit(u"infantry");
  const FMOD_VECTOR right{20.0f, 0.0f, 0.0f};
  source->set_position(&right, nullptr, true);
  // The arguments are the weapon index, the bits to set, the bits to clear and whether to commit.
  rifleman.set_weapon_state(2, Processor::kWeaponFire, 0xE0000000u, true);
  EXPECT_EQ(Taken(), Works{"test/world/shot"});
  EXPECT_EQ(rifleman.weapon_state(2), 0u) << "the word goes back to 0";
  system->update(now += 0.05f);
  const std::vector<float> block = Render(2400);
  // The right channel must be more than twice as loud as the left. The ratio alone could also hold
  // for a barely audible signal, so the next check sets a minimum level.
  EXPECT_GT(ChannelRms(block, 1), 2.0 * ChannelRms(block, 0));
  EXPECT_GT(ChannelRms(block, 1), 0.01);
  // Load and unload mean nothing to a rifle; an uncommitted word plays nothing.
  rifleman.set_weapon_state(2, Processor::kWeaponLoad | Processor::kWeaponUnload, 0, true);
  rifleman.set_weapon_state(2, Processor::kWeaponFire, 0, false);
  EXPECT_EQ(Taken(), Works{});
  EXPECT_EQ(rifleman.weapon_state(2), Processor::kWeaponFire);
  // No weapon under the index, a weapon without the work, a unit without a weapon table.
  rifleman.set_weapon_state(5, Processor::kWeaponFire, 0, true);
  EXPECT_EQ(rifleman.weapon_state(5), 0u) << "made with 0 and back to 0";
  EXPECT_EQ(Taken(), Works{});
  Processor& tank = Unit(u"tank");
  // The weapon under index 0 does have a "load" work, so its absence from the journal comes from
  // the tank's processor and not from the weapon.
  tank.set_weapon_state(0, Processor::kWeaponLoad | Processor::kWeaponFire, 0, true);
  EXPECT_EQ(Taken(), Works{"fire"});
  // Releasing empties the weapon prototype but does not destroy it, so the tank's table still
  // finds a prototype under index 2, only without a "fire" work.
  shot->release();
  tank.set_weapon_state(2, Processor::kWeaponFire, 0, true);
  EXPECT_EQ(Taken(), Works{}) << "the weapon prototype lacks the work";
  auto plain = std::make_unique<snd_evt::_snd_prototype>();
  plain->initialize(system.get(), u"plain", 0, -1);
  plain->set_class_name(kv::kvString::FromUtf8(kRecordedNames[1]));
  system->prototypes()[u"plain"] = plain.get();
  Processor& bare = Unit(u"plain");
  bare.set_weapon_state(0, Processor::kWeaponFire, 0, true);
  EXPECT_EQ(Taken(), Works{}) << "a prototype without a weapon table";
  // The local prototype is destroyed when the test ends, before TearDown deletes the remaining
  // sources, so the source that names it has to go now.
  delete source;

  // Artillery: load, fire and unload in one commit play in that order.
  Processor& gun = Unit(u"artillery");
  // The bits are given in reverse to show that the playing order comes from the processor and not
  // from the call.
  gun.set_weapon_state(0, Processor::kWeaponUnload | Processor::kWeaponFire | Processor::kWeaponLoad, 0xE0000000u, true);
  EXPECT_EQ(Taken(), (Works{"load", "fire", "unload"}));
}

TEST_F(UnitSources, TheDisplacementGivesTheVelocityAndAResetGivesNone) {
  Unit(u"tank");
  auto& unit = dynamic_cast<SoundSource3D<TankStateProcessor>&>(*source);
  const FMOD_VECTOR start{0.0f, 0.0f, 0.0f}, a{2.0f, 0.0f, 1.0f}, b{4.0f, 1.0f, 3.0f};
  const FMOD_VECTOR forward{0.0f, 0.0f, 1.0f};
  unit.set_position(&start, &forward, true);
  // Sets the time from which the next update measures; the reset above left no displacement to
  // turn into velocity.
  unit.update(1.0f);
  unit.set_position(&a, nullptr, false);
  unit.set_position(&b, nullptr, false);
  // Displacement adds up over calls between updates: 0 to 2, then 2 to 4, gives 4. The update at
  // 3.0 divides by the 2 seconds since 1.0, so (4, 1, 3) becomes (2, 0.5, 1.5).
  EXPECT_FLOAT_EQ(unit.displacement().x, 4.0f);
  unit.update(3.0f);
  EXPECT_FLOAT_EQ(unit.velocity.x, 2.0f) << "4 m in 2 s";
  EXPECT_FLOAT_EQ(unit.velocity.y, 0.5f);
  EXPECT_FLOAT_EQ(unit.velocity.z, 1.5f);
  // Passing null for the forward vector leaves the orientation from the first call in place.
  EXPECT_FLOAT_EQ(unit.orientation.z, 1.0f);
  EXPECT_FLOAT_EQ(unit.last_update(), 3.0f);
  // Two updates at one time: zero velocity, no division by zero.
  unit.set_position(&a, nullptr, false);
  unit.update(3.0f);
  EXPECT_FLOAT_EQ(unit.velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(unit.velocity.z, 0.0f);
  // The display resets every frame: a unit that jumps gets no velocity.
  unit.set_position(&start, nullptr, true);
  // Without the reset, the jump from x 2 to 0 in half a second would count as a velocity of -4.
  unit.update(3.5f);
  EXPECT_FLOAT_EQ(unit.velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(unit.position.x, 0.0f);
  EXPECT_FLOAT_EQ(unit.displacement().x, 0.0f);
}

TEST_F(UnitSources, TheProcessorLivesFromEachInitializeToTheNextOrTheRelease) {
  Processor& first = Unit(u"tank");
  first.set_value(u"race", Variant::fromWString(u"axis"));
  // Left uncommitted on purpose: a commit would return the word to 0, and the later check for 0
  // could not tell a new processor from the old one.
  first.set_weapon_state(3, Processor::kWeaponFire, 0, false);
  const FMOD_VECTOR a{5.0f, 0.0f, 0.0f};
  // Gives the source a nonzero update time and then a displacement, so the zeros checked after
  // initialize are known to come from it.
  source->update(2.0f);
  source->set_position(&a, nullptr, false);
  const int index = source->system_index();
  ASSERT_TRUE(source->initialize(system.get(), index, u"tank"));
  // The processor is fetched again through the source from here on, because initialize replaced
  // the one that first refers to.
  auto& unit = dynamic_cast<SoundSource3D<TankStateProcessor>&>(*source);
  ASSERT_NE(unit.get_state_processor(), nullptr);
  EXPECT_EQ(unit.get_state_processor()->value(u"race"), nullptr) << "a new processor: no named values";
  EXPECT_EQ(unit.get_state_processor()->weapon_state(3), 0u);
  EXPECT_FLOAT_EQ(unit.displacement().x, 0.0f);
  EXPECT_FLOAT_EQ(unit.last_update(), 0.0f);
  unit.release();
  EXPECT_EQ(unit.get_state_processor(), nullptr);
  delete source;  // released: the destructor has nothing more to free
}

}  // namespace
}  // namespace soundtest
