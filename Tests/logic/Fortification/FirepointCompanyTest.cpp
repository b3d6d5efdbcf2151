// House firepoint companies: a held house gets one InfantryFireplace per window just beyond its
// border, in a "HOUSE_FIREPOINTS" company of the occupant's combatant under a FirepointSupport
// order; the units go with the last occupant; a missing company prototype is tried again at the
// next tick; and a battle saved while the house is held runs on exactly as the one never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/InfantryFireplace.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Fortification/FortificationChecksum.h"

namespace {

using logic::FirepointInfo;
using logic::LFortification;
using logic::LFortificationHouse;
using logic::LFortificationManager;
using logic::LFortPosition;
using logic::Position;

// The house's own id, carried by position references and by the order. It differs from the entity
// number and from the house's index 0 in the manager's vector, so mixing them up shows.
constexpr int32_t kHouseID = 400;
constexpr int32_t kHouseEntity = 9;
constexpr float kHouseX = 100.0f;
constexpr float kHouseY = 100.0f;
// Links the house to its unit prototype: the house stores only this name, and the prototype is
// registered under it.
const kv::kvString kRifle = u"FirepointTest Rifle";

// Where a window's unit stands.
struct Place {
  float x;
  float y;
};

// A house on entity 9 at (100, 100) with the border square (97, 97)-(103, 103), listed bottom,
// right, top, left, 100 hit points and three windows at its centre looking east, north and west;
// the "HOUSE_FIREPOINTS" company prototype of riflemen and one infantry company of two units.
class FirepointHouse : public combat_test::CombatStateTest {
 protected:
  // The map is a member of this class and is destroyed before the base class's members, so the
  // pointer to it must be cleared first.
  ~FirepointHouse() override { cs.m_pMap = nullptr; }
  FirepointHouse() {
    cs.m_grid->init(200, 200, 10);
    cs.m_stateController->Start(200, 200, 10);
    map.m_width = map.m_height = 200;
    // One zero for each cell of the map, 200 * 200 = 40000 entries, to agree with the width and
    // height set above.
    map.m_masks.assign(200u * 200u, 0u);
    cs.m_pMap = &map;
    logic::Grid::MapEntityData entity(logic::kMapPropertyFortification, kHouseEntity);
    entity.position = {kHouseX, kHouseY, 0.0f};
    entity.HP = entity.max_HP = 100;
    // Edge ends are offsets from the entity's position: (-3, -3) at (100, 100) becomes (97, 97).
    // The listing order matters, because a ray that crosses several edges takes the last one
    // listed.
    EXPECT_TRUE(cs.m_grid->addMapEntity(entity, {{{-3, -3}, {3, -3}}, {{3, -3}, {3, 3}}, {{3, 3}, {-3, 3}}, {{-3, 3}, {-3, -3}}}));

    auto house = std::make_unique<LFortificationHouse>();
    house->m_nFortID = kHouseID;
    // The order of these calls fixes the position indexes: 0 and 1 are the inner places that
    // Occupy is given, 2 is the door.
    house->addPosition(LFortPosition(kHouseX, kHouseY, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    house->addPosition(LFortPosition(kHouseX + 1.0f, kHouseY, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    house->addPosition(LFortPosition(96.0f, kHouseY, -1.0f, logic::kPi, 0, -1), LFortification::kDoor);
    house->setMapEntity(kHouseEntity);
    house->setUnitPrototypeName(kRifle);
    // All three windows share the centre and differ only in heading, so the place of each unit
    // follows from the border its ray meets. The 2.5 comes back as m_DeltaH in the create
    // commands.
    for (const float angle : {0.0f, logic::kHalfPi, logic::kPi})
      house->m_listFirepoints.emplace_back(2.5f, 0, Position{kHouseX, kHouseY, angle});
    // The plain pointer has to be taken before the next line moves the house into the manager and
    // leaves the local pointer empty.
    manager().setDecorationHouse(kHouseEntity, house.get());
    manager().addFortification(std::move(house));

    auto rifle = std::make_unique<logic::UnitPrototype>();
    rifle->name = kRifle;
    // The primary state is an index into m_states, so one state must exist before index 0 means
    // anything.
    rifle->m_states.emplace_back();
    rifle->m_primaryState = 0;
    rifleman = logic::RegisterUnitPrototype(std::move(rifle));

    // Built from the top down, since each step needs the id returned by the one before. The units
    // start at x = 150, well outside the border square, and enter the house only through Occupy.
    owner = AddCombatant();
    company = AddCompany(owner);
    for (int i = 0; i < 2; ++i) units.push_back(AddUnit(company, 150.0f, 150.0f + static_cast<float>(i)));
  }

  LFortificationManager& manager() { return *cs.m_poFortificationManager; }
  // Relies on the fixture's house being the first fortification added. The cast to a reference
  // throws if that entry is of another type.
  LFortificationHouse& house() { return dynamic_cast<LFortificationHouse&>(*manager().m_conFortifications[0]); }

  // Not called by the constructor, so that a test can also run a tick without this prototype. Its
  // primary unit is what the windows get when the house names no unit prototype.
  const logic::CompanyPrototype* RegisterFirepointCompany() {
    auto prototype = std::make_unique<logic::CompanyPrototype>();
    prototype->name = prototype->m_baseName = u"HOUSE_FIREPOINTS";
    prototype->m_pPrimaryUnit = rifleman;
    return logic::RegisterCompanyPrototype(std::move(prototype));
  }
  // The unit walks into inner position `position` of the house and is confirmed there.
  void Occupy(int32_t unitID, int32_t position) {
    logic::StPositionRef ref;
    // The reference names the house twice, by its index in the manager's vector and by its id; the
    // two must mean the same house.
    ref.nFortNumberInVector = 0;
    ref.nPosNumberInVector = position;
    ref.nFortID = kHouseID;
    ref.nCompanyID = cs.GetUnit(unitID)->m_companyID;
    manager().setPositionRef(unitID, ref);
    // The unit is set down on its place at once, so no time has to be run for the walk. This comes
    // before the confirmation, which is what turns a unit on its way into an occupant.
    cs.GetUnit(unitID)->m_position = house().m_vecPositions[static_cast<size_t>(position)].m_Position;
    ASSERT_TRUE(manager().confirmOccupation(unitID));
  }
  // Ids in window order, with -1 for a window that has no unit.
  std::vector<int32_t> FirepointUnits() {
    std::vector<int32_t> ids;
    for (const FirepointInfo& firepoint : house().m_listFirepoints) ids.push_back(firepoint.m_nUnitID);
    return ids;
  }

  Map map;
  const logic::UnitPrototype* rifleman = nullptr;
  int32_t owner = -1;
  int32_t company = -1;
  std::vector<int32_t> units;
};

TEST_F(FirepointHouse, ThreeWindowsOfAHeldHouseGetOneCompanyOfThreeUnitsJustBeyondTheBorder) {
  const logic::CompanyPrototype* prototype = RegisterFirepointCompany();
  // A second combatant, so that the owner of the new company is a real choice and not the only one
  // there is.
  const int32_t foe = AddCombatant();
  Occupy(units[0], 0);
  Take<dsp::CmdBase>();
  manager().Update();

  const int32_t id = house().m_nFirepointCompanyID;
  const logic::Company* firepoints = cs.GetCompany(id);
  ASSERT_NE(firepoints, nullptr);
  EXPECT_EQ(firepoints->m_combatantID, owner);
  EXPECT_NE(firepoints->m_combatantID, foe);
  EXPECT_EQ(firepoints->GetPrototype(), prototype);
  EXPECT_EQ(firepoints->m_regularUnitCount, 3);
  EXPECT_EQ(firepoints->m_companyState, 0u);
  // The map leads from the company's id back to the house and must point to the very object in the
  // manager's vector, not to a copy.
  EXPECT_EQ(manager().m_FirePointlCompanyFortHouse.at(id).get(), &house());
  // Copied into a vector so that it can be compared with the windows' ids: the company lists its
  // units in window order.
  const std::vector<int32_t> fireplaces(firepoints->m_units.begin(), firepoints->m_units.end());
  EXPECT_EQ(FirepointUnits(), fireplaces);

  // Headings wrapped into [-pi, pi) as the combat state places units.
  const std::vector<Position> expected = {{103.05f, 100.0f, 0.0f}, {100.0f, 103.05f, logic::kHalfPi}, {96.95f, 100.0f, -logic::kPi}};
  // The border lies 3 from the centre and the unit stands 0.05 beyond it: 100 + 3 + 0.05 = 103.05
  // to the east and north, 100 - 3 - 0.05 = 96.95 to the west.
  ASSERT_EQ(fireplaces.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto* unit = dynamic_cast<const logic::InfantryFireplace*>(cs.GetUnit(fireplaces[i]));
    ASSERT_NE(unit, nullptr) << i;
    EXPECT_EQ(unit->getPrototype(), rifleman);
    EXPECT_NEAR(unit->m_position.x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(unit->m_position.y, expected[i].y, 1e-4f) << i;
    EXPECT_EQ(unit->m_position.heading, expected[i].heading) << i;
    EXPECT_TRUE(unit->hasFlags(logic::Unit::kNotANeighbour | logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving));
  }

  const logic::Group* group = cs.GetGroup(firepoints->m_groupID);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->m_companies, std::list<int32_t>{id});
  const auto* order = dynamic_cast<const logic::order::FirepointSupport*>(group->currentOrder());
  ASSERT_NE(order, nullptr);
  // Despite its name the field holds the house's id, 400, and not its index 0.
  EXPECT_EQ(order->m_nFortNumber, kHouseID);
  // The layout keeps its shapes by company id. This one must have a place for each of the three
  // units.
  ASSERT_NE(order->getDestination().getShape(id), nullptr);
  EXPECT_EQ(order->getDestination().getShape(id)->getUnitCount(), 3u);

  const auto shown = Take<dsp::cmd::CreateFortFirepoint>();
  ASSERT_EQ(shown.size(), 3u);
  // The windows are a list without index access, so an iterator is advanced in step with i.
  auto window = house().m_listFirepoints.begin();
  for (size_t i = 0; i < shown.size(); ++i, ++window) {
    EXPECT_EQ(shown[i]->m_nLogicID, fireplaces[i]);
    EXPECT_EQ(shown[i]->m_zLogicalCompanyID, id);
    EXPECT_EQ(shown[i]->m_zLogicalCombatantID, owner);
    EXPECT_EQ(shown[i]->m_zPrototypeID, rifleman->prototypeID);
    // The command carries the window's own position, x = 100 for the east window, while its unit
    // stands at 103.05.
    EXPECT_EQ(shown[i]->m_Position[0], window->m_Position.x);
    EXPECT_EQ(shown[i]->m_Position[1], window->m_Position.y);
    // The window's heading is passed on unwrapped: the west window sends pi, although its unit's
    // heading reads -pi.
    EXPECT_EQ(shown[i]->m_Position[2], window->m_Position.heading);
    EXPECT_EQ(shown[i]->m_DeltaH, 2.5f);
  }

  // A second occupant changes nothing: the house is manned once.
  Occupy(units[1], 1);
  manager().Update();
  EXPECT_EQ(house().m_nFirepointCompanyID, id);
  EXPECT_EQ(manager().m_FirePointlCompanyFortHouse.size(), 1u);
}

// Firepoint units of a prototype that can walk: registered with the traffic, so that what they
// head for is their own place, not the map's origin; their hit points are left as the unit has them.
TEST_F(FirepointHouse, FirepointUnitsThatCouldWalkStayAtTheirWindowsAndKeepTheirHitPoints) {
  // Unlike the fixture's rifle, this prototype is given a velocity, a radius and hit points, so
  // its units could leave their windows if they were sent anywhere.
  auto runner = std::make_unique<logic::UnitPrototype>();
  runner->name = u"FirepointTest Runner";
  runner->max_HP = 50;
  runner->radius = 0.5f;
  runner->m_states.emplace_back();
  runner->m_states.back().velocity = 2.0f;
  runner->m_primaryState = 0;
  const logic::UnitPrototype* walker = logic::RegisterUnitPrototype(std::move(runner));
  RegisterFirepointCompany();
  // Must precede the tick, because the prototype is picked when the company is made. The company
  // prototype still names the rifleman, so the check for the walker also shows that the house's
  // name wins.
  house().setUnitPrototypeName(walker->name);
  Occupy(units[0], 0);
  manager().Update();
  const std::vector<int32_t> fireplaces = FirepointUnits();
  ASSERT_EQ(fireplaces.size(), 3u);
  std::vector<Position> placed;
  for (const int32_t id : fireplaces) {
    const logic::Unit* unit = cs.GetUnit(id);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getPrototype(), walker);
    // The expected value is that of a default-constructed unit, not the prototype's 50.
    EXPECT_EQ(unit->m_HP, logic::Unit().m_HP) << "hit points untouched by the prototype";
    const common::PointT<float> heading = cs.m_trafficCtrlr->getUnitData(id).attractionPoint;
    EXPECT_EQ(heading, (common::PointT<float>{unit->m_position.x, unit->m_position.y})) << "registered where it stands";
    placed.push_back(unit->m_position);
  }
  // RunUntil takes an absolute time, hence the sum: 41000 ms from now, long enough for a unit with
  // a wrong goal to show it.
  cs.m_evaluationQueue->RunUntil(cs.GetTime() + 41000);
  for (size_t i = 0; i < fireplaces.size(); ++i) {
    const logic::Unit* unit = cs.GetUnit(fireplaces[i]);
    ASSERT_NE(unit, nullptr) << i;
    // A drift of up to 0.05 is let pass, the same distance as the gap between unit and border.
    EXPECT_NEAR(unit->m_position.x, placed[i].x, 0.05f) << i;
    EXPECT_NEAR(unit->m_position.y, placed[i].y, 0.05f) << i;
  }
}

TEST_F(FirepointHouse, AWindowsUnitStandsBeyondTheLastListedBorderEdgeItsRayCrosses) {
  struct Case {
    const char* name;
    Position window;
    Place place;
  };
  // Traced by hand: from (90, 100) heading east the ray meets x = 103 and x = 97. The left edge is
  // listed after the right one, so the unit stands at 97 + 0.05. The diagonal ray meets the border
  // at (103, 103) and goes 0.05 further along itself, which adds 0.05 * 0.7071 = 0.0354 to each
  // coordinate.
  const std::vector<Case> cases = {
      {"from outside, the ray crosses the right edge and then the left one, listed last",
       {90.0f, 100.0f, 0.0f}, {97.05f, 100.0f}},
      {"a ray that crosses no edge leaves the unit at its window", {90.0f, 100.0f, logic::kPi}, {90.0f, 100.0f}},
      {"a diagonal ray through the corner region", {100.0f, 100.0f, logic::kPi / 4.0f}, {103.0354f, 103.0354f}},
  };
  for (const Case& c : cases) {
    const FirepointInfo window(0.0f, 0, c.window);
    // Calls the placing step directly, with the fixture's ordinary company, so neither an occupant
    // nor the company prototype is needed.
    const int32_t unitID = manager().createFirepointUnit(rifleman, company, window, kHouseEntity);
    const logic::Unit* unit = cs.GetUnit(unitID);
    ASSERT_NE(unit, nullptr) << c.name;
    EXPECT_NEAR(unit->m_position.x, c.place.x, 1e-3f) << c.name;
    EXPECT_NEAR(unit->m_position.y, c.place.y, 1e-3f) << c.name;
  }
  // No entity 77 was added to the grid. The result is -1 instead of a unit id.
  EXPECT_EQ(manager().createFirepointUnit(rifleman, company, FirepointInfo(0.0f, 0, {1.0f, 1.0f, 0.0f}), 77), -1)
      << "an entity without a border polygon";
}

TEST_F(FirepointHouse, WhenAllOccupantsHaveLeftTheUnitsGoWithTheirDestroyCommands) {
  RegisterFirepointCompany();
  Occupy(units[0], 0);
  Occupy(units[1], 1);
  manager().Update();
  const int32_t id = house().m_nFirepointCompanyID;
  // The ids are kept here because the windows forget them once the company is removed.
  const std::vector<int32_t> fireplaces = FirepointUnits();
  ASSERT_EQ(fireplaces.size(), 3u);

  manager().releaseUnit(units[0]);
  manager().Update();
  EXPECT_EQ(house().m_nFirepointCompanyID, id) << "one occupant is left";
  // Commands so far are taken out of the way, so that the destroy commands collected below belong
  // to the last departure.
  Take<dsp::CmdBase>();

  manager().releaseUnit(units[1]);
  manager().Update();
  std::vector<int32_t> destroyed;
  // Taken by the base type, so the kind of destroy command does not matter, only which units it
  // names and in what order.
  for (const auto& command : Take<dsp::cmd::DestroyBase>()) destroyed.push_back(command->m_zLogicalID);
  EXPECT_EQ(destroyed, fireplaces);
  for (const int32_t unitID : fireplaces) EXPECT_EQ(cs.GetUnit(unitID), nullptr);
  EXPECT_EQ(cs.GetCompany(id), nullptr) << "the combat state removes the emptied company";
  // The windows themselves stay in the house with their unit ids reset, which is what allows the
  // house to be manned again.
  EXPECT_EQ(FirepointUnits(), (std::vector<int32_t>{-1, -1, -1}));
  EXPECT_EQ(house().m_nFirepointCompanyID, -1);
  EXPECT_TRUE(manager().m_FirePointlCompanyFortHouse.empty());

  // Held again: a new company with a new id.
  Occupy(units[0], 0);
  manager().Update();
  EXPECT_NE(house().m_nFirepointCompanyID, -1);
  // The old id is not handed out again, so anything that still holds it cannot hit the new company
  // by mistake.
  EXPECT_NE(house().m_nFirepointCompanyID, id);
}

TEST_F(FirepointHouse, AWindowWhoseThresholdIsAboveTheHitPointsIsDroppedRightAfterTheCompanyIsMade) {
  RegisterFirepointCompany();
  // The house has 100 hit points, so a threshold of 150 is already passed when the company
  // appears. The last window is the one looking west.
  house().m_listFirepoints.back().m_nDamageThreshold = 150;
  Occupy(units[0], 0);
  manager().Update();
  const logic::Company* firepoints = cs.GetCompany(house().m_nFirepointCompanyID);
  ASSERT_NE(firepoints, nullptr);
  // The company still counts three units although the house has only two windows left: dropping a
  // window does not take its unit away in the same tick.
  ASSERT_EQ(firepoints->m_units.size(), 3u);
  EXPECT_EQ(firepoints->m_regularUnitCount, 3);
  EXPECT_EQ(house().m_listFirepoints.size(), 2u);
  // The window's killing hit goes to its unit, a fire place, which keeps it for an occupant.
  const auto* dropped = dynamic_cast<const logic::InfantryFireplace*>(cs.GetUnit(firepoints->m_units.back()));
  ASSERT_NE(dropped, nullptr);
  EXPECT_TRUE(dropped->hasPendingDamage());
  // The remaining windows keep their units: the first two ids of the company, in the same order.
  EXPECT_EQ(FirepointUnits(), (std::vector<int32_t>{firepoints->m_units.front(), *std::next(firepoints->m_units.begin())}));
}

TEST_F(FirepointHouse, WithoutTheCompanyPrototypeNothingIsMadeAndTheNextTickTriesAgain) {
  Occupy(units[0], 0);
  // Counted after the occupant is in place, so any difference comes from firepoint units alone.
  const int32_t unitsBefore = cs.m_units.Count();
  {
    test::LogCapture quiet;  // no preferences in this test: the store says so
    manager().Update();
  }
  // The id has to stay -1 after the failed try, because a house with a company id counts as manned
  // and would not be tried again.
  EXPECT_EQ(house().m_nFirepointCompanyID, -1);
  EXPECT_EQ(cs.m_units.Count(), unitsBefore);
  EXPECT_TRUE(manager().m_FirePointlCompanyFortHouse.empty());

  RegisterFirepointCompany();
  manager().Update();
  EXPECT_NE(house().m_nFirepointCompanyID, -1);
  // One unit for each of the three windows, and nothing left over from the failed try.
  EXPECT_EQ(cs.m_units.Count(), unitsBefore + 3);
}

TEST_F(FirepointHouse, TheHousesUnitPrototypeNameChoosesTheFirepointUnits) {
  struct Case {
    const char* name;
    kv::kvString prototypeName;
    std::vector<std::u16string> errors;
    bool dummy;  // the units are of the dummy prototype
  };
  const std::vector<Case> cases = {
      {"the named prototype", kRifle, {}, false},
      {"no name: the company prototype's own", u"", {}, false},
      {"an unknown name is reported and made on use", u"nobody",
       {u"ERROR: LFortificationManager::addFirepointCompany: Wrong unit prototype 'nobody' in map entity"}, true},
  };
  RegisterFirepointCompany();
  // The occupant stays for all cases, so every tick in the loop finds the house held and without a
  // company.
  Occupy(units[0], 0);
  for (const Case& c : cases) {
    house().setUnitPrototypeName(c.prototypeName);
    // A new capture for each case, so that an error from one case is not counted in the next.
    test::LogCapture log;
    manager().Update();
    const logic::Company* firepoints = cs.GetCompany(house().m_nFirepointCompanyID);
    ASSERT_NE(firepoints, nullptr) << c.name;
    ASSERT_FALSE(firepoints->m_units.empty()) << c.name;
    const logic::UnitPrototype* made = cs.GetUnit(firepoints->m_units.front())->getPrototype();
    // With an empty name the rifleman comes from the company prototype's primary unit; with an
    // unknown name the dummy takes its place, so the windows are manned all the same.
    EXPECT_EQ(made, c.dummy ? logic::GetDummyUnitPrototype() : rifleman) << c.name;
    std::vector<std::u16string> ours;  // without the store's own records of a test without preferences
    for (const std::u16string& line : log.Lines())
      if (line.find(u"LFortificationManager") != std::u16string::npos) ours.push_back(line);
    EXPECT_EQ(ours, c.errors) << c.name;
    // Puts the house back to unmanned. Otherwise the next tick would keep this company and the
    // next name would never be used.
    manager().removeFirepointCompany(house());
  }
}

// Two companies of one combatant share the house, each with one confirmed unit; the result names
// companies, not units.
TEST_F(FirepointHouse, TheLoadedCompaniesComeInTheOrderOfTheirUnitsEachOnce) {
  const int32_t second = AddCompany(owner);
  const int32_t third = AddUnit(second, 150.0f, 160.0f);
  const int32_t fourth = AddUnit(company, 150.0f, 161.0f);
  Occupy(units[0], 0);
  Occupy(third, 1);
  manager().setPositionRef(fourth, {0, 1, false, false, kHouseID, company});  // walking, not loaded
  EXPECT_EQ(manager().getLoadedCompanies(kHouseID), (std::list<int32_t>{company, second}));
  // An id that belongs to no fortification gives an empty list.
  EXPECT_TRUE(manager().getLoadedCompanies(kHouseID + 1).empty());
}

// --- save, load, run on --------------------------------------------------------------------------

// A saved game in small: the prototype store first, so that the firepoint units' prototype and
// weapon mounts and the company's prototype load as the same objects, then the battle.
struct SavedGame {
  logic::CombatState& cs;
  logic::PrototypeSerializer store;
  // Serves both saving and loading, so the two directions visit the members in the same order and
  // under the same names.
  void Serialize(kv::Archive& ar) {
    ar.Member("logic::PrototypeSerializer()", store).Member("(*m_combatState)", kv::CrossTarget(cs));
  }
};

std::vector<uint8_t> Save(logic::CombatState& cs) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  SavedGame game{cs, {}};
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, game));
  return stream.ToBytes();
}

// The bytes are taken by value: the stream works on a buffer that is this call's own and lives
// longer than the stream, and the caller's saved bytes stay as they were.
bool Load(std::vector<uint8_t> bytes, logic::CombatState& cs) {
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  SavedGame game{cs, {}};
  return kv::LoadRoot(*holder.CreateBinary(), stream, game);
}

// What happens after the save, the same in both runs: the occupants leave at 450 and 650 ms; a
// checksum every 100 ms and the firepoint company's id at each.
struct RunRecord {
  // Both vectors grow by one entry per step and stay parallel: entry i belongs to time 350 + 50 *
  // i, which makes 12 entries up to 900.
  std::vector<uint32_t> sums;
  std::vector<int32_t> firepointCompany;
};

RunRecord RunOn(logic::CombatState& cs, const std::vector<int32_t>& units) {
  // The current combat state is global, so it must be switched to the battle being run before time
  // moves on.
  logic::SetCurrentCombatState(&cs);
  LFortificationManager& manager = *cs.m_poFortificationManager;
  const auto& house = dynamic_cast<const LFortificationHouse&>(*manager.m_conFortifications[0]);
  RunRecord run;
  // Starts after the save at 300, so both runs cover only time that the saved game has not seen.
  for (int32_t time = 350; time <= 900; time += 50) {
    cs.m_evaluationQueue->RunUntil(time);
    // The unit leaves after the events up to 450 have run and before the checksum, so this step's
    // sum already includes the departure, while the company can react only in a later step.
    if (time == 450) manager.releaseUnit(units[0]);
    if (time == 650) manager.releaseUnit(units[1]);
    run.sums.push_back(fortification_test::Checksum(cs));
    run.firepointCompany.push_back(house.m_nFirepointCompanyID);
  }
  return run;
}

TEST_F(FirepointHouse, AHeldHouseSavedWithItsFirepointCompanyRunsOnIdenticallyAndTheCompanyGoesAtTheSameTick) {
  const logic::CompanyPrototype* prototype = RegisterFirepointCompany();
  test::LogCapture quiet(kv::kLogChannelFile | kv::kLogChannelStatus);  // a battle without a map says so
  // From here the evaluation queue drives the ticks; this test never calls Update itself.
  cs.Start();
  cs.m_evaluationQueue->RunUntil(150);
  Occupy(units[0], 0);
  Occupy(units[1], 1);
  cs.m_evaluationQueue->RunUntil(300);
  // The house was occupied at 150 and must have been manned by a tick before 300, or there would
  // be no company to save.
  const int32_t id = house().m_nFirepointCompanyID;
  ASSERT_NE(id, -1);
  Take<dsp::CmdBase>();

  const std::vector<uint8_t> saved = Save(cs);
  // Taken before the battle runs on, as the reference for the loaded state. The save likewise has
  // to come before RunOn, which changes this battle.
  const uint32_t atSave = fortification_test::Checksum(cs);
  const RunRecord unsaved = RunOn(cs, units);
  // The run has to begin with the company and end without it; otherwise two equal records would
  // prove nothing about its removal.
  ASSERT_EQ(unsaved.firepointCompany.front(), id);
  ASSERT_EQ(unsaved.firepointCompany.back(), -1) << "the company goes with the last occupant";

  logic::CombatState loaded;
  ASSERT_TRUE(Load(saved, loaded));
  EXPECT_EQ(fortification_test::Checksum(loaded), atSave);
  const LFortificationManager& back = *loaded.m_poFortificationManager;
  ASSERT_EQ(back.m_FirePointlCompanyFortHouse.count(id), 1u);
  // After loading, the map and the vector must share one house again. Two separate copies would
  // drift apart with the first change.
  EXPECT_EQ(back.m_FirePointlCompanyFortHouse.at(id).get(), back.m_conFortifications[0].get());
  const logic::Company* firepoints = loaded.GetCompany(id);
  ASSERT_NE(firepoints, nullptr);
  // The saved pointer must resolve to the prototype object registered at the start of the test,
  // not to a second one of the same name.
  EXPECT_EQ(firepoints->GetPrototype(), prototype);
  ASSERT_EQ(firepoints->m_units.size(), 3u);
  // The unit must come back as its derived type, not as a plain unit.
  EXPECT_NE(dynamic_cast<const logic::InfantryFireplace*>(loaded.GetUnit(firepoints->m_units.front())), nullptr);
  const RunRecord reloaded = RunOn(loaded, units);
  // Compared before the checksums, since it tells directly at which step the company went, while
  // differing sums only show that something did.
  EXPECT_EQ(reloaded.firepointCompany, unsaved.firepointCompany);
  EXPECT_EQ(reloaded.sums, unsaved.sums);
  // The loaded battle is a local and ends with this test, so the global pointer is set back to the
  // fixture's battle first. The checks after the second run do not abort the test, so this line is
  // reached even when they fail.
  logic::SetCurrentCombatState(&cs);
}

}  // namespace
