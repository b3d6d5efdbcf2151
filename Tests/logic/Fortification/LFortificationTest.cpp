// The fortification entities: their lookups and defaults, the centre, the binding to the map
// entities under their positions, what a destroyed entity closes, a house's windows, and their
// bare saved form created by class name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Fortification/LFortification.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::LFortification;
using logic::LFortificationHouse;
using logic::LFortPosition;
using Bytes = std::vector<uint8_t>;

// What a saved game or a cache file holds of a fortification: the owned object by class name.
struct Holder {
  std::unique_ptr<LFortification> fort;
  void Serialize(kv::Archive& ar) { ar.Member("fort", fort); }
};

// Takes the fortification over and destroys it with the holder on return, so a caller must copy
// out whatever it still needs first. The check inside is EXPECT and not ASSERT because ASSERT
// needs a function that returns void.
Bytes Save(std::unique_ptr<LFortification> fort) {
  Holder holder{std::move(fort)};
  ArchiveHolder archives;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*archives.CreateBinary(), stream, holder));
  return stream.ToBytes();
}

// The bytes come by value, so the buffer the stream is built on lives until the read is over. The
// result is moved out explicitly because a member of a local object is not moved on return by
// itself, and a unique_ptr cannot be copied.
std::unique_ptr<LFortification> Load(Bytes bytes) {
  Holder holder;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder archives;
  EXPECT_TRUE(kv::LoadRoot(*archives.CreateBinary(), stream, holder));
  return std::move(holder.fort);
}

LFortPosition At(float x, float y, float heading = 0.0f, int32_t door = -1) {
  return LFortPosition(x, y, -1.0f, heading, 0, door);
}

// A battle with a grid of 10 x 10 cells of 10 and two overlapping fortification entities, 5 and 8,
// squares of side 10 around (20, 20) and (24, 20); entity 8 carries a static unit on its centre.
class FortificationOnMap : public combat_test::CombatStateTest {
 protected:
  // GoogleTest builds the fixture anew for each test, so a test may destroy entities and kill
  // units freely. Entity 5 covers x from 15 to 25 and entity 8 from 19 to 29, both with y from 15
  // to 25: a point at x = 22 is in both, one at x = 17 in entity 5 alone.
  FortificationOnMap() {
    cs.m_grid->init(100, 100, 10);
    AddEntity(5, 20.0f, 0);
    AddEntity(8, 24.0f, logic::kEntityFortDisableActivity);
    AddUnit(AddCompany(AddCombatant()), 50.0f, 50.0f);
    // At x = 24.01 the unit also lies inside entity 5, whose square ends at x = 25. The tests
    // still expect entity 5 to have no static unit, so lying inside the square is not what makes a
    // unit an entity's static unit. An offset of 0.01 from the centre of entity 8 does count.
    staticUnit = AddUnit(AddCompany(AddCombatant()), 24.01f, 20.0f);
  }
  void AddEntity(int32_t id, float x, uint32_t entityProperties) {
    logic::Grid::MapEntityData entity(logic::kMapPropertyFortification, id);
    entity.position = {x, 20.0f, 0.0f};
    entity.entityProperties = entityProperties;
    entity.HP = entity.max_HP = 50;
    // The four segments are relative to the entity's position, and each starts where the one
    // before ends, so they close into a ring.
    ASSERT_TRUE(cs.m_grid->addMapEntity(entity, {{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}}));
  }
  int32_t staticUnit = -1;
};

TEST(Fortification, TheEdgeCasesOfItsLookupsCentreAndPositions) {
  struct Case {
    const char* what;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"no positions: the archived centre survives a load",
       [] {
         auto fort = std::make_unique<LFortification>();
         fort->m_Centre = {3.0f, 4.0f, 0.5f};
         EXPECT_EQ(Load(Save(std::move(fort)))->m_Centre, (logic::Position{3.0f, 4.0f, 0.5f}));
       }},
      {"with positions: a load recomputes the centre from positions and doors, headings included",
       [] {
         auto fort = std::make_unique<LFortification>();
         // Filling the lists directly goes past addPosition, so the wrong centre of 99 set below
         // is still there when the object is saved. The load must then give x = (0 + 4 + 2) / 3 =
         // 2, y = (0 + 0 + 6) / 3 = 2 and heading (0.2 + 0.4 + 0.3) / 3 = 0.3.
         fort->m_vecPositions = {At(0.0f, 0.0f, 0.2f), At(4.0f, 0.0f, 0.4f)};
         fort->m_vecDoors = {At(2.0f, 6.0f, 0.3f)};
         fort->m_Centre = {99.0f, 99.0f, 3.0f};
         const logic::Position centre = Load(Save(std::move(fort)))->m_Centre;
         EXPECT_FLOAT_EQ(centre.x, 2.0f);
         EXPECT_FLOAT_EQ(centre.y, 2.0f);
         EXPECT_NEAR(centre.heading, 0.3f, 1e-6f);
       }},
      {"headings 3.0 and -3.0 centre on -pi, not on 0",
       [] {
         LFortification fort;
         fort.addPosition(At(0.0f, 0.0f, 3.0f), LFortification::kInner);
         fort.addPosition(At(2.0f, 0.0f, -3.0f), LFortification::kInner);
         // The two headings are about 0.28 apart across the wrap at pi, while their plain average
         // of 0 points the opposite way. The exact comparison also settles which end of the range
         // is used: -pi, not pi.
         EXPECT_EQ(fort.m_Centre, (logic::Position{1.0f, 0.0f, -logic::kPi})) << "updateCentre";
         // Clearing the centre keeps the second check from passing on what addPosition left
         // behind.
         fort.m_Centre = {};
         fort.recomputeCentre();
         EXPECT_EQ(fort.m_Centre, (logic::Position{1.0f, 0.0f, -logic::kPi})) << "recomputeCentre";
       }},
      {"getPosition(5, 1) of three doors is the shared empty position",
       [] {
         LFortification fort;
         for (int i = 0; i < 3; ++i) fort.addPosition(At(1.0f, 1.0f, 1.0f, 0), LFortification::kDoor);
         const LFortPosition& p = fort.getPosition(5, LFortification::kDoor);
         // Comparing addresses shows that a bad index gives a reference to one shared object, so
         // the caller has something valid to read without a null check.
         EXPECT_EQ(&p, &logic::EmptyFortPosition());
         EXPECT_EQ(p.m_Position.heading, 0.0f);
         EXPECT_EQ(p.m_nMapEntityID, -1);
         EXPECT_EQ(p.m_nDoorIndex, -1);
         EXPECT_EQ(&fort.getPosition(0, 2), &logic::EmptyFortPosition()) << "neither list";
         EXPECT_EQ(&fort.getPosition(-1, LFortification::kDoor), &logic::EmptyFortPosition());
         EXPECT_TRUE(fort.hasDoor(2));
         EXPECT_FALSE(fort.hasDoor(3));
       }},
      {"addPosition wraps 4.0 to 4.0 - 2 pi; a third list is refused",
       [] {
         LFortification fort;
         EXPECT_EQ(fort.addPosition(At(1.0f, 2.0f, 4.0f), LFortification::kInner), 0);
         // 4.0 is above pi, so one full turn is taken off: 4.0 - 6.2832 = -2.2832.
         EXPECT_EQ(fort.m_vecPositions[0].m_Position.heading, 4.0f - logic::kTwoPi);
         const logic::Position centre = fort.m_Centre;
         // A refused add must leave no trace: both lists and the centre stay as they were, and -1
         // stands where the new index would be.
         EXPECT_EQ(fort.addPosition(At(5.0f, 5.0f), 2), -1);
         EXPECT_EQ(fort.m_vecPositions.size(), 1u);
         EXPECT_TRUE(fort.m_vecDoors.empty());
         EXPECT_EQ(fort.m_Centre, centre);
       }},
      {"nearestDoorPoint: the first of two equally near doors; the centre without doors",
       [] {
         LFortification fort;
         fort.m_Centre = {7.0f, 7.0f, 1.0f};
         EXPECT_EQ(fort.nearestDoorPoint(0.0f, 0.0f), (logic::Position{7.0f, 7.0f, 1.0f}));
         // The first two doors are both at distance 1 from (0, 0), so a later door must be
         // strictly nearer to replace an earlier one. The door's own heading of 0.5 is returned
         // with its point.
         fort.m_vecDoors = {At(-1.0f, 0.0f, 0.5f), At(1.0f, 0.0f, 1.5f), At(9.0f, 0.0f)};
         EXPECT_EQ(fort.nearestDoorPoint(0.0f, 0.0f), (logic::Position{-1.0f, 0.0f, 0.5f}));
       }},
      {"an empty fortification reads the defaults",
       [] {
         const LFortification& empty = logic::EmptyFortification();
         EXPECT_EQ(empty.m_nFortID, -1);
         EXPECT_EQ(empty.m_Centre, (logic::Position{-10000.0f, -10000.0f, 0.0f}));
         EXPECT_EQ(empty.getFirstMapEntity(), -1);
         EXPECT_FALSE(empty.hasIntactPosition());
         EXPECT_EQ(empty.getType(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check();
  }
}

TEST(Fortification, TheFourClassNamesCreateTheirClassesAndTheSavedFormRoundTrips) {
  auto& factory = kv::PatternFactory<LFortification>::getInstance();
  // The base and the house are each registered under two spellings, with and without "class ". The
  // last name is not registered, yet CreateById still gives a base object for it, so HasId is the
  // way to tell an unknown name.
  for (const char* name : {"logic::LFortification", "class logic::LFortification", "logic::LFortificationHouse",
                           "class logic::LFortificationHouse", "logic::NoSuchFortification"}) {
    const bool house = std::string(name).find("House") != std::string::npos;
    EXPECT_EQ(factory.HasId(StringId::Of(name)), std::string(name).find("NoSuch") == std::string::npos) << name;
    std::unique_ptr<LFortification> made(factory.CreateById(StringId::Of(name)));
    ASSERT_NE(made, nullptr) << name << ": an unknown name falls back to the base";
    EXPECT_EQ(made->getType(), house ? 1 : 0) << name;
    EXPECT_EQ(dynamic_cast<LFortificationHouse*>(made.get()) != nullptr, house) << name;
  }

  auto house = std::make_unique<LFortificationHouse>();
  house->m_nFortID = 401;
  house->m_sText1 = u"one";
  house->m_sText2 = u"two";
  house->m_fExtra = 2.5f;
  LFortPosition inner = At(1.0f, 2.0f, 0.5f, 0);
  inner.m_vecModifierNames = {u"Cover"};
  inner.m_vecModifierIndices = {3};
  inner.m_nMapEntityID = 12;
  inner.m_nEntityUnitID = 44;
  house->addPosition(inner, LFortification::kInner);
  house->addPosition(At(3.0f, 2.0f, -0.5f), LFortification::kDoor);
  house->m_vecLinkedFortNumbers = {2, 5};
  house->setMapEntity(12);
  house->setUnitPrototypeName(u"Rifleman");
  house->m_listFirepoints = {logic::FirepointInfo(2.5f, 30, {1.0f, 1.0f, 0.25f})};
  house->m_listFirepoints.front().m_nUnitID = 9;
  house->m_nFirepointCompanyID = 77;
  const Bytes saved = Save(std::move(house));
  std::unique_ptr<LFortification> loaded = Load(saved);
  auto* back = dynamic_cast<LFortificationHouse*>(loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_nFortID, 401);
  EXPECT_EQ(back->m_sText1, kv::kvString(u"one"));
  EXPECT_EQ(back->m_sText2, kv::kvString(u"two"));
  EXPECT_EQ(back->m_fExtra, 2.5f);
  ASSERT_EQ(back->m_vecPositions.size(), 1u);
  EXPECT_EQ(back->m_vecPositions[0].m_vecModifierNames, std::vector<kv::kvString>{u"Cover"});
  EXPECT_EQ(back->m_vecPositions[0].m_vecModifierIndices, std::vector<int32_t>{3});
  EXPECT_EQ(back->m_vecPositions[0].m_nEntityUnitID, 44);
  EXPECT_EQ(back->m_vecLinkedFortNumbers, (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(back->m_listMapEntityIDs, std::list<int32_t>{12});
  EXPECT_EQ(back->m_sUnitPrototypeName, kv::kvString(u"Rifleman"));
  ASSERT_EQ(back->m_listFirepoints.size(), 1u);
  EXPECT_EQ(back->m_listFirepoints.front().m_nDamageThreshold, 30);
  EXPECT_EQ(back->m_listFirepoints.front().m_nUnitID, 9);
  EXPECT_EQ(back->m_nFirepointCompanyID, 77);
  // Comparing bytes also covers saved fields that have no check of their own above. Saving
  // consumes the loaded object and leaves back dangling, so this has to stay last.
  EXPECT_EQ(Save(std::move(loaded)), saved) << "the round trip is exact";
}

TEST_F(FortificationOnMap, APositionInTwoEntitiesRecordsBothAndBindsTheLargerWithItsStaticUnit) {
  LFortification fort;
  fort.addPosition(At(22.0f, 20.0f), LFortification::kInner);  // inside both squares
  fort.addPosition(At(17.0f, 20.0f), LFortification::kInner);  // inside 5 only
  fort.addPosition(At(80.0f, 80.0f), LFortification::kInner);  // on no entity
  fort.m_vecPositions[0].m_vecModifierNames = {u"A", u"B"};
  fort.bindToMap(cs);
  // Entity 5 lies under the first two positions but is listed once.
  EXPECT_EQ(fort.m_listMapEntityIDs, (std::list<int32_t>{5, 8}));
  EXPECT_EQ(fort.m_vecPositions[0].m_nMapEntityID, 8);
  EXPECT_EQ(fort.m_vecPositions[0].m_nEntityUnitID, staticUnit);
  EXPECT_EQ(fort.m_vecPositions[0].m_vecModifierIndices.size(), 2u);
  EXPECT_EQ(fort.m_vecPositions[1].m_nMapEntityID, 5);
  EXPECT_EQ(fort.m_vecPositions[1].m_nEntityUnitID, -1) << "entity 5 has no static unit";
  EXPECT_EQ(fort.m_vecPositions[2].m_nMapEntityID, -1);
}

TEST_F(FortificationOnMap, ADestroyedEntityClosesItsPositionsAndKillsTheirStaticUnitWhateverTheKillFlag) {
  LFortification fort;
  fort.addPosition(At(22.0f, 20.0f), LFortification::kInner);
  fort.addPosition(At(17.0f, 20.0f), LFortification::kInner);
  fort.bindToMap(cs);
  const LFortification before = fort;
  EXPECT_FALSE(fort.onMapEntityDestroyed(99, true, cs)) << "not one of ours";
  EXPECT_EQ(fort.m_listMapEntityIDs, before.m_listMapEntityIDs);
  EXPECT_EQ(fort.m_vecPositions[0].m_nMapEntityID, 8);

  // The result is false because the second position is still open on entity 5; the later call for
  // entity 5 closes that one and returns true. The first position also lies inside entity 5, but
  // it is marked as destroyed and not bound again to the entity that is left.
  EXPECT_FALSE(fort.onMapEntityDestroyed(8, false, cs));
  EXPECT_EQ(fort.m_listMapEntityIDs, std::list<int32_t>{5});
  EXPECT_EQ(fort.m_vecPositions[0].m_nMapEntityID, logic::kDestroyedMapEntity);
  EXPECT_EQ(fort.m_vecPositions[0].m_nEntityUnitID, -1);
  // The lookup may give null for a unit that has died, so both a missing unit and one without hit
  // points count as dead.
  EXPECT_LE(cs.GetUnit(staticUnit) ? cs.GetUnit(staticUnit)->m_HP : 0, 0) << "the static unit died";
  EXPECT_EQ(fort.m_vecPositions[1].m_nMapEntityID, 5);
  EXPECT_TRUE(fort.hasIntactPosition());
  EXPECT_TRUE(fort.onMapEntityDestroyed(5, true, cs));
  EXPECT_FALSE(fort.hasIntactPosition());
}

TEST_F(FortificationOnMap, AWindowSurvivesWhileTheHousesHitPointsReachItsThreshold) {
  LFortificationHouse house;
  EXPECT_EQ(house.checkFirepoints(cs), 0) << "no map entity";
  house.setMapEntity(5);  // 50 hit points
  const int32_t gunner = AddUnit(AddCompany(AddCombatant()), 60.0f, 60.0f);
  // With 50 hit points the window of threshold 50 stays (50 >= 50), the one of 51 goes and the one
  // of 10 stays, which makes the result 2. The lost window is the middle one, so the check also
  // shows that those around it keep their order.
  house.m_listFirepoints = {logic::FirepointInfo(1.0f, 50, {}), logic::FirepointInfo(2.0f, 51, {}),
                            logic::FirepointInfo(3.0f, 10, {})};
  house.m_listFirepoints.back().m_nUnitID = -1;
  // The gunner stands at (60, 60), away from the house, so it is the window's unit id that leads
  // to it and not its place.
  std::next(house.m_listFirepoints.begin())->m_nUnitID = gunner;
  EXPECT_EQ(house.checkFirepoints(cs), 2);
  ASSERT_EQ(house.m_listFirepoints.size(), 2u);
  EXPECT_EQ(house.m_listFirepoints.front().m_fHeight, 1.0f) << "the threshold equal to the hit points stays";
  EXPECT_EQ(house.m_listFirepoints.back().m_fHeight, 3.0f);
  EXPECT_LE(cs.GetUnit(gunner) ? cs.GetUnit(gunner)->m_HP : 0, 0) << "the lost window's unit died";
}

}  // namespace
