// The occupying squads: the occupier placing units at once, walking them to the entrance of their
// position and placing them within 4 of it, confirming a unit already on its position, sending one
// whose position closed on the way to that position's point, and listing a company fully inside
// as its last unit is confirmed; the surround squad's slots in list order; the rotator turning a
// standing tank toward its target and leaving others alone; and a battle saved while the squads
// walk, loaded and run on with the same references, positions and checksums.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "dsp/Commands/AbsolutePlacement.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Fortification/OccupyingSquads.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForce.h"
#include "logic/Units/Prototypes.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Fortification/FortificationChecksum.h"
#include "tests/logic/Tactics/SavedBattle.h"
#include "tests/logic/Tactics/TaskForceFixture.h"

namespace {

using logic::LFortification;
using logic::LFortPosition;
using logic::squad::OccupierFortification;
using logic::squad::RotatorToTarget;
using logic::squad::SurroundArranger;
using Ids = std::list<int32_t>;

// The task force that plays the squads in these tests: it only holds them.
class PlaysSquads : public logic::taskforce::TaskForce {
 public:
  static constexpr const char* kTypeName = "class OccupyingSquadsTest::PlaysSquads";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<PlaysSquads>(); }
};

// Runs during static initialisation, so the type is registered with the task force factory before
// any test body starts.
const bool kRegistered = [] {
  kv::PatternFactory<logic::taskforce::TaskForce>::getInstance().Register<PlaysSquads>("OccupyingSquadsTest PlaysSquads");
  return true;
}();

constexpr int32_t kNoGroup = 777;

// A trench at number 0 with positions (100, 100) and (104, 100) entered through the door
// (100, 90), and (108, 100) without a door; infantry of the fixture's company.
class Squads : public tactics_test::TaskForceTest {
 protected:
  Squads() : infantry(Infantry()) {
    (void)kRegistered;
    // A square map of 1000 by 1000 with one zeroed mask per cell, a million in all. The mask count
    // has to follow the width and height if either changes.
    map.m_width = map.m_height = 1000;
    map.m_masks.assign(1000u * 1000u, 0u);
    cs.m_pMap = &map;
    auto trench = std::make_unique<LFortification>();
    trench->m_nFortID = 5;
    // The door goes in first and becomes entry 0 of m_vecDoors. The last argument of an inner
    // position is the index of its door, so 0 leads through (100, 90) and -1 means no entrance.
    // Doors and inner positions are numbered apart: Post(0) is (100, 100), not the door.
    trench->addPosition(LFortPosition(100.0f, 90.0f, -1.0f, 0.0f, 0, -1), LFortification::kDoor);
    trench->addPosition(LFortPosition(100.0f, 100.0f, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    trench->addPosition(LFortPosition(104.0f, 100.0f, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    trench->addPosition(LFortPosition(108.0f, 100.0f, -1.0f, 0.0f, 0, -1), LFortification::kInner);
    manager().addFortification(std::move(trench));
  }

  // The state only borrows the map, which is a member of this class and so is destroyed before the
  // base fixture. Clearing the pointer here keeps the base teardown from seeing a dangling map.
  ~Squads() override { cs.m_pMap = nullptr; }

  logic::LFortificationManager& manager() { return *cs.m_poFortificationManager; }
  const logic::Position& Post(int32_t position) { return manager().getFortification(0).m_vecPositions[static_cast<size_t>(position)].m_Position; }
  // A unit of the company at (x, y) planned into the trench's position.
  int32_t Planned(int32_t position, float x, float y, int32_t companyID = -1) {
    // A companyID of -1 stands for the fixture's company. The reference below names the trench
    // twice, by its index 0 and by its ID 5, and both must agree with the constructor. The unit is
    // only planned here: nothing orders it to walk until a squad takes it.
    const int32_t unitID = MemberOf(companyID == -1 ? company : companyID, infantry, x, y);
    logic::StPositionRef ref;
    ref.nFortNumberInVector = 0;
    ref.nPosNumberInVector = position;
    ref.nFortID = 5;
    ref.nCompanyID = U(unitID).m_companyID;
    manager().setPositionRef(unitID, ref);
    return unitID;
  }
  // A unit without a reference counts as not loaded, so a false result does not tell a lost
  // reference from an unconfirmed one.
  bool Loaded(int32_t unitID) {
    const logic::StPositionRef* ref = manager().getPositionRef(unitID);
    return ref != nullptr && ref->bLoaded;
  }
  // Two runs of the occupier's step: the first only flips its attack moment.
  static void WorkingStep(OccupierFortification& occupier, logic::CombatState& state) {
    occupier.Step(state);
    occupier.Step(state);
  }
  // Creates the task force on first use and returns the same one afterwards. Only tests that let
  // the evaluation queue drive their squads need it; the others call Step on a squad directly.
  logic::taskforce::TaskForce& Player() {
    if (player == nullptr) {
      // Under an id no group has, so that no re-planning of a group replaces it.
      player = cs.m_tactics->registerTaskForce(kNoGroup, std::make_unique<PlaysSquads>(), false);
      player->AddCompany(company);
    }
    return *player;
  }

  Map map;
  logic::UnitPrototype& infantry;
  logic::taskforce::TaskForce* player = nullptr;
};

TEST_F(Squads, AnImmediateOccupierPlacesItsUnitsAtOnceAndIsDoneAtItsFirstWorkingStep) {
  const int32_t first = Planned(0, 50, 50);
  const int32_t second = Planned(1, 60, 50);
  // Discards what creating the units has queued, so that the count of two placements below comes
  // from the occupier alone.
  combat_test::TakeQueued<dsp::CmdBase>();
  auto made = std::make_unique<OccupierFortification>(true);
  // No step has run when the checks below are made: an immediate occupier does all its placing
  // inside addUnits, which leaves m_units empty and lists the units in the order given.
  made->addUnits({first, second});
  EXPECT_EQ(U(first).m_position, Post(0));
  EXPECT_EQ(U(second).m_position, Post(1));
  EXPECT_TRUE(Loaded(first) && Loaded(second));
  EXPECT_TRUE(made->m_units.empty());
  EXPECT_EQ(made->m_listUnitIDsOnPositions, (Ids{first, second}));
  EXPECT_EQ(combat_test::TakeQueued<dsp::cmd::AbsolutePlacement>().size(), 2u) << "the placements are shown";
  EXPECT_TRUE(made->isCompanyInFort(company));
  EXPECT_TRUE(made->isCompanyFullyInFort(company));

  // The time is read before the squad is added because the limits below are relative to it: not
  // complete after 499, complete after 500.
  const int32_t added = cs.GetTime();
  // The task force takes ownership, and the raw pointer is kept only to look at the squad while it
  // is held there.
  auto* occupier = static_cast<OccupierFortification*>(Player().addSquad(std::move(made)));
  cs.m_evaluationQueue->RunUntil(added + 499);
  EXPECT_FALSE(occupier->m_bComplete);
  cs.m_evaluationQueue->RunUntil(added + 500);
  EXPECT_TRUE(occupier->m_bComplete);
  EXPECT_FALSE(occupier->IsFinished()) << "until the task force takes the units on positions";
  // Plays the part of the task force taking the units over. Completion alone does not finish the
  // squad; its list of units on positions must be empty too.
  occupier->m_listUnitIDsOnPositions.clear();
  EXPECT_TRUE(occupier->IsFinished());
}

TEST_F(Squads, AUnitWalksToItsEntranceAndIsPlacedOnItsPositionWithinFourOfIt) {
  const int32_t walker = Planned(0, 100, 70);
  const int32_t direct = Planned(2, 108, 80);
  OccupierFortification occupier;
  occupier.addUnits({walker, direct});
  EXPECT_EQ(occupier.m_units, (Ids{walker, direct}));
  EXPECT_EQ(Record(walker).finalDest, manager().getFortification(0).m_vecDoors[0].m_Position) << "the entrance";
  EXPECT_EQ(Record(direct).finalDest, Post(2)) << "a position without an entrance";

  U(walker).m_position = {100.0f, 94.1f, 0.0f};  // 4.1 short: still walking
  // Only 1 short of its position and still not placed: the distance of 4 applies to an entrance,
  // and this position has none, so the unit has to reach its destination.
  U(direct).m_position = {108.0f, 99.0f, 0.0f};
  WorkingStep(occupier, cs);
  EXPECT_FALSE(occupier.m_bComplete);
  EXPECT_EQ(occupier.m_units, (Ids{walker, direct}));

  combat_test::TakeQueued<dsp::CmdBase>();
  // Now 3.9 past the door at y = 90, within the 4 allowed, though still 6.1 short of the position
  // itself. The distance is therefore measured from the entrance and not from the position.
  U(walker).m_position = {100.0f, 93.9f, 0.0f};
  U(direct).m_position = Record(direct).finalDest;
  WorkingStep(occupier, cs);
  EXPECT_TRUE(occupier.m_units.empty());
  EXPECT_TRUE(occupier.m_bComplete);
  EXPECT_EQ(occupier.m_listUnitIDsOnPositions, (Ids{walker, direct}));
  EXPECT_TRUE(Loaded(walker) && Loaded(direct));
  EXPECT_EQ(U(walker).m_position, Post(0)) << "placed from its entrance onto the position";
  EXPECT_EQ(combat_test::TakeQueued<dsp::cmd::AbsolutePlacement>().size(), 1u) << "the unit that walked to its position is not placed again";
}

TEST_F(Squads, AUnitOnItsPositionIsConfirmedAtOnceAndOneWhosePositionClosesIsSentThereUnconfirmed) {
  // Stands exactly on position 1 at (104, 100), so addUnits confirms it without a step and it
  // never enters m_units.
  const int32_t standing = Planned(1, 104, 100);
  const int32_t closedOut = Planned(0, 100, 60);
  OccupierFortification occupier;
  occupier.addUnits({standing, closedOut});
  EXPECT_EQ(occupier.m_units, Ids{closedOut});
  EXPECT_EQ(occupier.m_listUnitIDsOnPositions, Ids{standing});
  EXPECT_TRUE(Loaded(standing));

  // Marks the position as closed while its unit is still walking to the door. The next working
  // step has to notice this and change the unit's order.
  manager().m_conFortifications[0]->m_vecPositions[0].m_nMapEntityID = logic::kDestroyedMapEntity;
  WorkingStep(occupier, cs);
  EXPECT_EQ(occupier.m_listFreeUnits, Ids{closedOut});
  EXPECT_EQ(Record(closedOut).originalIdealDest, Post(0)) << "sent to the closed position's point";
  // The unit is on the free list and among the walking units at once; being freed does not end its
  // walk.
  EXPECT_EQ(occupier.m_units, Ids{closedOut});

  U(closedOut).m_position = Record(closedOut).finalDest;
  WorkingStep(occupier, cs);
  EXPECT_TRUE(occupier.m_units.empty());
  EXPECT_EQ(occupier.m_listUnitIDsOnPositions, (Ids{standing, closedOut}));
  EXPECT_FALSE(Loaded(closedOut)) << "a closed position is not confirmed";
  EXPECT_EQ(occupier.m_listFreeUnits, Ids{closedOut});
}

TEST_F(Squads, TheLastConfirmedUnitOfACompanyListsItFullyInsideAgainAfterARefill) {
  const int32_t first = Planned(0, 100, 70);
  const int32_t second = Planned(1, 104, 70);
  OccupierFortification occupier;
  occupier.addUnits({first, second});
  // Both positions share the door at (100, 90), so each unit in turn is put 1 away from it,
  // although the second one's position lies at x = 104.
  U(first).m_position = {100.0f, 91.0f, 0.0f};
  WorkingStep(occupier, cs);
  EXPECT_TRUE(occupier.isCompanyInFort(company));
  EXPECT_FALSE(occupier.isCompanyFullyInFort(company)) << "its second unit still walks";
  U(second).m_position = {100.0f, 91.0f, 0.0f};
  WorkingStep(occupier, cs);
  EXPECT_EQ(occupier.m_listCompanyIDsFullyInFort, Ids{company});

  // The refill already stands on position 2, so addUnits confirms it at once and it is again the
  // last unit of its company to be confirmed.
  const int32_t refill = Planned(2, 108, 100);
  occupier.addUnits({refill});
  // The two lists treat repeats differently: the company is added to the fully inside list each
  // time its last unit is confirmed, here twice, but appears only once in the list of companies
  // inside.
  EXPECT_EQ(occupier.m_listCompanyIDsFullyInFort, (Ids{company, company}));
  EXPECT_EQ(occupier.m_listCompanyIDsInFort, Ids{company});
}

TEST_F(Squads, TheSurroundSquadSendsItsUnitsToTheSlotsInListOrder) {
  // The x values 50, 10 and 30 are deliberately out of order, while the slots run from 90 to 100.
  // Giving out slots from left to right would send b to the first one; list order sends a there.
  const int32_t a = MemberOf(company, infantry, 50, 50);
  const int32_t b = MemberOf(company, infantry, 10, 50);
  const int32_t c = MemberOf(company, infantry, 30, 50);
  SurroundArranger arranger(0);
  EXPECT_EQ(arranger.createShape({12345}), nullptr) << "no live unit, no shape";
  arranger.setShape(Formation({90.0f, 80.0f, 0.0f}, {{90, 80}, {95, 80}, {100, 80}}));
  arranger.addUnits({a, b, c});
  arranger.Prepare();
  EXPECT_EQ(arranger.m_nCurrentCombatantID, side);
  const std::vector<int32_t> units{a, b, c};
  for (size_t k = 0; k < units.size(); ++k) {
    const logic::Position slot = arranger.getShape()->getUnitPosition(static_cast<int32_t>(k));
    EXPECT_EQ(Record(units[k]).originalIdealDest.x, slot.x) << "slot " << k;
    EXPECT_EQ(Record(units[k]).originalIdealDest.y, slot.y) << "slot " << k;
  }
  // c arrives before a, yet the units on positions are expected as a, c: the step goes through
  // them in list order, not in order of arrival.
  Arrive(c);
  Arrive(a);
  arranger.Step(cs);
  EXPECT_EQ(arranger.getUnitsOnPositions(), (Ids{a, c}));
  EXPECT_EQ(arranger.m_units, Ids{b});
  // The squad is finished once no unit is walking and none is waiting on its position, so both
  // lists are emptied.
  arranger.removeUnits({b});
  arranger.getUnitsOnPositions().clear();
  EXPECT_TRUE(arranger.IsFinished());
}

TEST_F(Squads, TheRotatorTurnsOnlyAStandingUnitOfAFacingClassTowardItsTarget) {
  // The two prototypes differ only in their first argument, so the lorry case shows the effect of
  // the class and nothing else.
  logic::UnitPrototype& tank = Prototype(0x40002, u"Tracks", 8.0f, 1.0f, 4.0f, 3.0f, 3.0f, 6.0f);
  logic::UnitPrototype& lorry = Prototype(0x2, u"Tracks", 8.0f, 1.0f, 4.0f, 3.0f, 3.0f, 6.0f);
  const float aim = logic::kPi / 6.0f;  // 30 degrees off every heading below
  const int32_t target = MemberOf(NewCompany(), infantry, 500.0f, 500.0f);
  struct Case {
    const char* name;
    logic::UnitPrototype* prototype;
    bool moving;
    bool aims;
    bool turned;
  };
  const std::vector<Case> cases = {{"a standing tank", &tank, false, true, true},
                                   {"a moving tank", &tank, true, true, false},
                                   {"a lorry", &lorry, false, true, false},
                                   {"a tank without a target", &tank, false, false, false}};
  RotatorToTarget rotator;
  std::vector<int32_t> units;
  for (size_t i = 0; i < cases.size(); ++i) {
    // The first unit stands at about (413.4, 450), which is 100 from the target at 30 degrees.
    // Each later one is 10 further along x, so its bearing differs a little, and the expected
    // heading is asked of each unit rather than taken from aim.
    const float x = 500.0f - 100.0f * logic::FloatCos(aim) + 10.0f * static_cast<float>(i);
    const float y = 500.0f - 100.0f * logic::FloatSin(aim);
    const int32_t id = MemberOf(company, *cases[i].prototype, x, y);
    logic::Unit& unit = U(id);
    unit.m_WeaponsData.resize(1);
    unit.m_WeaponsData[0].pWeaponSet = logic::GetDefaultWeaponSetInfo();
    unit.m_WeaponsData[0].targetID = cases[i].aims ? target : -1;
    // A destination 20 ahead makes a unit a moving one; a standing unit gets its own place as
    // destination. Both start with heading 0, which the checks below read as not turned.
    const logic::Position stand = cases[i].moving ? logic::Position{x + 20.0f, y, 0.0f} : unit.m_position;
    cs.m_trafficCtrlr->resetUnitDestination(id, stand, 0);
    units.push_back(id);
    rotator.m_units.push_back(id);
  }
  rotator.Step(cs);
  for (size_t i = 0; i < cases.size(); ++i) {
    float towards = 0.0f;
    U(units[i]).getWeaponAimDirection(towards);
    const float heading = Record(units[i]).finalDest.heading;
    if (cases[i].turned) {
      EXPECT_EQ(heading, towards) << cases[i].name;
      // Guards the equality above, which would also hold for a rotator that did nothing if the aim
      // direction came out as 0.
      EXPECT_NE(heading, 0.0f) << cases[i].name;
    } else {
      EXPECT_EQ(heading, 0.0f) << cases[i].name;
    }
  }
  EXPECT_FALSE(rotator.IsFinished());
  // The same unit is named twice but removed once, leaving three of the four.
  rotator.removeUnits({units[0], units[0]});
  EXPECT_EQ(rotator.m_units.size(), 3u);
}

// --- save, load, run on --------------------------------------------------------------------------

struct Snapshot {
  std::vector<uint32_t> sums;
  std::vector<bool> loaded;
  std::vector<logic::Position> positions;
};

// Runs the battle on for 12000 and records a checksum every 500, which makes 24. From 1200 the
// first is taken at 1700 and the last at 13200, so the index of a differing sum tells when two
// runs parted.
Snapshot RunOn(logic::CombatState& cs, const std::vector<int32_t>& units, int32_t from) {
  // Two battles exist in the test below, so the one about to run has to be made the current one
  // first.
  logic::SetCurrentCombatState(&cs);
  Snapshot snapshot;
  for (int32_t time = from + 500; time <= from + 12000; time += 500) {
    cs.m_evaluationQueue->RunUntil(time);
    snapshot.sums.push_back(fortification_test::Checksum(cs));
  }
  for (const int32_t unitID : units) {
    const logic::StPositionRef* ref = cs.m_poFortificationManager->getPositionRef(unitID);
    snapshot.loaded.push_back(ref != nullptr && ref->bLoaded);
    const logic::Unit* unit = cs.GetUnit(unitID);
    // A unit that no longer exists gets a default position, which keeps the entries in step with
    // the list of units.
    snapshot.positions.push_back(unit != nullptr ? unit->m_position : logic::Position{});
  }
  return snapshot;
}

TEST_F(Squads, SquadsSavedMidWalkRunOnWithTheSameReferencesPositionsAndChecksums) {
  cs.m_stateController->Start(1000, 1000, 5);
  const std::vector<int32_t> walkers{Planned(0, 100, 80), Planned(1, 104, 82), Planned(2, 108, 85)};
  // Has no position in the trench; it belongs to the surround squad, so that both kinds of squad
  // are in the save.
  const int32_t outside = MemberOf(company, infantry, 80, 80);
  auto occupier = std::make_unique<OccupierFortification>();
  occupier->addUnits({walkers.begin(), walkers.end()});
  Player().addSquad(std::move(occupier));
  auto arranger = std::make_unique<SurroundArranger>(0);
  arranger->setShape(Formation({90.0f, 95.0f, 0.0f}, {{90, 95}}));
  arranger->addUnits({outside});
  Player().addSquad(std::move(arranger));
  cs.m_evaluationQueue->RunUntil(1200);
  // If the first walker were already inside, the save would no longer cover a walk, so the test
  // stops here.
  ASSERT_FALSE(Loaded(walkers[0])) << "saved while the units walk";

  const tactics_test::SavedBattle battle{cs, {}, {&infantry}};
  // The save and its checksum must come before RunOn, which moves this same battle forward.
  const std::vector<uint8_t> saved = tactics_test::SaveBattle(battle);
  const uint32_t atSave = fortification_test::Checksum(cs);
  std::vector<int32_t> all = walkers;
  all.push_back(outside);
  const Snapshot unsaved = RunOn(cs, all, 1200);
  EXPECT_TRUE(unsaved.loaded[0] && unsaved.loaded[1] && unsaved.loaded[2]) << "the walkers got in";

  logic::CombatState loaded;
  ASSERT_TRUE(tactics_test::LoadBattle(saved, {loaded, {}, {&infantry}}));
  loaded.m_pMap = &map;  // a loaded battle reads its map again; it is not in the save
  EXPECT_EQ(fortification_test::Checksum(loaded), atSave);
  const Snapshot reloaded = RunOn(loaded, all, 1200);
  loaded.m_pMap = nullptr;
  EXPECT_EQ(reloaded.loaded, unsaved.loaded);
  EXPECT_EQ(reloaded.positions, unsaved.positions);
  EXPECT_EQ(reloaded.sums, unsaved.sums);
  // The second run made the loaded battle current, and that one is destroyed at the end of this
  // test, so the fixture's battle is made current again.
  logic::SetCurrentCombatState(&cs);
}

}  // namespace
