// The squads that fight from and leave fortifications: an occupant shared by two positions manned
// and its units kept from firing 1000 of every 1500 ms until both are gone; a near attacker that
// keeps running without enemies; the fire-place arranger passing pending damage on, seating the
// house units largest damage first with ties drawn from the battle's generator, and seating again
// a seat freed for idleness; the leaving squad taking units out at corrected entrances, and never
// finishing without a manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Fortification/FortificationSquads.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/InfantryFireplace.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Fortification/FortificationSquadsFixture.h"

namespace {

using logic::InfantryFireplace;
using logic::squad::AttackerInFortification;
using logic::squad::AttackerNearFortification;
using logic::squad::FirepointArranger;
using Ids = std::list<int32_t>;

using FortificationSquads = fortification_test::FortSquadsTest;

TEST_F(FortificationSquads, ASharedOccupantIsMannedAtTheNextStepAndLetGoWhenBothItsUnitsDie) {
  // Positions 0 and 1 now name the same weapon unit, so both units loaded below lead to one entry
  // in the squad's blocking map.
  const int32_t occupant = Occupant();
  const int32_t first = InTrench(0);
  const int32_t second = InTrench(1);
  {
    AttackerInFortification attacker;
    // No tactics object registers this squad, so its id is set by hand. It is the value that
    // appears in the occupant's m_transportID once the occupant is manned.
    attacker.m_ID = 77;
    attacker.AddUnit(first);
    attacker.AddUnit(second);
    // Adding a unit already records whom the occupant blocks, in the order of adding. Taking hold
    // of the occupant waits for Step.
    EXPECT_EQ(attacker.m_BlockedUnitIDs.at(occupant), (Ids{first, second}));
    EXPECT_EQ(U(occupant).m_transportID, -1) << "manned at the next step, not at once";

    attacker.Step(cs);
    EXPECT_EQ(U(occupant).m_transportID, 77);
    EXPECT_EQ(attacker.m_units, (Ids{first, second, occupant}));
    const int32_t stepped = cs.GetTime();
    // The block counts from the step: with the step at time T, the units may not fire up to T +
    // 999 and may again from T + 1000, until the period ends at T + 1500.
    cs.m_evaluationQueue->RunUntil(stepped + 999);
    EXPECT_FALSE(U(first).isUnrestricted(AttackerInFortification::kFireRestriction));
    EXPECT_FALSE(U(second).isUnrestricted(AttackerInFortification::kFireRestriction));
    EXPECT_TRUE(U(occupant).isUnrestricted(AttackerInFortification::kFireRestriction)) << "the occupant fires";
    cs.m_evaluationQueue->RunUntil(stepped + 1000);
    EXPECT_TRUE(U(first).isUnrestricted(AttackerInFortification::kFireRestriction)) << "free for the period's last 500 ms";

    cs.RemoveUnit(first);
    // Removing a unit from the battle leaves the squad's own lists alone, and this call brings
    // them up to date. The occupant stays while one unit of its entry lives, and goes with the
    // last, which leaves the squad empty and so finished.
    attacker.RemoveMissingUnits();
    EXPECT_EQ(U(occupant).m_transportID, 77) << "one of its units is left";
    cs.RemoveUnit(second);
    attacker.RemoveMissingUnits();
    EXPECT_EQ(U(occupant).m_transportID, -1);
    EXPECT_TRUE(attacker.m_units.empty());
    EXPECT_TRUE(attacker.m_BlockedUnitIDs.empty());
    EXPECT_TRUE(attacker.IsFinished());
  }
  {
    // The occupant is free again, so a second squad can man it. This one still holds it when the
    // scope closes, which leaves the release to the destructor.
    AttackerInFortification destroyed;
    destroyed.m_ID = 78;
    destroyed.AddUnit(InTrench(0));
    destroyed.Step(cs);
    ASSERT_EQ(U(occupant).m_transportID, 78);
  }
  EXPECT_EQ(U(occupant).m_transportID, -1) << "a destroyed squad lets its occupants go";
}

TEST_F(FortificationSquads, AnOccupantCarriedByAnotherIsNotMannedButItsUnitsStillMayNotFire) {
  const int32_t occupant = Occupant();
  // Any id other than -1 means that the occupant is already carried. The step then neither
  // overwrites the 5 with 77 nor adds the occupant to the squad, but the unit in the position is
  // still kept from firing.
  U(occupant).m_transportID = 5;
  const int32_t unit = InTrench(0);
  AttackerInFortification attacker;
  attacker.m_ID = 77;
  attacker.AddUnit(unit);
  attacker.Step(cs);
  EXPECT_EQ(U(occupant).m_transportID, 5);
  EXPECT_EQ(attacker.m_units, (Ids{unit}));
  EXPECT_FALSE(U(unit).isUnrestricted(AttackerInFortification::kFireRestriction));
}

TEST_F(FortificationSquads, ANearAttackerWhoseEnemiesAreDeadKeepsRunningWhileItHasUnits) {
  const int32_t foe = EnemyCompany({{300.0f, 300.0f}});
  AttackerNearFortification attacker;
  attacker.m_units = {MemberOf(company, infantry, 50, 50)};
  attacker.AddEnemyCompany(foe);
  // The loop walks a copy of the list, so removing units from the battle cannot disturb the
  // iteration.
  for (const int32_t unitID : Ids(cs.GetCompany(foe)->m_units)) cs.RemoveUnit(unitID);
  attacker.RemoveMissingUnits();
  EXPECT_FALSE(attacker.IsFinished());
  // A copy is passed here as well, because the call shrinks the very list that it would otherwise
  // be reading.
  attacker.removeUnits(Ids(attacker.m_units));
  EXPECT_TRUE(attacker.IsFinished());
}

TEST_F(FortificationSquads, TheArrangerSeatsHouseUnitsAtTheLargestDamageFirstWithTiesDrawnFromTheBattle) {
  const std::vector<int32_t> places = Fireplaces(3);
  // Nobody is seated yet, so the damage stays pending on the fire places. Places 1 and 2 tie at 40
  // and place 0 has none.
  Fireplace(places[1]).ApplyDamage(40, nullptr, false);
  Fireplace(places[2]).ApplyDamage(40, nullptr, false);
  const int32_t first = InHouse(0, 100);
  const int32_t second = InHouse(1, 100);
  // The mirror has to be drawn from before Prepare, which makes its own draw for the tie. A draw
  // of 0 puts the first unit at place 1 and the second at place 2; a draw of 1 swaps them.
  app::RandomCongruent mirror = Mirror();
  const int32_t drawn = mirror.NextInRange(0, 2);

  FirepointArranger arranger;
  arranger.m_units = Ids(places.begin(), places.end());
  arranger.m_nFortification = kHouseID;
  arranger.Prepare();
  // 100 - 40 - 40 = 20: the pending damage of both places goes to one unit and is not shared out.
  EXPECT_EQ(U(first).m_HP, 20) << "the first house unit takes both hits of 40";
  EXPECT_EQ(U(second).m_HP, 100);
  // Loaded gives house units this flag, so the arranger has to lift it for the hits to count and
  // then set it again.
  EXPECT_TRUE(U(first).hasFlags(logic::Unit::kTakesNoDamage)) << "its protection comes back after the hits";
  EXPECT_EQ(Fireplace(places[1 + drawn]).getOccupantID(), first);
  EXPECT_EQ(Fireplace(places[2 - drawn]).getOccupantID(), second);
  EXPECT_EQ(Fireplace(places[0]).getOccupantID(), -1) << "the fire place without damage stays free";
  EXPECT_FALSE(Fireplace(places[1]).hasPendingDamage() || Fireplace(places[2]).hasPendingDamage());

  arranger.Stop();
  for (const int32_t place : places) EXPECT_EQ(Fireplace(place).getOccupantID(), -1);
}

TEST_F(FortificationSquads, DamageTakenWhileFreeGoesToTheHouseUnitWhichIsSeatedOnlyWhenItLives) {
  struct Case {
    int32_t hp;
    int32_t hpAfter;
    bool seated;
  };
  // With 100 hit points the unit is left with 70 and takes the seat. With 20 it falls to -10 and
  // the seat stays free, though the pending damage is used up in both cases.
  for (const Case& c : {Case{100, 70, true}, Case{20, -10, false}}) {
    SCOPED_TRACE(c.hp);
    const std::vector<int32_t> places = Fireplaces(1);
    Fireplace(places[0]).ApplyDamage(30, nullptr, false);
    const int32_t unit = InHouse(0, c.hp);
    FirepointArranger arranger;
    arranger.m_units = {places[0]};
    arranger.m_nFortification = kHouseID;
    arranger.Prepare();
    EXPECT_EQ(U(unit).m_HP, c.hpAfter);
    EXPECT_FALSE(Fireplace(places[0]).hasPendingDamage());
    EXPECT_EQ(Fireplace(places[0]).getOccupantID(), c.seated ? unit : -1);
    // Both units go before the next case, so its arranger finds only the house unit of that case.
    cs.RemoveUnit(unit);
    cs.RemoveUnit(places[0]);
  }
}

TEST_F(FortificationSquads, WithNobodyInTheHouseAFirePlaceKeepsItsPendingDamage) {
  const std::vector<int32_t> places = Fireplaces(1);
  Fireplace(places[0]).ApplyDamage(30, nullptr, false);
  FirepointArranger arranger;
  arranger.m_units = {places[0]};
  arranger.m_nFortification = kHouseID;
  arranger.Prepare();
  // There is no unit to pass the 30 on to, so it is neither dropped nor applied.
  EXPECT_EQ(Fireplace(places[0]).getPendingDamageSum(), 30);
}

TEST_F(FortificationSquads, WithoutAManagerTheArrangerStillFreesTheSeatOfADeadUnit) {
  const std::vector<int32_t> places = Fireplaces(1);
  const int32_t unit = InHouse(0, 100);
  FirepointArranger arranger;
  arranger.m_units = {places[0]};
  arranger.m_nFortification = kHouseID;
  arranger.Prepare();
  ASSERT_EQ(Fireplace(places[0]).getOccupantID(), unit);
  // The manager is taken away only after seating, which needs it. The unit then dies without one,
  // so the step has to free the seat from the battle's units alone. The manager goes back at the
  // end for the fixture.
  auto kept = std::move(cs.m_poFortificationManager);
  cs.RemoveUnit(unit);
  arranger.Step(cs);
  EXPECT_EQ(Fireplace(places[0]).getOccupantID(), -1);
  cs.m_poFortificationManager = std::move(kept);
}

TEST_F(FortificationSquads, ASeatIdleFor3000MsIsFreedAndSeatedAgainInTheSamePass) {
  const std::vector<int32_t> places = Fireplaces(1);
  const int32_t unit = InHouse(0, 100);
  FirepointArranger arranger;
  arranger.m_units = {places[0]};
  arranger.m_nFortification = kHouseID;
  arranger.Prepare();
  ASSERT_EQ(Fireplace(places[0]).getOccupantID(), unit);
  const int32_t seatedAt = Fireplace(places[0]).getLastOccupantChange();

  // One millisecond past the release span, counted from the moment of seating, so the seat counts
  // as idle at this step.
  cs.m_evaluationQueue->RunUntil(seatedAt + InfantryFireplace::kIdleOccupantRelease + 1);
  arranger.Step(cs);
  EXPECT_EQ(Fireplace(places[0]).getOccupantID(), unit);
  // The same occupant would also be found if the seat had never been freed. The change time equal
  // to now is what shows the release and the new seating.
  EXPECT_EQ(Fireplace(places[0]).getLastOccupantChange(), cs.GetTime()) << "freed, then seated again";
}

TEST_F(FortificationSquads, TheLeavingSquadTakesUnitsOutAtTheirCorrectedEntrancesAndFinishes) {
  // Position 2 lies behind entrance 1, whose leave correction is not -1, so Loaded marks its unit
  // as needing correction. Position 0 lies behind entrance 0, which has none.
  const int32_t corrected = InTrench(2);
  const int32_t plain = InTrench(0);
  logic::squad::FortificationLeave leaving;
  leaving.m_units = {corrected, plain};
  // Prepare alone takes the units out and finishes the squad; no step follows.
  leaving.Prepare();
  EXPECT_TRUE(leaving.IsFinished());
  const logic::Position& entrance = manager().getFortification(0).m_vecDoors[1].m_Position;
  EXPECT_NEAR(U(corrected).m_position.x, entrance.x, 2.5f);
  // The unit started 10 away from the entrance in y, so the 2.5 tolerance cannot be met by one
  // that stayed put. In x the position and the entrance are both at 120.
  EXPECT_NEAR(U(corrected).m_position.y, entrance.y, 2.5f);
  EXPECT_EQ(U(plain).m_position, manager().getFortification(0).m_vecPositions[0].m_Position) << "no correction: stays";
  const int32_t fastest = logic::UnitPrototype::getFastestStateIndex(&infantry, true);
  EXPECT_EQ(U(corrected).m_StateID, fastest);
  EXPECT_EQ(U(plain).m_StateID, fastest);
  EXPECT_TRUE(U(plain).hasFlags(logic::Unit::kTakesPartInTraffic));
}

TEST_F(FortificationSquads, WithoutAManagerTheLeavingSquadNeverFinishes) {
  const int32_t unit = InTrench(0);
  // The unit is loaded first because the fixture writes its position into the manager. After that
  // the squad has to prepare with none.
  auto kept = std::move(cs.m_poFortificationManager);
  logic::squad::FortificationLeave leaving;
  leaving.m_units = {unit};
  leaving.Prepare();
  EXPECT_FALSE(leaving.IsFinished());
  cs.m_poFortificationManager = std::move(kept);
}

}  // namespace
