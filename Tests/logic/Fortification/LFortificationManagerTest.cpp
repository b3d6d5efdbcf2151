// The fortification manager: free ids, the vehicle alarm, the occupation records (arrival,
// leaving, dead units, the house a company holds, destroyed entities), and its saved form: a
// battle saved mid-occupation runs on exactly as the battle never saved, and a house map that
// names no house of the manager fails the load.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/FortificationCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Combat/SavedBattle.h"
#include "tests/logic/Fortification/FortificationChecksum.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::LFortification;
using logic::LFortificationHouse;
using logic::LFortificationManager;
using logic::LFortPosition;
using logic::StPositionRef;
using logic::Unit;
using Bytes = std::vector<uint8_t>;

// Fortification ids and map entity ids are separate number ranges, so the trench and its first
// entity can both be 5. A third number, the index in the manager's list, is what position
// references use.
constexpr int32_t kTrenchID = 5;
constexpr int32_t kHouseID = 400;
constexpr int32_t kTrenchEntity = 5;  // under the trench's first section
constexpr int32_t kSectionEntity = 6;  // under its second
constexpr int32_t kHouseEntity = 9;

// A trench of two sections (entities 5 and 6, one position on each, entered through one door) and
// a house on entity 9 (two positions, one door whose leave correction is set), on a grid of
// 20 x 20 cells of 10, with one infantry company of four units and one of two.
class FortManager : public combat_test::CombatStateTest {
 protected:
  // The grid is sized before entities are put on it, and the state controller gets the same
  // dimensions. The trench is added first and the house second, so throughout these tests number 0
  // means the trench and number 1 the house.
  FortManager() {
    cs.m_grid->init(200, 200, 10);
    cs.m_stateController->Start(200, 200, 10);
    AddEntity(kTrenchEntity, 20.0f, 20.0f, 0);
    AddEntity(kSectionEntity, 40.0f, 20.0f, 0);
    AddEntity(kHouseEntity, 100.0f, 100.0f, 0);

    auto trench = std::make_unique<LFortification>();
    trench->m_nFortID = kTrenchID;
    trench->addPosition(LFortPosition(20.0f, 20.0f, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    trench->addPosition(LFortPosition(40.0f, 20.0f, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    trench->addPosition(LFortPosition(30.0f, 10.0f, -1.0f, 0.0f, 0, -1), LFortification::kDoor);
    trench->m_listMapEntityIDs = {kTrenchEntity, kSectionEntity};
    // Each section position names the entity it stands on. This ties a destroyed entity to the one
    // position it closes, while the list above covers the whole trench.
    trench->m_vecPositions[0].m_nMapEntityID = kTrenchEntity;
    trench->m_vecPositions[1].m_nMapEntityID = kSectionEntity;
    manager().addFortification(std::move(trench));

    auto house = std::make_unique<LFortificationHouse>();
    house->m_nFortID = kHouseID;
    house->addPosition(LFortPosition(100.0f, 100.0f, 0.0f, 0.0f, 0, 0), LFortification::kInner);
    house->addPosition(LFortPosition(102.0f, 100.0f, 0.0f, 0.0f, 0, 0), LFortification::kInner);
    house->addPosition(LFortPosition(96.0f, 100.0f, 0.0f, 3.0f, 0, -1), LFortification::kDoor);
    house->setMapEntity(kHouseEntity);
    // The raw pointer is registered before the house is moved into the manager, because
    // house.get() is null afterwards. Moving a unique_ptr leaves the object where it is, so the
    // registered pointer stays valid.
    manager().setDecorationHouse(kHouseEntity, house.get());
    manager().addFortification(std::move(house));

    owner = AddCombatant();
    company = AddCompany(owner);
    // The units start around (150, 150), well away from both fortifications, so none is on a
    // position until a test puts it there.
    for (int i = 0; i < 4; ++i) units.push_back(AddUnit(company, 150.0f, 150.0f + static_cast<float>(i)));
    other = AddCompany(owner);
    for (int i = 0; i < 2; ++i) others.push_back(AddUnit(other, 160.0f, 150.0f + static_cast<float>(i)));
    // Both traffic flags are set beforehand so that tests can see a house take them away and
    // leaving give them back.
    for (int32_t id : units) cs.GetUnit(id)->setFlags(Unit::kTakesPartInTraffic | Unit::kMoving);
    for (int32_t id : others) cs.GetUnit(id)->setFlags(Unit::kTakesPartInTraffic | Unit::kMoving);
  }

  LFortificationManager& manager() { return *cs.m_poFortificationManager; }
  // Relies on the house being the second fortification added; with another order the reference
  // cast would throw.
  LFortificationHouse& house() { return dynamic_cast<LFortificationHouse&>(*manager().m_conFortifications[1]); }

  void AddEntity(int32_t id, float x, float y, uint32_t entityProperties) {
    logic::Grid::MapEntityData entity(logic::kMapPropertyFortification, id);
    entity.position = {x, y, 0.0f};
    entity.entityProperties = entityProperties;
    entity.HP = entity.max_HP = 100;
    // The outline is a square of side 6 given as four edges, each starting where the previous one
    // ended, so that it closes.
    ASSERT_TRUE(cs.m_grid->addMapEntity(entity, {{{-3, -3}, {3, -3}}, {{3, -3}, {3, 3}}, {{3, 3}, {-3, 3}}, {{-3, 3}, {-3, -3}}}));
  }
  // The planner's part: the unit walks to the fortification's position.
  void Assign(int32_t unitID, int32_t number, int32_t position) {
    // The reference holds both the fortification's number in the list and its id, and the two must
    // name the same fortification. The loaded flag is left at its default, so the unit counts as
    // still on its way until it is confirmed.
    StPositionRef ref;
    ref.nFortNumberInVector = number;
    ref.nPosNumberInVector = position;
    ref.nFortID = manager().getFortification(number).m_nFortID;
    ref.nCompanyID = cs.GetUnit(unitID)->m_companyID;
    manager().setPositionRef(unitID, ref);
  }
  // The unit walks there and is confirmed on arrival.
  bool Occupy(int32_t unitID, int32_t number, int32_t position) {
    // Puts the unit exactly on the position before confirming. The result is the manager's answer,
    // so tests also use this to check refusals, and the reference made by Assign remains after
    // one.
    Assign(unitID, number, position);
    const logic::Position& place = manager().getFortification(number).m_vecPositions[position].m_Position;
    cs.GetUnit(unitID)->m_position = place;
    return manager().confirmOccupation(unitID);
  }
  // The trench's first entity is destroyed under one occupant while another holds the second
  // section; bit 5 of the entity's flags decides whether the occupant dies with it.
  void DestroyTrenchSection(bool deadBody) {
    // The property is set before the entity is destroyed, since it decides the occupant's fate at
    // that moment. Both sections are occupied first, so the test can tell an effect on one section
    // from an effect on the whole trench.
    cs.m_grid->getMapEntityData(kTrenchEntity).entityProperties = deadBody ? logic::kEntityHasDeadBody : 0;
    ASSERT_TRUE(Occupy(units[0], 0, 0));
    ASSERT_TRUE(Occupy(units[1], 0, 1));
    manager().onMapEntityDestroyed(kTrenchEntity, -1);
    EXPECT_EQ(manager().getFortification(0).m_vecPositions[0].m_nMapEntityID, logic::kDestroyedMapEntity);
    EXPECT_EQ(manager().getFortification(0).m_listMapEntityIDs, std::list<int32_t>{kSectionEntity});
    EXPECT_EQ(Dead(units[0]), deadBody);
    // Comparing with deadBody checks both directions at once: the reference is gone if the
    // occupant died and is still there if it lived.
    EXPECT_EQ(manager().getPositionRef(units[0]) == nullptr, deadBody);
    if (!deadBody) {
      EXPECT_FALSE(manager().canUnitAct(units[0])) << "a closed position";
    }
    EXPECT_FALSE(Dead(units[1])) << "the other section stands";
    EXPECT_NE(manager().getPositionRef(units[1]), nullptr);
    EXPECT_TRUE(manager().canUnitAct(units[1]));
  }
  // A unit that has been removed from the battle counts as dead, as does one still present with no
  // health left.
  bool Dead(int32_t unitID) const { return cs.GetUnit(unitID) == nullptr || cs.GetUnit(unitID)->m_HP <= 0; }

  int32_t owner = -1;
  int32_t company = -1;
  int32_t other = -1;
  std::vector<int32_t> units;
  std::vector<int32_t> others;
};

TEST(FortificationManagerIds, TheNextFreeIdIsTheSmallestNoFortificationHas) {
  struct Case {
    std::vector<int32_t> ids;
    int32_t expected;
  };
  // The cases cover a gap (0, 1, 3 gives 2), a duplicate that must not be counted twice (0, 0
  // gives 1), an empty manager (0) and ids out of order (5, 1, 0 gives 2).
  for (const Case& c : {Case{{0, 1, 3}, 2}, Case{{0, 0}, 1}, Case{{}, 0}, Case{{5, 1, 0}, 2}}) {
    LFortificationManager manager;
    for (int32_t id : c.ids) {
      auto fort = std::make_unique<LFortification>();
      fort->m_nFortID = id;
      manager.addFortification(std::move(fort));
    }
    EXPECT_EQ(manager.nextFreeFortID(), c.expected) << testing::PrintToString(c.ids);
  }
}

TEST_F(FortManager, AVehicleAlarmsOnlyUnitsOnTheirPositionsAheadOfItBetweenItsSides) {
  logic::UnitPrototype tank;
  tank.radius = 4.0f;  // reach 20
  tank.width = 4.0f;   // half-width 3
  const int32_t vehicle = AddUnit(other, 0.0f, 0.0f);
  cs.GetUnit(vehicle)->m_pPrototype = &tank;
  cs.GetUnit(vehicle)->m_moveVector[0] = 1.0f;  // heading along +x
  struct Case {
    const char* what;
    float vx, vy;       // the vehicle
    float dx, dy;       // the unit's position relative to the trench position
    bool alarmed;
  };
  // The trench position is at (20, 20).
  const Case cases[] = {
      {"ahead", 10.0f, 20.0f, 0.0f, 0.0f, true},
      {"behind", 30.0f, 20.0f, 0.0f, 0.0f, false},
      {"beside", 20.0f, 10.0f, 0.0f, 0.0f, false},
      {"ahead but off its position", 10.0f, 20.0f, 0.5f, 0.0f, false},
      {"ahead but out of reach", -5.0f, 20.0f, 0.0f, 0.0f, false},
  };
  // The unit is confirmed once for all the cases. The loop then moves it directly, which leaves
  // its reference in place, so being off its position depends on coordinates alone.
  Occupy(units[0], 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restarting the controller clears the danger left by the previous case, so each result comes
    // from its own hit.
    cs.m_stateController->Start(200, 200, 10);  // no danger anywhere
    cs.GetUnit(vehicle)->m_position = {c.vx, c.vy, 0.0f};
    cs.GetUnit(units[0])->m_position = {20.0f + c.dx, 20.0f + c.dy, 0.0f};
    // The entity hit is the second section's while the unit holds the first, so the alarm reaches
    // the whole fortification and not just the section that was touched.
    manager().onVehicleHitFortification(vehicle, kSectionEntity);
    EXPECT_EQ(cs.m_stateController->dangerLevelOf(*cs.GetUnit(units[0])) > 0, c.alarmed);
  }
  cs.m_stateController->Start(200, 200, 10);
  // Both are put back as in the case that does raise an alarm, so the zero at the end can be due
  // only to which entity was hit.
  cs.GetUnit(vehicle)->m_position = {10.0f, 20.0f, 0.0f};
  cs.GetUnit(units[0])->m_position = {20.0f, 20.0f, 0.0f};
  manager().onVehicleHitFortification(vehicle, kHouseEntity);  // the house: not the unit's fortification
  manager().onVehicleHitFortification(vehicle, 77);            // no fortification's entity
  EXPECT_EQ(cs.m_stateController->dangerLevelOf(*cs.GetUnit(units[0])), 0);
}

TEST_F(FortManager, ConfirmingTwiceChangesNothingTheSecondTime) {
  EXPECT_FALSE(manager().confirmOccupation(units[0])) << "no reference yet";
  ASSERT_TRUE(Occupy(units[0], 0, 0));
  const uint32_t flags = cs.GetUnit(units[0])->m_abilitiesMask;
  // Taking the command here also clears it away, which lets the later check for an empty queue
  // speak for the second confirmation alone.
  ASSERT_EQ(Take<dsp::cmd::FortOccupy>().size(), 1u);
  EXPECT_FALSE(manager().confirmOccupation(units[0]));
  EXPECT_EQ(cs.GetUnit(units[0])->m_abilitiesMask, flags);
  EXPECT_TRUE(Take<dsp::CmdBase>().empty());

  manager().m_conFortifications[0]->m_vecPositions[1].m_nMapEntityID = logic::kDestroyedMapEntity;
  EXPECT_FALSE(Occupy(units[1], 0, 1)) << "a closed position";
  // The entity is restored before the kind is changed, so the second refusal has one cause and not
  // two.
  manager().m_conFortifications[0]->m_vecPositions[1].m_nMapEntityID = kSectionEntity;
  manager().m_conFortifications[0]->m_vecPositions[1].m_nKind = -1;
  EXPECT_FALSE(Occupy(units[1], 0, 1)) << "a position that cannot be held";
  // Both refusals leave the reference in place but not loaded, as if the unit were still walking.
  EXPECT_FALSE(manager().getPositionRef(units[1])->bLoaded);
}

TEST_F(FortManager, ATrenchGivesOnlyTheInsideFlagAHouseAlsoShieldsAndHoldsTheUnitAndLeavingUndoesBoth) {
  constexpr uint32_t kTraffic = Unit::kTakesPartInTraffic | Unit::kMoving;
  constexpr uint32_t kInside = Unit::kNotANeighbour;
  constexpr uint32_t kShielded = Unit::kTakesNoDamage | Unit::kDisappearsOnDeath;
  ASSERT_TRUE(Occupy(units[0], 0, 0));
  // In the trench the unit keeps its traffic flags and gains one more. In the house both traffic
  // flags are gone and the two shielding flags are added.
  EXPECT_EQ(cs.GetUnit(units[0])->m_abilitiesMask, kTraffic | kInside);
  // 15 is the four restriction bits 1, 2, 4 and 8 together, the same ones the house sets one by
  // one below.
  EXPECT_EQ(cs.GetUnit(units[0])->getRestrictionExpiry(15), 0);
  EXPECT_FALSE(manager().getPositionRef(units[0])->bNeedCorrection) << "its door has no leave correction";

  ASSERT_TRUE(Occupy(units[1], 1, 0));
  EXPECT_EQ(cs.GetUnit(units[1])->m_abilitiesMask, kInside | kShielded);
  for (uint32_t bit : {1u, 2u, 4u, 8u})
    EXPECT_EQ(cs.GetUnit(units[1])->getRestrictionExpiry(bit), cs.GetTime() + 2000) << bit;
  EXPECT_TRUE(manager().getPositionRef(units[1])->bNeedCorrection);
  const auto occupied = Take<dsp::cmd::FortOccupy>();
  ASSERT_EQ(occupied.size(), 2u);
  EXPECT_EQ(occupied[0]->m_nUnitID, units[0]);
  EXPECT_FALSE(occupied[0]->m_bClosedFort);
  EXPECT_EQ(occupied[1]->m_nUnitID, units[1]);
  EXPECT_TRUE(occupied[1]->m_bClosedFort);
  EXPECT_EQ(manager().getUnitFortification(units[1]), manager().m_conFortifications[1].get());
  // units[1] is in the house, yet the answer is null: this lookup goes by the company's first
  // loaded unit, which is in the trench. The next lookup accepts any fortification and so returns
  // the trench.
  EXPECT_EQ(manager().getCompanyFortification(company), nullptr) << "its first loaded unit holds the trench";
  EXPECT_EQ(manager().getCompanyAnyFortification(company), manager().m_conFortifications[0].get());

  for (int32_t id : {units[0], units[1]}) manager().releaseUnit(id);
  for (int32_t id : {units[0], units[1]}) EXPECT_EQ(cs.GetUnit(id)->m_abilitiesMask, kTraffic) << id;
  const auto left = Take<dsp::cmd::FortLeave>();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_FALSE(left[0]->m_bClosedFort);
  EXPECT_TRUE(left[1]->m_bClosedFort);
  // Leaving has two stages. Flags and display commands change at once, while the unit's id waits
  // in this list, in order of release, until Update removes the references.
  EXPECT_EQ(manager().m_UnregisteredUnitIDs, (std::list<int32_t>{units[0], units[1]}));
  EXPECT_NE(manager().getPositionRef(units[0]), nullptr) << "the reference stays until the next update";
  manager().Update();
  EXPECT_EQ(manager().getPositionRef(units[0]), nullptr);
  EXPECT_TRUE(manager().m_UnregisteredUnitIDs.empty());
}

TEST_F(FortManager, ADeadUnitsReleaseIsQueuedWithoutADisplayCommand) {
  Occupy(units[0], 0, 0);
  // Discards the commands of the occupation, so the later check sees what the removal itself
  // produced.
  Take<dsp::CmdBase>();
  cs.RemoveUnit(units[0]);
  // The message is only a name and carries no unit id, so the manager has to find out for itself
  // which of its references belongs to a unit that no longer exists.
  manager().OnMessage(logic::RegisterLogicMessageName(u"CS::Unit::Remove"));
  EXPECT_EQ(manager().m_UnregisteredUnitIDs, std::list<int32_t>{units[0]});
  EXPECT_TRUE(Take<dsp::cmd::FortLeave>().empty());
  manager().Update();
  EXPECT_EQ(manager().getPositionRef(units[0]), nullptr);
}

TEST_F(FortManager, TheHouseIsShownFreeOnceWhenItsCompanysLastUnitHasLeft) {
  Occupy(units[0], 1, 0);
  Occupy(units[1], 1, 1);
  // Two units went in, but the state of the house changed once, with the first. The second finds
  // it already held by its own company.
  const auto shown = Take<dsp::cmd::UpdateFortState>();
  ASSERT_EQ(shown.size(), 1u) << "the company's first unit marks the house";
  EXPECT_TRUE(shown[0]->m_bOccupied);
  EXPECT_EQ(shown[0]->m_nMELogicID, kHouseEntity);
  EXPECT_EQ(shown[0]->m_CompanyID, company);
  EXPECT_EQ(manager().getHouseCompany(kHouseID), company);

  // Each release is followed by an update, because the reference is dropped there, and the house
  // can be seen as empty only after the last one is gone.
  manager().releaseUnit(units[0]);
  manager().Update();
  EXPECT_TRUE(Take<dsp::cmd::UpdateFortState>().empty()) << "another unit of the company is still inside";
  manager().releaseUnit(units[1]);
  manager().Update();
  const auto freed = Take<dsp::cmd::UpdateFortState>();
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_FALSE(freed[0]->m_bOccupied);
  EXPECT_EQ(freed[0]->m_nMELogicID, kHouseEntity);
  // A freed house is reported with company -1, the same value getHouseCompany returns when nobody
  // holds it.
  EXPECT_EQ(freed[0]->m_CompanyID, -1);
  EXPECT_EQ(manager().getHouseCompany(kHouseID), -1);
  EXPECT_EQ(manager().getCompanyFortification(company), nullptr);
}

TEST_F(FortManager, ADestroyedHouseKillsItsLoadedOccupantsOnlyAndLeavesTheThreeHouseMaps) {
  Occupy(units[0], 1, 0);
  Assign(units[1], 1, 1);  // still walking there
  // The other two maps are already filled, one by the fixture and one by the occupation. This
  // entry is set by hand, so that all three name the house when it is destroyed.
  manager().m_FirePointlCompanyFortHouse[other] = &house();
  ASSERT_EQ(manager().m_SimpleCompanyFort.count(company), 1u);
  manager().onMapEntityDestroyed(kHouseEntity, owner);
  EXPECT_TRUE(Dead(units[0]));
  EXPECT_EQ(manager().getPositionRef(units[0]), nullptr);
  EXPECT_FALSE(Dead(units[1]));
  // The walking unit survives and keeps its reference to a position that is now closed, which is
  // why it can't act at the end of the test.
  EXPECT_NE(manager().getPositionRef(units[1]), nullptr);
  EXPECT_TRUE(manager().m_DecorationFortHouse.empty());
  EXPECT_TRUE(manager().m_FirePointlCompanyFortHouse.empty());
  EXPECT_TRUE(manager().m_SimpleCompanyFort.empty());
  EXPECT_FALSE(house().hasIntactPosition());
  EXPECT_FALSE(manager().canUnitAct(units[1]));
}

TEST_F(FortManager, ADestroyedTrenchEntityWithBitFiveKillsTheOccupantsOfItsSectionOnly) {
  DestroyTrenchSection(true);
}

TEST_F(FortManager, ADestroyedTrenchEntityWithoutBitFiveClosesItsSectionAndKillsNobody) {
  DestroyTrenchSection(false);
}

// --- the saved form ------------------------------------------------------------------------------

Bytes SaveBattle(logic::CombatState& cs) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  combat_test::SavedBattle game{cs};
  // The function returns a value, and gtest's ASSERT macros work only in functions returning void,
  // so a failed save is recorded here and the bytes are returned regardless.
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, game));
  return stream.ToBytes();
}

// The bytes are taken by value because the stream reads from this buffer directly; the copy lives
// as long as the stream and leaves the caller's saved battle untouched.
bool LoadBattle(Bytes bytes, logic::CombatState& cs) {
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  combat_test::SavedBattle game{cs};
  return kv::LoadRoot(*holder.CreateBinary(), stream, game);
}

using fortification_test::Checksum;

// What happens to the battle after the save, the same in both runs: a walking unit arrives, units
// leave the house and the trench; a checksum after each step.
std::vector<uint32_t> RunOn(logic::CombatState& cs, const std::vector<int32_t>& units, const std::vector<int32_t>& others) {
  // The current battle is global, so it must be switched to the one being run before anything
  // else. Units are looked up by id in that battle, which lets the same steps work on the original
  // and on the loaded copy.
  logic::SetCurrentCombatState(&cs);
  LFortificationManager& manager = *cs.m_poFortificationManager;
  std::vector<uint32_t> sums;
  const std::vector<std::pair<int32_t, std::function<void()>>> steps = {
      {450, [&] {
         cs.GetUnit(units[1])->m_position = manager.getFortification(0).m_vecPositions[1].m_Position;
         EXPECT_TRUE(manager.confirmOccupation(units[1]));
         manager.releaseUnit(units[2]);
       }},
      {600, [&] { manager.releaseUnit(others[0]); }},
      {750, [&] { manager.releaseUnit(units[1]); }},
      {900, [] {}},
  };
  for (const auto& [time, act] : steps) {
    // Time is advanced first, then the step acts, then the sum is taken. Each sum therefore
    // includes a release still waiting for its update, and the following one shows the update's
    // effect. The empty step at 900 and the run to 1200 cover the last release, making five sums
    // in all.
    cs.m_evaluationQueue->RunUntil(time);
    act();
    sums.push_back(Checksum(cs));
  }
  cs.m_evaluationQueue->RunUntil(1200);
  sums.push_back(Checksum(cs));
  return sums;
}

TEST_F(FortManager, ABattleSavedMidOccupationRunsOnWithTheChecksumsOfTheUnsavedRun) {
  test::LogCapture quiet(kv::kLogChannelFile | kv::kLogChannelStatus);  // a battle without a map says so
  cs.Start();
  cs.m_evaluationQueue->RunUntil(150);
  // The save is meant to catch each state at once: units[0] released but not yet updated, units[1]
  // walking, and units[2] and others[0] inside the house for two different companies.
  ASSERT_TRUE(Occupy(units[0], 0, 0));
  ASSERT_TRUE(Occupy(units[2], 1, 0));
  Assign(units[1], 0, 1);  // walking
  cs.m_evaluationQueue->RunUntil(300);
  ASSERT_TRUE(Occupy(others[0], 1, 1));
  manager().releaseUnit(units[0]);  // its reference goes at the next update
  Take<dsp::CmdBase>();

  // The bytes and the sum are taken before RunOn, which changes this battle. Running the original
  // on first also provides the sums the loaded one has to match.
  const Bytes saved = SaveBattle(cs);
  const uint32_t atSave = Checksum(cs);
  const std::vector<uint32_t> unsaved = RunOn(cs, units, others);
  logic::CombatState loaded;
  ASSERT_TRUE(LoadBattle(saved, loaded));
  EXPECT_EQ(Checksum(loaded), atSave);
  const LFortificationManager& back = *loaded.m_poFortificationManager;
  ASSERT_EQ(back.getFortificationCount(), 2u);
  EXPECT_EQ(back.m_UnregisteredUnitIDs, std::list<int32_t>{units[0]});
  ASSERT_NE(back.getPositionRef(units[1]), nullptr);
  EXPECT_FALSE(back.getPositionRef(units[1])->bLoaded);
  EXPECT_TRUE(back.getPositionRef(units[2])->bLoaded);
  // The maps must point to the loaded manager's own house. A pointer to the original battle's
  // house would be equal in content, so the addresses are compared.
  EXPECT_EQ(back.m_DecorationFortHouse.at(kHouseEntity).get(), back.m_conFortifications[1].get());
  EXPECT_EQ(back.m_SimpleCompanyFort.at(company).get(), back.m_conFortifications[1].get());
  EXPECT_EQ(back.m_SimpleCompanyFort.at(other).get(), back.m_conFortifications[1].get());
  EXPECT_EQ(RunOn(loaded, units, others), unsaved);
  // RunOn left the loaded battle as the current one, and it is destroyed when this test ends, so
  // the fixture's battle is made current again.
  logic::SetCurrentCombatState(&cs);
}

// An extra house owned outside the manager, saved before it (or after it), that its house maps
// may name.
struct StrayHouse {
  logic::CombatState& cs;
  std::unique_ptr<LFortification> stray;
  bool strayAfter = false;
  void Serialize(kv::Archive& ar) {
    ar.Member("company prototype", kv::CrossTarget(const_cast<logic::CompanyPrototype&>(*logic::GetDummyCompanyPrototype())))
        .Member("race", kv::CrossTarget(const_cast<logic::RacePrototype&>(*logic::GetDummyRacePrototype())));
    // The position in the stream is what the flag selects. Saved first, the house has been read by
    // the time the maps name it; saved last, the maps refer to an object the reader hasn't reached
    // yet.
    if (!strayAfter) ar.Member("stray", stray);
    ar.Member("(*m_combatState)", kv::CrossTarget(cs));
    if (strayAfter) ar.Member("stray", stray);
  }
};

// A house saved after the manager would be a target the archive fills in at the end of the
// pass, into the map entry: the failed load must not have freed that entry by then (all three
// maps, the entries of the others left standing around it).
TEST_F(FortManager, AHouseMapEntryThatNamesNoHouseOfTheManagerFailsTheLoad) {
  enum Case { kElsewhere, kNull, kSavedAfter, kSavedAfterDecoration, kSavedAfterFirepoint };
  for (Case which : {kElsewhere, kNull, kSavedAfter, kSavedAfterDecoration, kSavedAfterFirepoint}) {
    SCOPED_TRACE(which);
    // Relies on the order of the enum: the three cases that save the stray house behind the battle
    // must stay at the end.
    const bool after = which >= kSavedAfter;
    StrayHouse game{cs, std::make_unique<LFortificationHouse>(), after};
    auto* strayHouse = dynamic_cast<LFortificationHouse*>(game.stray.get());
    LFortificationHouse* house = which == kNull ? nullptr : strayHouse;
    LFortificationManager::HouseMap& map = which == kSavedAfterDecoration ? manager().m_DecorationFortHouse
                                           : which == kSavedAfterFirepoint ? manager().m_FirePointlCompanyFortHouse
                                                                            : manager().m_SimpleCompanyFort;
    // The company id serves as the key in all three maps, even in the one normally keyed by
    // entity, because the fault under test is in the value. The fixture's valid decoration entry
    // is saved along with it.
    map[company] = house;
    // In the last two cases this puts a second bad entry into another map; in kSavedAfter it gives
    // the same map two of them.
    if (after) manager().m_SimpleCompanyFort[other] = house;
    ArchiveHolder holder;
    kv::kvMemStream stream;
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, game));
    Bytes bytes = stream.ToBytes();
    // The entries are taken out of the fixture's manager again, since the stray house dies with
    // this pass of the loop and they would be left pointing at it.
    map.erase(company);
    manager().m_SimpleCompanyFort.erase(other);

    test::LogCapture log;
    logic::CombatState loaded;
    StrayHouse into{loaded, nullptr, after};
    kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder loader;
    EXPECT_FALSE(kv::LoadRoot(*loader.CreateBinary(), in, into));
    const LFortificationManager& back = *loaded.m_poFortificationManager;
    // All three maps must end up empty, including the valid decoration entry for the fixture's
    // house: one bad entry discards everything and not just itself.
    EXPECT_TRUE(back.m_SimpleCompanyFort.empty()) << "no pointer is kept";
    EXPECT_TRUE(back.m_DecorationFortHouse.empty());
    EXPECT_TRUE(back.m_FirePointlCompanyFortHouse.empty());
    bool named = false;
    // The whole log is searched instead of its last line, because the failed load may be reported
    // by others as well.
    for (const auto& line : log.Lines()) named |= line.find(u"LFortificationManager::Serialize") != std::u16string::npos;
    EXPECT_TRUE(named);
    logic::SetCurrentCombatState(&cs);
  }
}

// Every fortification entry is called through (getFortification, the lookups): a saved battle whose
// list holds an entry that names nothing is a failed load, and the manager keeps no such entry.
TEST_F(FortManager, AFortificationEntryThatNamesNothingFailsTheLoad) {
  StrayHouse game{cs, std::make_unique<LFortificationHouse>()};
  // The null entry is added after the trench and the house, so two valid fortifications are read
  // before the failure. It is removed again after saving so that the fixture's own battle doesn't
  // keep it.
  manager().m_conFortifications.push_back(nullptr);
  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, game));
  Bytes bytes = stream.ToBytes();
  manager().m_conFortifications.pop_back();

  test::LogCapture log;
  logic::CombatState loaded;
  StrayHouse into{loaded, nullptr};
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder loader;
  EXPECT_FALSE(kv::LoadRoot(*loader.CreateBinary(), in, into));
  const logic::LFortificationManager& back = *loaded.m_poFortificationManager;
  for (const auto& fortification : back.m_conFortifications) EXPECT_NE(fortification, nullptr);
  // The saved list had three entries, so the numbers 0 to 3 cover each of them and one past the
  // end. Every one must give a fortification that can be used, whatever the failed load left in
  // the list.
  for (int32_t number = 0; number < 4; ++number) (void)back.getFortification(number).m_vecPositions.size();
  EXPECT_NE(log.Text().find(u"an entry of m_conFortifications names no fortification"), std::u16string::npos);
  logic::SetCurrentCombatState(&cs);
}

}  // namespace
