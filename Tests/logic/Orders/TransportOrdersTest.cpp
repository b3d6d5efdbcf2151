// The transport orders: how many vehicles a company needs, reusing the last transport (surplus
// empty vehicles destroyed unless it last carried the same company), creating new vehicles along
// the route from the reinforcement point, attaching them to the group and its later orders, and
// the unload order's shapes and start flags.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/Commands/UnitCommands.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Combat/HandMadeMap.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

using logic::order::TransportLoading;
using logic::order::TransportUnloading;

// These names are the keys of the prototype store. Companies refer to their transport by name, not
// by pointer, which is why riflemen and guns can be registered before the trucks.
constexpr const char16_t* kRiflemen = u"TransportTest Riflemen";
constexpr const char16_t* kGuns = u"TransportTest Guns";
constexpr const char16_t* kTrucks = u"TransportTest Trucks";

// Borrowed pointers into the prototype store. They are valid only until the store is emptied after
// the test, so they must not be kept in a static.
struct Prototypes {
  const logic::CompanyPrototype* riflemen;
  const logic::CompanyPrototype* guns;
  const logic::CompanyPrototype* trucks;
};

// Registered by the test's first call (the store keeps the first registration of a name and is
// emptied after every test).
Prototypes Registered() {
  // The lambda runs on every call and its result is not cached, because a cached one would point
  // into a store that has been emptied since. Repeated calls within a test rely on registration
  // returning the prototype that was kept, so that pointers from different calls compare equal.
  return [] {
    const auto unit = [](const char16_t* name, int32_t unitClass, float radius, float coupling) {
      auto p = std::make_unique<logic::UnitPrototype>();
      p->name = name;
      p->unit_class = unitClass;
      // The layer class is the low four bits of the unit class: 0x101 gives 1 for the rifleman,
      // 0x103 and 0x203 both give 3 for gun and truck.
      p->m_layerClass = unitClass & 0xF;
      p->radius = radius;
      p->coupling_distance = coupling;
      p->max_HP = 30;
      p->m_states.emplace_back().velocity = 5.0f;
      return logic::RegisterUnitPrototype(std::move(p));
    };
    const auto company = [](const char16_t* name, const logic::UnitPrototype* primary, const char16_t* transport) {
      auto p = std::make_unique<logic::CompanyPrototype>();
      p->name = name;
      p->m_baseName = name;
      p->transport_company = transport;
      p->m_pPrimaryUnit = primary;
      return logic::RegisterCompanyPrototype(std::move(p));
    };
    // The last two numbers are radius and coupling distance. The gun's 2.0 and the truck's 3.0 add
    // up to the 5 by which a towing truck stands off its gun in the loading test.
    return Prototypes{company(kRiflemen, unit(u"TransportTest Rifleman", 0x101, 0.5f, 0.0f), kTrucks),
                      company(kGuns, unit(u"TransportTest Gun", 0x103, 1.5f, 2.0f), kTrucks),
                      company(kTrucks, unit(u"TransportTest Truck", 0x203, 2.0f, 3.0f), u"")};
  }();
}

// Every test gets a fresh battle with a single combatant. The owner member is initialised after
// the base class has set up the battle and before the constructor body runs.
class TransportOrdersTest : public combat_test::CombatStateTest {
 protected:
  // The store is empty again at the start of each test, so registration belongs in the constructor
  // and not in a set-up shared by the suite.
  TransportOrdersTest() { Registered(); }

  // A company of the prototype with n units in a row along y from (x, y), all facing heading.
  logic::Company& Company(const logic::CompanyPrototype* prototype, int32_t n, float x, float y, float heading = 0.0f) {
    const int32_t id = AddCompany(owner);
    logic::Company& company = *cs.GetCompany(id);
    company.SetPrototype(prototype);
    // Clears whatever state the new company started with, so the only state bits present are those
    // a test sets or the orders add.
    company.m_companyState = 0;
    for (int32_t i = 0; i < n; ++i) {
      logic::Unit* unit = cs.GetUnit(AddUnit(id, x, y + static_cast<float>(i), heading));
      // The units come from a general helper, so they are given this company's prototype and its
      // full 30 hit points here; without hit points a vehicle would count as a wreck.
      unit->m_pPrototype = prototype->GetPrimaryUnitPrototype();
      unit->m_HP = 30;
    }
    return company;
  }
  logic::Group& GroupOf(logic::Company& company) {
    std::vector<int32_t> ids{company.m_companyID};
    return *cs.GetGroup(cs.GetGroupForCompanies(ids));
  }
  // The fades queued for the display: (unit, prolonged) in queue order.
  std::vector<std::pair<int32_t, bool>> Fades() {
    // Reading the fades also removes them from the queue, so some tests call this just to discard
    // what the set-up caused. A hide command among them fails the test.
    std::vector<std::pair<int32_t, bool>> out;
    for (const auto& fade : Take<dsp::cmd::FluentlyShowHide>()) {
      EXPECT_TRUE(fade->m_bShow);
      out.emplace_back(fade->m_unitID, fade->m_bProlonged);
    }
    return out;
  }

  int32_t owner = AddCombatant();
};

TEST_F(TransportOrdersTest, VehiclesNeededAreOnePerEightSoldiersOrOnePerGun) {
  const Prototypes& p = Registered();
  struct Row {
    const logic::CompanyPrototype* prototype;
    int32_t units;
    int32_t vehicles;
  };
  // Soldiers are divided by eight and rounded up: 17 need 3 trucks, 16 need exactly 2, and a
  // single one still needs a whole truck. Guns take one each. An empty company or a missing
  // prototype needs none.
  const Row rows[] = {{p.riflemen, 17, 3}, {p.riflemen, 16, 2}, {p.riflemen, 1, 1}, {p.riflemen, 0, 0},
                      {p.guns, 3, 3},      {nullptr, 17, 0}};
  for (const Row& row : rows)
    EXPECT_EQ(TransportLoading::calcTransportCount(row.prototype, row.units), row.vehicles) << row.units;
  // Found through the name in transport_company; the result must be the stored prototype itself,
  // not an equal copy.
  EXPECT_EQ(TransportLoading::getTransportCompanyPrototype(p.riflemen, 0), p.trucks);
}

TEST_F(TransportOrdersTest, TheLastTransportIsReusedWhileItHasEnoughLiveVehicles) {
  const Prototypes& p = Registered();
  logic::Company& riflemen = Company(p.riflemen, 10, 100.0f, 100.0f);  // needs 2
  logic::Company& trucks = Company(p.trucks, 4, 120.0f, 100.0f);
  // The ids are copied first, so the indexes used below keep naming the same vehicles even if the
  // company's own list changes when the surplus is destroyed.
  const std::vector<int32_t> vehicles(trucks.m_units.begin(), trucks.m_units.end());
  riflemen.SetTransportCompany(trucks.m_companyID, true);
  // This link decides what happens to the surplus: because it names another company, spare
  // vehicles are destroyed instead of kept.
  trucks.SetTransportCompany(987654, true);  // it last carried another company
  cs.GetUnit(vehicles[0])->m_Passagers = {riflemen.m_units.front()};
  cs.GetUnit(vehicles[3])->m_HP = 0;  // a wreck: neither counted nor shown

  // Of four trucks one is a wreck, which leaves three live ones for a need of two, so the company
  // is reused with one vehicle too many.
  EXPECT_EQ(TransportLoading::findTransport(riflemen, 2), &trucks);
  // vehicles[1] is in the list although the same call destroys it, so the live vehicles are shown
  // before the surplus is removed. The false marks an immediate appearance, unlike the gradual one
  // of new vehicles.
  EXPECT_EQ(Fades(), (std::vector<std::pair<int32_t, bool>>{{vehicles[0], false}, {vehicles[1], false}, {vehicles[2], false}}))
      << "reused vehicles are shown at once";
  // One surplus: the first live vehicle without passengers goes, without a wreck.
  const logic::Unit* gone = cs.GetUnit(vehicles[1]);
  ASSERT_NE(gone, nullptr);
  EXPECT_LE(gone->m_HP, 0);
  // Of the two bits masked here, 0x10 has to be set and 0x4 clear.
  EXPECT_EQ(gone->m_abilitiesMask & 0x14u, 0x10u);
  EXPECT_GT(cs.GetUnit(vehicles[0])->m_HP, 0) << "it carries a passenger";
  EXPECT_GT(cs.GetUnit(vehicles[2])->m_HP, 0);

  // Too few live vehicles now for three: not reused.
  EXPECT_EQ(TransportLoading::findTransport(riflemen, 3), nullptr);
  // A transport that last carried this company keeps its surplus.
  logic::Company& own = Company(p.trucks, 3, 140.0f, 100.0f);
  // The link is now set in both directions. The need is 1 and there are 3 trucks, yet the two
  // spare ones stay because the transport's last company is this very one.
  riflemen.SetTransportCompany(own.m_companyID, true);
  own.SetTransportCompany(riflemen.m_companyID, true);
  Fades();
  EXPECT_EQ(TransportLoading::findTransport(riflemen, 1), &own);
  for (const int32_t id : own.m_units) EXPECT_GT(cs.GetUnit(id)->m_HP, 0);
  // A transport of another combatant is never taken.
  own.m_combatantID = owner + 1;
  // The vehicles and links are the ones accepted just before; only the combatant differs, so
  // ownership alone causes the refusal.
  EXPECT_EQ(TransportLoading::findTransport(riflemen, 1), nullptr);
}

TEST_F(TransportOrdersTest, NewVehiclesStandAlongTheRouteFacingTheCompanyAndFadeIn) {
  const Prototypes& p = Registered();
  // An open field without layer graphs: the vehicles' route is the straight line.
  Map map;
  ASSERT_TRUE(combat_test::FillMap(map, 1200, 220, [](uint32_t, uint32_t) { return combat_test::CellValue{0, 10}; }));
  // The battle stores only the address of this local map, so the pointer is set back to null
  // before the map goes out of scope.
  cs.m_pMap = &map;
  // The point lies 1000 away in +x, level with the first unit of each company, so the route runs
  // almost along the x axis and the distance of about 150 can be read from x alone.
  cs.m_scenarioTracker->CreateReinforcementPoint(owner, 1, {1100.0f, 100.0f});
  struct Row {
    const logic::CompanyPrototype* prototype;
    int32_t units;
    size_t vehicles;
  };
  // The rows share one battle, and the companies of earlier rows remain at the same place. Each
  // row adds a new company that has had no transport, so nothing can be reused and new vehicles
  // must be made.
  for (const Row& row : {Row{p.riflemen, 17, 3}, Row{p.riflemen, 16, 2}, Row{p.guns, 3, 3}}) {
    SCOPED_TRACE(row.units);
    logic::Company& carried = Company(row.prototype, row.units, 100.0f, 100.0f);
    logic::Group& group = GroupOf(carried);
    logic::cmd::control::TransportLoading board;
    board.m_companies = {carried.m_companyID};
    // Applying the command only gives the group its loading order; the vehicles are created when
    // that order is initialised further down.
    board.Apply(cs);
    // A later move: the vehicles are to come along to its target.
    auto later = std::make_unique<logic::order::Movement>();
    logic::Layout target;
    auto shape = std::make_unique<logic::Shape>();
    shape->setPosition(500.0f, 600.0f, 0.3f);
    target.setShape(carried.m_companyID, std::move(shape));
    later->setLayout(target, true);
    later->m_prolonged = true;
    // Pushed behind the loading order before that is initialised, because initialising is the step
    // that adds the vehicles to the orders still to come.
    group.pushOrder(std::move(later));
    // Discards fades from the set-up, so that the list compared below holds the new vehicles
    // alone.
    Fades();

    ASSERT_EQ(group.currentOrder()->getTypeId(), logic::order::kOrderTransportLoading);
    EXPECT_EQ(group.currentOrder()->initialize(group.m_groupID), 1);

    logic::Company* vehicles = cs.GetCompany(carried.m_transportCompany);
    ASSERT_NE(vehicles, nullptr);
    EXPECT_EQ(vehicles->m_units.size(), row.vehicles);
    EXPECT_EQ(vehicles->GetPrototype(), p.trucks);
    EXPECT_NE(vehicles->m_companyState & 0x4u, 0u);
    // Each side records the other both as its present and as its last partner. The last-partner
    // link is the one that later lets this company take its vehicles back without losing the
    // surplus.
    EXPECT_EQ(carried.m_nLastTransportCompany, vehicles->m_companyID);
    EXPECT_EQ(vehicles->m_transportCompany, carried.m_companyID);
    EXPECT_EQ(vehicles->m_nLastTransportCompany, carried.m_companyID);
    EXPECT_EQ(vehicles->m_groupID, group.m_groupID);
    std::vector<std::pair<int32_t, bool>> faded;
    const logic::Position centre = carried.GetCenterAndDirection();
    for (const int32_t id : vehicles->m_units) {
      // Where the traffic controller let them stand: about 150 along the route, spread by the
      // formation's offsets and the controller's room-making.
      const logic::Unit* unit = cs.GetUnit(id);
      EXPECT_NEAR(unit->m_position.x, centre.x + 150.0f, 10.0f) << "about 150 along the route";
      EXPECT_NEAR(unit->m_position.y, centre.y, 5.0f);
      // Facing back along -x may come out as either +pi or -pi, so the absolute value is compared.
      EXPECT_GT(std::fabs(unit->m_position.heading), 3.1f) << "facing back along the route, toward the company";
      faded.emplace_back(id, true);
    }
    EXPECT_EQ(Fades(), faded) << "new vehicles fade in";
    cs.m_pMap = nullptr;  // the loading shapes below as they are asked for, without snapping

    const logic::Shape* waiting = group.currentOrder()->getDestination().getShape(vehicles->m_companyID);
    ASSERT_NE(waiting, nullptr);
    // The last order is the move pushed above. The vehicles get the target of the company they
    // carry, heading included, and not one offset from it.
    const logic::Shape* carried_later = group.lastOrder()->getDestination().getShape(vehicles->m_companyID);
    ASSERT_NE(carried_later, nullptr) << "the later move takes the vehicles along";
    EXPECT_EQ(carried_later->getPosition(), (logic::Position{500.0f, 600.0f, 0.3f}));
    if (row.prototype == p.riflemen) {
      // The soldiers stand in a row at x = 100 facing +x, so the trucks wait at 100 + 8, in front
      // of them; guns are approached from the other side, at 100 - 8.
      EXPECT_NEAR(waiting->getX(), 108.0f, 1e-3f) << "8 ahead of the soldiers";
    } else {
      EXPECT_NEAR(waiting->getX(), 92.0f, 1e-3f) << "8 behind the guns";
      // Each vehicle is coupled in front of its gun's trail: 2 + 3 behind the gun.
      EXPECT_NEAR(waiting->getUnitPosition(0).x, 95.0f, 1e-3f);
      EXPECT_NEAR(waiting->getUnitPosition(0).y, 100.0f, 1e-3f);
    }
    // Put back for the next row, whose vehicles again need the map for their route.
    cs.m_pMap = &map;
  }
  cs.m_pMap = nullptr;
}

TEST_F(TransportOrdersTest, AnUnloadWithoutShapesLooksForNoTransportAndRecordsTheCompanies) {
  const Prototypes& p = Registered();
  logic::Company& riflemen = Company(p.riflemen, 6, 300.0f, 300.0f, 0.5f);
  logic::Company& trucks = Company(p.trucks, 1, 300.0f, 300.0f);
  // The same state bit that the loading test expects on newly created vehicles, so these trucks
  // pass for a transport in use.
  trucks.m_companyState = 0x4;
  riflemen.SetTransportCompany(trucks.m_companyID, true);
  trucks.SetTransportCompany(riflemen.m_companyID, true);
  std::vector<int32_t> ids{riflemen.m_companyID};
  logic::Group& group = *cs.GetGroup(cs.GetGroupForCompanies(ids));
  // Remembered to prove that no company is created: the counter would move even if a new transport
  // were discarded later.
  const int32_t companiesBefore = cs.m_nextCompanyID;

  logic::cmd::control::TransportUnloading unload;
  // Both the soldiers and their trucks are named, and each of the two gets a start flag of its
  // own.
  unload.m_companies = {riflemen.m_companyID, trucks.m_companyID};
  unload.Apply(cs);
  auto* order = dynamic_cast<TransportUnloading*>(group.currentOrder());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->initialize(group.m_groupID), 0);
  EXPECT_TRUE(order->m_initialized);
  EXPECT_EQ(cs.m_nextCompanyID, companiesBefore) << "no transport created";
  EXPECT_TRUE(order->getStartFlag(riflemen.m_companyID));
  EXPECT_TRUE(order->getStartFlag(trucks.m_companyID));
  // An id the order does not know reads as not started, and neither asking nor clearing may insert
  // it, as a map's index operator would. The flags therefore still hold two entries afterwards.
  EXPECT_FALSE(order->getStartFlag(424242));
  order->clearStartFlag(riflemen.m_companyID);
  order->clearStartFlag(424242);
  EXPECT_FALSE(order->getStartFlag(riflemen.m_companyID));
  EXPECT_EQ(order->m_StartFlags.size(), 2u) << "clearing never adds";

  const logic::Shape* out = order->getDestination().getShape(riflemen.m_companyID);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->getPosition(), riflemen.GetCenterAndDirection()) << "a default formation where they stand";
  // The way to the unload place is a single point, the centre of the formation.
  EXPECT_EQ(order->getWaypoints(riflemen.m_companyID), (std::list<common::PointT<float>>{{out->getX(), out->getY()}}));
  const logic::Shape* wait = order->getDestination().getShape(trucks.m_companyID);
  ASSERT_NE(wait, nullptr);
  // With no shape asked for, the truck's waiting shape is filled from the soldiers' positions,
  // hence 6 places for a single truck.
  EXPECT_EQ(wait->getUnitCount(), 6u) << "the riflemen's own positions";

  auto copy = order->clone();
  TransportUnloading loaded;
  // Cloning, saving and loading are chained, so comparing the result with the original order
  // covers all three. The cast is needed because clone returns the base type.
  ASSERT_TRUE(order_test::Load(order_test::Save(*static_cast<TransportUnloading*>(copy.get())), loaded));
  // The flags include the one cleared above, so a cleared flag has to survive as false rather than
  // disappear.
  EXPECT_EQ(loaded.m_StartFlags, order->m_StartFlags);
  EXPECT_TRUE(loaded.getDestination().isEqual(order->getDestination()));
}

TEST_F(TransportOrdersTest, AnUnloadOfACompanyWithoutTransportStoresNoWaitingShape) {
  const Prototypes& p = Registered();
  logic::Company& riflemen = Company(p.riflemen, 6, 300.0f, 300.0f, 0.5f);
  logic::Group& group = GroupOf(riflemen);
  logic::cmd::control::TransportUnloading unload;
  unload.m_companies = {riflemen.m_companyID};
  unload.Apply(cs);
  auto* order = dynamic_cast<TransportUnloading*>(group.currentOrder());
  ASSERT_NE(order, nullptr);
  order->initialize(group.m_groupID);
  EXPECT_NE(order->getDestination().getShape(riflemen.m_companyID), nullptr) << "the soldiers still get a formation";
  // Without a transport there is no vehicle company to store a shape for, and -1 must not slip in
  // as a key. The layout used for display is checked in the same way.
  EXPECT_EQ(order->getDestination().getShape(-1), nullptr);
  EXPECT_EQ(order->getVisualizationLayout().getShape(-1), nullptr);
}

TEST_F(TransportOrdersTest, AnUnloadPointInsideAnObstacleMovesToTheNearestPassablePoint) {
  const Prototypes& p = Registered();
  Map map;  // x < 70 blocked on every layer
  // Cells with x from 0 to 69 are impassable and the rest is open. The point asked for, x = 50,
  // thus lies 20 inside the obstacle, while the companies stand in the open at x = 150.
  ASSERT_TRUE(combat_test::FillMap(map, 200, 400, [](uint32_t x, uint32_t) {
    return x >= 70 ? combat_test::CellValue{0, 10} : combat_test::CellValue{-1, 10};
  }));
  cs.m_pMap = &map;
  logic::Company& riflemen = Company(p.riflemen, 4, 150.0f, 200.0f);
  logic::Company& trucks = Company(p.trucks, 1, 150.0f, 200.0f);
  trucks.m_companyState = 0x4;
  riflemen.SetTransportCompany(trucks.m_companyID, true);
  trucks.SetTransportCompany(riflemen.m_companyID, true);
  logic::Group& group = GroupOf(riflemen);
  // Only the riflemen were passed to GroupOf, yet their linked trucks have to be in the same
  // group, since the order handles both.
  ASSERT_EQ(trucks.m_groupID, group.m_groupID);
  const int32_t companiesBefore = cs.m_nextCompanyID;

  logic::cmd::control::TransportUnloading unload;
  unload.m_companies = {riflemen.m_companyID};
  auto asked = std::make_unique<logic::Shape>();
  asked->setPosition(50.0f, 200.0f, 0.0f);
  unload.m_layout.setShape(riflemen.m_companyID, std::move(asked));
  unload.Apply(cs);
  auto* order = dynamic_cast<TransportUnloading*>(group.currentOrder());
  ASSERT_NE(order, nullptr);
  // The order keeps the asked point untouched until it is initialised; only then is it moved out
  // of the obstacle.
  EXPECT_EQ(order->getWaypoints(riflemen.m_companyID), (std::list<common::PointT<float>>{{50.0f, 200.0f}}))
      << "before initialisation: the asked point";
  order->initialize(group.m_groupID);
  // Detached as soon as initialising is done: the map is a local, and the checks below only read
  // shapes that are already stored.
  cs.m_pMap = nullptr;

  EXPECT_EQ(cs.m_nextCompanyID, companiesBefore) << "the company's own transport is reused";
  const logic::Shape* out = order->getDestination().getShape(riflemen.m_companyID);
  ASSERT_NE(out, nullptr);
  // The window from 70 to 90 separates the two possible outcomes: the edge of the obstacle at 70
  // and a fallback to the company's own place at 150.
  EXPECT_GE(out->getX(), 70.0f);
  EXPECT_LE(out->getX(), 90.0f) << "the nearest passable ground, not the company's own place";
  EXPECT_NEAR(out->getY(), 200.0f, 1.0f);
  // Moving the point must not turn the formation: the heading asked for, 0, is kept.
  EXPECT_EQ(out->getDirection(), 0.0f);
  const logic::Shape* wait = order->getDestination().getShape(trucks.m_companyID);
  ASSERT_NE(wait, nullptr);
  EXPECT_GE(wait->getX(), 70.0f) << "the truck's place behind the formation lies in the obstacle: snapped too";
  // With a shape asked for, the waiting shape is laid out for the truck itself, so it has 1 place,
  // unlike the 6 taken from the soldiers in the test without shapes.
  EXPECT_EQ(wait->getUnitCount(), 1u);
  // The waypoint follows the moved formation, so the company is not sent to the blocked point
  // first.
  EXPECT_EQ(order->getWaypoints(riflemen.m_companyID), (std::list<common::PointT<float>>{{out->getX(), out->getY()}}));
}

TEST_F(TransportOrdersTest, UnloadShapesRowTrucksBehindSoldiersAndAverageGunHeadingsAsDirections) {
  const Prototypes& p = Registered();
  logic::Company& riflemen = Company(p.riflemen, 4, 300.0f, 300.0f);
  logic::Company& trucks = Company(p.trucks, 3, 300.0f, 300.0f);
  riflemen.SetTransportCompany(trucks.m_companyID, true);
  // Used directly, without a group or initialising: makeUnloadShape needs only the company with
  // its transport link and the formation to place the vehicles by.
  TransportUnloading order;

  logic::RectangularShape out;
  out.setPosition(300.0f, 300.0f, 0.0f);
  out.setUnitCount(4, 0.5f);
  std::unique_ptr<logic::Shape> row = order.makeUnloadShape(riflemen, &out);
  ASSERT_NE(row, nullptr);
  // The formation faces +x, so behind it means a smaller x: its size along x plus a further 10.
  EXPECT_NEAR(row->getX(), 300.0f - (out.getSize().x + 10.0f), 1e-3f) << "behind the formation";
  // The trucks face away from the soldiers, ready to leave, which is the formation's heading 0
  // turned by half a circle.
  EXPECT_NEAR(row->getDirection(), -logic::kPi, 1e-5f);
  ASSERT_EQ(row->getUnitCount(), 3u);
  // The spacing is a quarter of the formation's extent across, but at least 4.2, which keeps
  // trucks of radius 2 from overlapping.
  const float gap = std::max(out.getSize().y / 4.0f, 4.2f);
  for (int32_t i = 0; i < 3; ++i) {
    const logic::Position at = row->getUnitPosition(i);
    EXPECT_NEAR(at.x, row->getX(), 1e-3f);
    // With three trucks the offsets are -gap, 0 and +gap, so the middle one stands on the
    // formation's axis at y = 300.
    EXPECT_NEAR(at.y, 300.0f + gap * static_cast<float>(i - 1), 1e-3f) << "a row across, centred";
  }
  EXPECT_EQ(order.makeUnloadShape(riflemen, nullptr), nullptr);

  // Two guns facing almost +x: their vehicles face almost -x, so the mean faces -x, not +x.
  logic::Company& guns = Company(p.guns, 2, 400.0f, 400.0f);
  guns.SetTransportCompany(trucks.m_companyID, true);
  logic::AbsoluteShape slots;
  slots.setPosition(400.0f, 400.0f, 0.0f);
  // The points must exist before they are set, so the shape is resized first.
  slots.resizePoints(2);
  slots.setUnitPoint(0, {400.0f, 400.0f, 0.04f});
  slots.setUnitPoint(1, {400.0f, 410.0f, -0.04f});
  slots.setUnitCount(2, 1.5f);
  std::unique_ptr<logic::Shape> tows = order.makeUnloadShape(guns, &slots);
  ASSERT_NE(tows, nullptr);
  // Turned round, the headings 0.04 and -0.04 become about -3.10 and 3.10. Averaged as plain
  // numbers they give 0, which is +x; averaged as directions they give about pi, which is -x. The
  // sign may be either, hence the absolute value.
  EXPECT_GT(std::fabs(tows->getDirection()), 3.1f);
  // The tows stand 8 behind the guns, 400 - 8 = 392, and midway between them in y, (400 + 410) / 2
  // = 405. The tolerance leaves room for the slightly turned headings.
  EXPECT_NEAR(tows->getX(), 392.0f, 0.1f);
  EXPECT_NEAR(tows->getY(), 405.0f, 0.1f);
}

}  // namespace
