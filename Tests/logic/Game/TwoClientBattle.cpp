/*
 * Runs a server and two recording clients in one process, so that tests can compare what each
 * client logs and checksums in a lock-step battle. StartBattle() builds the game, the server and
 * the clients, and Turn() then moves display commands, logic, events and the clock on together.
 * Test orders go through SendControl(), and their Apply() sets up a scene directly in the battle
 * state it is given. Apply() runs on each client's own state, so its result has to follow from the
 * order's fields and that state alone. Prototypes are built once and shared by both battles, while
 * squads are kept per state until TearDown() has destroyed the battles.
 */
#include "tests/logic/Game/TwoClientBattle.h"

#include <cstdlib>
#include <map>

#include "app/Transport/hrxNetLayerLoopback.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/Repeater.h"
#include "logic/Fortification/LFortification.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Movement/LocalTrajectoryBuilderFactory.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Movement/SquadSetup.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Factory/PatternFactory.h"

namespace test {

namespace {

// Registers the order class with the command factory under key, once per class.
template <class Order>
bool RegisterOnce(const char* key) {
  // Each order class gets its own instance of the template and so its own flag. SetUp() asks again
  // for every test, but the registration runs only the first time, and a key passed later has no
  // effect.
  static const bool registered = [key] {
    kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<Order>(key);
    return true;
  }();
  return registered;
}

}  // namespace

bool TestOrder::Registered() { return RegisterOnce<TestOrder>("TwoClientTestOrder"); }

// Both coordinates mix an order field with a draw from the battle's own random numbers. For value
// 7 and combatant 1 the unit stands at 7 and 1 plus one draw each. A client that applied orders in
// another sequence, or one order twice, would end with other positions and another random state.
void TestOrder::Apply(logic::CombatState& state) {
  auto unit = std::make_unique<logic::Unit>();
  unit->m_position.x = static_cast<float>(m_value) + state.GetRandomFloat();
  unit->m_position.y = static_cast<float>(m_combatant) + state.GetRandomFloat();
  state.AddUnit(std::move(unit), -1);
}

// A tank on tracks, 8 a second.
const logic::UnitPrototype& MarchingTank() {
  // Built at the first call and kept for the whole process, so both battles use the same object.
  static const std::unique_ptr<logic::UnitPrototype> tank = [] {
    auto p = std::make_unique<logic::UnitPrototype>();
    p->unit_class = 2;
    p->radius = 3.0f;
    p->width = 3.0f;
    p->height = 6.0f;
    logic::UnitStateInfo& state = p->m_states.emplace_back();
    state.velocity = 8.0f;
    state.angular_velocity = 1.0f;
    state.acceleration = 4.0f;
    p->traj_builder = u"Tracks";
    p->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p->traj_builder);
    return p;
  }();
  return *tank;
}

namespace {

// Owns the squads of the march orders, listed by the battle they belong to. The movers are held by
// pointer, so they stay at their address when a list grows; the repeaters in the evaluation queue
// point at them.
std::map<const logic::CombatState*, std::vector<std::unique_ptr<logic::squad::Mover>>>& SquadKeeper() {
  static std::map<const logic::CombatState*, std::vector<std::unique_ptr<logic::squad::Mover>>> keeper;
  return keeper;
}

}  // namespace

bool TestPaddedOrder::Registered() { return RegisterOnce<TestPaddedOrder>("TwoClientTestPaddedOrder"); }

bool TestMarchOrder::Registered() { return RegisterOnce<TestMarchOrder>("TwoClientTestMarch"); }

void TestMarchOrder::Apply(logic::CombatState& state) {
  const logic::UnitPrototype& tank = MarchingTank();
  const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), m_combatant, -1);
  // With a radius of 3 this is 9 from centre to centre, which leaves 3 free between two tanks.
  const float spacing = 2.0f * tank.radius + 3.0f;
  std::vector<common::PointT<float>> slots;
  for (int32_t i = 0; i < kTanks; ++i) {
    // Integer division and remainder place the tanks in pairs. Tank 3 has column 1 and row 1, so
    // it starts at +9, +9 from the start point, and its slot lies at -9, +9 from the target. The
    // target block is the start block turned by a quarter, with later columns trailing towards
    // smaller x.
    const auto column = static_cast<float>(i / 2);
    const auto row = static_cast<float>(i % 2);
    movement_test::AddCompanyMember(state, tank, {m_from.x + spacing * row, m_from.y + spacing * column, 0.0f},
                                    company);
    slots.push_back({m_to.x - spacing * column, m_to.y + spacing * row});
  }
  const std::unique_ptr<logic::Shape> shape = movement_test::Formation({m_to.x, m_to.y, 0.0f}, slots);

  auto& squads = SquadsOf(state);
  // The reference stays valid after later marches are added, as the list moves only the pointers.
  logic::squad::Mover& mover = *squads.emplace_back(std::make_unique<logic::squad::Mover>());
  movement_test::FillLikeTaskForce(mover, state, company, *shape, {m_through});
  // Numbers run from 1 within each battle. Both clients apply the same marches in the same order,
  // so a squad has the same number on both.
  mover.m_ID = static_cast<int32_t>(squads.size());
  mover.Prepare();
  // The repeater keeps only the address of the mover, so the squad must live as long as the
  // evaluation queue can still run it.
  auto repeater = std::make_unique<logic::eval::Repeater<logic::squad::SquadBase>>(&mover);
  repeater->Init(-1, 2, mover.m_ID);
  state.m_evaluationQueue->Add(std::move(repeater));
}

bool TestCompaniesOrder::Registered() { return RegisterOnce<TestCompaniesOrder>("TwoClientTestCompanies"); }

// Puts all companies into one group. Each company starts 40 further along y than the one before
// and fills a block two tanks wide: tank 3 of company 1 stands at +9 in x and at 40 + 9 = 49 in y.
void TestCompaniesOrder::Apply(logic::CombatState& state) {
  const logic::UnitPrototype& tank = MarchingTank();
  const float spacing = 2.0f * tank.radius + 3.0f;
  const int32_t group = state.AddGroup(std::make_unique<logic::Group>(), -1);
  for (int32_t c = 0; c < kCompanies; ++c) {
    const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), m_combatant, -1);
    for (int32_t i = 0; i < kTanks; ++i) {
      const logic::Position at{m_at.x + spacing * static_cast<float>(i % 2),
                               m_at.y + 40.0f * static_cast<float>(c) + spacing * static_cast<float>(i / 2), 0.0f};
      movement_test::AddCompanyMember(state, tank, at, company);
    }
    state.GetGroup(group)->addCompany(company);
  }
}

bool TestOccupyOrder::Registered() { return RegisterOnce<TestOccupyOrder>("TwoClientTestOccupy"); }

namespace {

const kv::kvString kFirepointRifle = u"TwoClientBattle rifleman";

// Infantry on foot, 2 a second; its id lets the planner give it positions.
const logic::UnitPrototype& Rifleman() {
  static const std::unique_ptr<logic::UnitPrototype> rifleman = [] {
    // Starts as a copy of the tank, so what is not replaced below, such as the acceleration, stays
    // the tank's.
    auto p = std::make_unique<logic::UnitPrototype>(MarchingTank());
    p->prototypeID = 9100;
    p->unit_class = 1;
    p->radius = p->width = p->height = 1.0f;
    p->m_states.front().velocity = 2.0f;
    p->traj_builder = u"Feet";
    // A copied prototype needs this step again, since the copy still refers to the builder for
    // tracks.
    p->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p->traj_builder);
    return p;
  }();
  return *rifleman;
}

// A new company of riflemen at the points in a group of its own under a "FortificationOccupy" order
// of the fortification with a formation at its centre.
void SendIntoFortification(logic::CombatState& state, int32_t combatant, int32_t number,
                           const std::vector<common::PointT<float>>& points, bool atStart) {
  const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), combatant, -1);
  for (const common::PointT<float>& at : points) movement_test::AddCompanyMember(state, Rifleman(), {at.x, at.y, 0.0f}, company);
  // Only the trench's company goes through this change; the house's company keeps the state it was
  // created with.
  if (!atStart) state.GetCompany(company)->ChangeState(0, logic::Company::kStateInitial);
  const int32_t groupID = state.AddGroup(std::make_unique<logic::Group>(), -1);
  state.GetGroup(groupID)->addCompany(company);

  // The fortification must already be with the manager, as its centre is looked up by the number
  // that addFortification returned.
  const logic::Position& centre = state.m_poFortificationManager->getFortification(number).m_Centre;
  std::vector<common::PointT<float>> slots;
  // One slot for each soldier, 3 apart along x from the centre: the third lies at centre + 6.
  for (size_t i = 0; i < points.size(); ++i) slots.push_back({centre.x + 3.0f * static_cast<float>(i), centre.y});
  logic::Layout layout;
  layout.setShape(company, movement_test::Formation({centre.x, centre.y, 0.0f}, slots));
  auto order = std::make_unique<logic::order::FortificationOccupy>();
  order->m_nFortNumber = number;
  order->setLayout(layout, true);
  // Taken from the battle's own clock, which shows the same time on both clients when they apply
  // the order.
  order->m_StartTime = state.GetTime();
  logic::Group& group = *state.GetGroup(groupID);
  // The order is put straight into the group without a command of its own, and clearing first
  // makes it the group's only one.
  group.m_Orders.clear();
  group.m_Orders.append(std::move(order));
}

}  // namespace

// Registers the rifle first, because the company prototype keeps a pointer to the registered unit.
// The rifle's name is the one that the house in TestOccupyOrder::Apply() asks for.
void RegisterHouseFirepoints() {
  auto rifle = std::make_unique<logic::UnitPrototype>(Rifleman());
  rifle->name = kFirepointRifle;
  rifle->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(rifle->traj_builder);
  const logic::UnitPrototype* registered = logic::RegisterUnitPrototype(std::move(rifle));
  auto company = std::make_unique<logic::CompanyPrototype>();
  company->name = company->m_baseName = u"HOUSE_FIREPOINTS";
  company->m_pPrimaryUnit = registered;
  logic::RegisterCompanyPrototype(std::move(company));
}

void TestOccupyOrder::Apply(logic::CombatState& state) {
  logic::LFortificationManager& manager = *state.m_poFortificationManager;
  const float x = m_at.x;
  const float y = m_at.y;
  auto trench = std::make_unique<logic::LFortification>();
  trench->m_nFortID = kTrenchID;
  // The door lies 10 below the row of inner positions and the soldiers start 20 below it, so the
  // door is between them and their places.
  trench->addPosition(logic::LFortPosition(x, y - 10.0f, -1.0f, 0.0f, 0, -1), logic::LFortification::kDoor);
  for (const float dx : {-4.0f, 0.0f, 4.0f})
    trench->addPosition(logic::LFortPosition(x + dx, y, -1.0f, 0.0f, 0, 0), logic::LFortification::kInner);
  // The manager takes the trench over; from here on it is reached by its number.
  const int32_t trenchNumber = manager.addFortification(std::move(trench));

  // The house stands 40 beside the trench, clear of its positions, which reach only 4 to either
  // side.
  const float hx = x + 40.0f;
  logic::Grid::MapEntityData entity(logic::kMapPropertyFortification, kHouseEntity);
  entity.position = {hx, y, 0.0f};
  entity.HP = entity.max_HP = 100;
  // Four wall segments given around the entity's position, each starting where the last one ended,
  // close a square of 8 by 8.
  state.m_grid->addMapEntity(entity, {{{-4, -4}, {4, -4}}, {{4, -4}, {4, 4}}, {{4, 4}, {-4, 4}}, {{-4, 4}, {-4, -4}}});
  auto house = std::make_unique<logic::LFortificationHouse>();
  house->m_nFortID = kHouseID;
  house->addPosition(logic::LFortPosition(hx - 1.0f, y, -1.0f, 0.0f, 0, -1), logic::LFortification::kInner);
  house->addPosition(logic::LFortPosition(hx + 1.0f, y, -1.0f, 0.0f, 0, -1), logic::LFortification::kInner);
  house->setMapEntity(kHouseEntity);
  house->setUnitPrototypeName(kFirepointRifle);
  // Two firepoints share the centre of the house and face opposite ways, at angles 0 and pi.
  for (const float angle : {0.0f, logic::kPi}) house->m_listFirepoints.emplace_back(2.5f, 0, logic::Position{hx, y, angle});
  // This must come before the next line: the move empties the pointer, and get() would then give
  // null.
  manager.setDecorationHouse(kHouseEntity, house.get());
  const int32_t houseNumber = manager.addFortification(std::move(house));

  // Three soldiers for the trench's three inner positions, and below two for the two of the house.
  SendIntoFortification(state, m_combatant, trenchNumber, {{x - 4.0f, y - 20.0f}, {x, y - 20.0f}, {x + 4.0f, y - 20.0f}}, false);
  SendIntoFortification(state, m_combatant, houseNumber, {{hx - 2.0f, y - 20.0f}, {hx + 2.0f, y - 20.0f}}, true);
}

bool TestTransportOrder::Registered() { return RegisterOnce<TestTransportOrder>("TwoClientTestTransport"); }

// Sets up a transport company and its passengers, links them, and then has the passengers carried
// to a new place by an unloading command.
void TestTransportOrder::Apply(logic::CombatState& state) {
  // Riflemen that transports carry (unit class bits 8-11 = 1).
  static const std::unique_ptr<logic::UnitPrototype> carried = [] {
    auto p = std::make_unique<logic::UnitPrototype>(Rifleman());
    // Keeps the rifleman's 1 in the low bits and adds the carried kind in bit 8.
    p->unit_class = 0x101;
    p->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p->traj_builder);
    return p;
  }();
  static const std::unique_ptr<logic::CompanyPrototype> riflemen = [] {
    auto p = std::make_unique<logic::CompanyPrototype>();
    p->name = p->m_baseName = u"TwoClientBattle riflemen";
    // Points at the static prototype above, which therefore has to be built first; both last for
    // the whole process.
    p->m_pPrimaryUnit = carried.get();
    return p;
  }();
  const int32_t group = state.AddGroup(std::make_unique<logic::Group>(), -1);
  const int32_t lorries = state.AddCompany(std::make_unique<logic::Company>(), m_combatant, -1);
  const int32_t soldiers = state.AddCompany(std::make_unique<logic::Company>(), m_combatant, -1);
  for (int32_t i = 0; i < kLorries; ++i)
    movement_test::AddCompanyMember(state, MarchingTank(), {m_at.x, m_at.y + 12.0f * static_cast<float>(i), 0.0f}, lorries);
  // Soldiers stand in files of five, 3 apart: soldier 7 is at x + 63 and y + 6. The angle pi turns
  // them towards smaller x, where the transports wait 60 away.
  for (int32_t i = 0; i < kSoldiers; ++i)
    movement_test::AddCompanyMember(state, *carried,
                                    {m_at.x + 60.0f + 3.0f * static_cast<float>(i / 5),
                                     m_at.y + 3.0f * static_cast<float>(i % 5), logic::kPi},
                                    soldiers);
  logic::Company& transport = *state.GetCompany(lorries);
  logic::Company& passengers = *state.GetCompany(soldiers);
  transport.m_companyState = 0x4;
  passengers.m_companyState = 0;
  passengers.m_pPrototype = riflemen.get();
  // The link is set on both companies, so that each one can find the other.
  transport.SetTransportCompany(soldiers, true);
  passengers.SetTransportCompany(lorries, true);
  state.GetGroup(group)->addCompany(lorries);
  state.GetGroup(group)->addCompany(soldiers);

  logic::cmd::control::TransportUnloading order;
  // The command is a local object applied at once inside this order. It needs no stamp of its own,
  // and both clients carry it out at the stamp of the test order.
  order.m_companies = {soldiers, lorries};
  std::vector<common::PointT<float>> row;
  // The drop row runs along y at x + 150, one place every 2: soldier 5 gets y + 150, the centre of
  // the formation. Only the soldiers get a shape in the layout, not the transports.
  for (int32_t i = 0; i < kSoldiers; ++i) row.push_back({m_at.x + 150.0f, m_at.y + 140.0f + 2.0f * static_cast<float>(i)});
  order.m_layout.setShape(soldiers, movement_test::Formation({m_at.x + 150.0f, m_at.y + 150.0f, 0.0f}, row));
  order.Apply(state);
}

bool TestGunTransportOrder::Registered() { return RegisterOnce<TestGunTransportOrder>("TwoClientTestGunTransport"); }

// The same scene as in TestTransportOrder, but with guns that are towed and have to be hooked on
// and off.
void TestGunTransportOrder::Apply(logic::CombatState& state) {
  // A towed gun (unit class bits 8-11 = 1): it moves (state 0), waits for its tractor (1) and is
  // towed (2); hooking and unhooking take 1.5 s.
  static const std::unique_ptr<logic::UnitPrototype> towed = [] {
    auto p = std::make_unique<logic::UnitPrototype>(MarchingTank());
    p->prototypeID = 9101;
    p->unit_class = 0x102;
    p->radius = 1.5f;
    p->coupling_distance = 3.0f;
    // The tank has one state, so this adds two copies of it; all three states share its speed and
    // turning rate and differ only in name.
    p->m_states.resize(3, p->m_states.front());
    p->m_states[1].name = u"WaitingForTransport";
    p->m_states[2].name = u"InTransport";
    p->m_changeoverTime = {std::vector<int32_t>(9, 0), 3, 3};
    // The table has three rows of three cells, found by from * 3 + to. Cell 5 is waiting to towed
    // and cell 6 is towed to moving, each 1500 ms; the other changes take no time.
    p->m_changeoverTime.cells[1 * 3 + 2] = p->m_changeoverTime.cells[2 * 3 + 0] = 1500;
    p->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p->traj_builder);
    return p;
  }();
  static const std::unique_ptr<logic::CompanyPrototype> battery = [] {
    auto p = std::make_unique<logic::CompanyPrototype>();
    p->name = p->m_baseName = u"TwoClientBattle battery";
    p->m_pPrimaryUnit = towed.get();
    return p;
  }();
  const int32_t group = state.AddGroup(std::make_unique<logic::Group>(), -1);
  const int32_t tractors = state.AddCompany(std::make_unique<logic::Company>(), m_combatant, -1);
  const int32_t guns = state.AddCompany(std::make_unique<logic::Company>(), m_combatant, -1);
  for (int32_t i = 0; i < kTractors; ++i)
    movement_test::AddCompanyMember(state, MarchingTank(), {m_at.x, m_at.y + 12.0f * static_cast<float>(i), 0.0f}, tractors);
  for (int32_t i = 0; i < kGuns; ++i) {
    const int32_t id = movement_test::AddCompanyMember(
        state, *towed, {m_at.x + 60.0f, m_at.y + 12.0f * static_cast<float>(i), 0.0f}, guns);
    state.GetUnit(id)->m_WeaponsData.resize(1);  // its gun, barrel at rest
  }
  logic::Company& transport = *state.GetCompany(tractors);
  logic::Company& carried = *state.GetCompany(guns);
  transport.m_companyState = 0x4;
  carried.m_companyState = 0;
  // The company names the gun's prototype through the static battery, which outlives every battle.
  carried.m_pPrototype = battery.get();
  transport.SetTransportCompany(guns, true);
  carried.SetTransportCompany(tractors, true);
  state.GetGroup(group)->addCompany(tractors);
  state.GetGroup(group)->addCompany(guns);

  logic::cmd::control::TransportUnloading order;
  order.m_companies = {guns, tractors};
  std::vector<common::PointT<float>> row;
  // Places are 10 apart here, as guns need more room than soldiers: the first two lie at y + 145
  // and y + 155, on either side of the formation's centre.
  for (int32_t i = 0; i < kGuns; ++i) row.push_back({m_at.x + 150.0f, m_at.y + 145.0f + 10.0f * static_cast<float>(i)});
  order.m_layout.setShape(guns, movement_test::Formation({m_at.x + 150.0f, m_at.y + 150.0f, 0.0f}, row));
  order.Apply(state);
}

// The marching tank with a gun that reaches 60. The gun is registered, as a saved attack refers
// to its weapon through the prototype store.
const logic::UnitPrototype& ArmedTank() {
  // Registered at every call: the store is emptied after each test.
  const logic::UnitWeaponInfo* const gun = [] {
    auto w = std::make_unique<logic::UnitWeaponInfo>();
    w->name = u"TwoClientBattle gun";
    w->max_range = 60.0f;
    w->fire_sector = 0.2f;
    w->direct_damage[0] = 10;
    w->direct_damage[1] = 10;
    return logic::RegisterWeaponPrototype(std::move(w));
  }();
  // The lambda runs only at the first call, so the gun it captures is the one registered then.
  static const std::unique_ptr<logic::UnitPrototype> tank = [gun] {
    auto p = std::make_unique<logic::UnitPrototype>(MarchingTank());
    p->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p->traj_builder);
    logic::WeaponSetInfo mount;
    mount.m_pWeapon = gun;
    p->m_states.front().m_weapons.push_back(mount);
    p->m_primaryState = 0;
    return p;
  }();
  // Points the lasting tank at the gun registered in this call. Without it a later test would fire
  // a weapon from a store that has been emptied since.
  tank->m_states.front().m_weapons.back().m_pWeapon = gun;
  return *tank;
}

bool TestAttackOrder::Registered() { return RegisterOnce<TestAttackOrder>("TwoClientTestAttack"); }

// Builds a line of armed tanks, 9 apart along y, and a single enemy tank. Only the attackers get a
// group and an order; the enemy company gets neither here.
void TestAttackOrder::Apply(logic::CombatState& state) {
  const logic::UnitPrototype& tank = ArmedTank();
  const float spacing = 2.0f * tank.radius + 3.0f;
  const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), m_combatant, -1);
  for (int32_t i = 0; i < kTanks; ++i)
    movement_test::AddCompanyMember(state, tank, {m_from.x, m_from.y + spacing * static_cast<float>(i), 0.0f}, company);
  const int32_t enemy = state.AddCompany(std::make_unique<logic::Company>(), m_enemy, -1);
  movement_test::AddCompanyMember(state, tank, {m_at.x, m_at.y, 0.0f}, enemy);

  const int32_t groupID = state.AddGroup(std::make_unique<logic::Group>(), -1);
  logic::Group& group = *state.GetGroup(groupID);
  group.addCompany(company);
  auto order = std::make_unique<logic::order::Attack>();
  // The order names the enemy by its company id, so that company has to exist before the order is
  // made.
  order->m_enemiesIDs = {enemy};
  order->m_StartTime = state.GetTime();
  group.m_Orders.clear();
  group.m_Orders.append(std::move(order));
}

// A battle without a march gets an empty list, which the lookup creates. The key is only an
// address, so old entries have to go before a later battle can be placed at the same one.
std::vector<std::unique_ptr<logic::squad::Mover>>& TestMarchOrder::SquadsOf(const logic::CombatState& state) {
  return SquadKeeper()[&state];
}

// Destroys the movers themselves, so no evaluation queue that still points at them may run
// afterwards.
void TestMarchOrder::ForgetSquads() { SquadKeeper().clear(); }

void RecordedClient::Tick() {
  // Uses up numbers of the C library's generator before the tick, so that a test can make the
  // clients meet different values there. A battle that depended on them would drift apart.
  for (int32_t i = 0; i < extraDraws; ++i) (void)std::rand();
  // Both clients are given the same capture. Emptying it here and reading it right after the tick
  // leaves only the lines that this client's tick wrote.
  m_log.Clear();
  const int32_t reportedBefore = GetLastCRCTime();
  GameClient::Tick();
  const std::vector<std::u16string> written = m_log.Lines();
  lines.insert(lines.end(), written.begin(), written.end());
  // A new checksum is noticed by its changed time, so a tick adds at most one report, the latest.
  if (GetLastCRCTime() != reportedBefore) reports.push_back({GetLastCRCTime(), GetLastCRC()});
}

void RecordedClient::ScheduleCRC(int32_t time, int32_t flags) {
  // Noted before the base class acts, so the list keeps the order of the calls even if one leads
  // to another. Time 400 with flags 0 reads "ScheduleCRC 400 0".
  operations.push_back("ScheduleCRC " + std::to_string(time) + " " + std::to_string(flags));
  GameClient::ScheduleCRC(time, flags);
}

void RecordedClient::OnAbort(int32_t reason) {
  operations.push_back("OnAbort " + std::to_string(reason));
  GameClient::OnAbort(reason);
}

TwoClientGame::TwoClientGame(hrxLogicEntry* parent, const logic::COMBAT_PARAMS& params)
    : LGameBase(parent, u"TwoClientGame") {
  m_ruleFlags = logic::kRuleFlagsMultiplayer;
  // The parameters are copied first, and the global pointer is set to the copy; the caller's
  // object may be gone while the game still runs.
  m_params = params;
  logic::SetCurrentCombatParams(&m_params);
}

void TwoClientGame::OnError(const kv::kvString& text) {
  const logic::GameClient* client = logic::GetCurrentGameClient();
  // Stores which client was current when the error came, or -1 when none was.
  errors.push_back({client != nullptr ? client->GetClientID() : -1, text});
  LGameBase::OnError(text);
}

namespace {

// Describes one player's place as client, combatants and combatant nodes nested in each other. The
// call for the guest gives uid "guest" and a human combatant 1 with the race "russian"; only
// combatant 0 is "german".
void AddSlot(kv::kvDMNode* clients, const char16_t* uid, int32_t combatantID) {
  kv::kvDMNode* client = clients->AddChild(new kv::kvDMNode(u"client"));
  client->SetValueByPath(u"uid", Variant::fromWString(uid));
  kv::kvDMNode* combatant = client->AddChild(new kv::kvDMNode(u"combatants"))->AddChild(new kv::kvDMNode(u"combatant"));
  combatant->SetAttribute(u"id", kv::kvString::Format(u"%d", combatantID).c_str());
  combatant->SetAttribute(u"mode", u"human");
  combatant->SetAttribute(u"race", combatantID == 0 ? u"german" : u"russian");
}

}  // namespace

void TwoClientBattleTest::SetUp() {
  GameModeTest::SetUp();
  // Tests change these global settings, for example the checksum interval, so a copy is kept for
  // TearDown() to put back.
  m_savedTweakables = dsp::GetGameTweakables();
  ASSERT_TRUE(TestOrder::Registered());
  ASSERT_TRUE(TestPaddedOrder::Registered());
  ASSERT_TRUE(TestMarchOrder::Registered());
  ASSERT_TRUE(TestCompaniesOrder::Registered());
  ASSERT_TRUE(TestAttackOrder::Registered());
  ASSERT_TRUE(TestOccupyOrder::Registered());
  ASSERT_TRUE(TestTransportOrder::Registered());
  ASSERT_TRUE(TestGunTransportOrder::Registered());
  (void)ArmedTank();  // its gun joins the prototype store before any battle saves it
  // Registered under the name that the guest's address in StartBattle() begins with.
  ASSERT_NE((new hrxNetLayerLoopback(u"peer"))->Register(), -1);
  kv::kvDMNode* scenario = Data().GetNode(u"/root/game/scenarios/singles/scenario[@name='scen']");
  ASSERT_NE(scenario, nullptr);
  // The slots have to be in the scenario before StartBattle() makes the server from it, and their
  // uids are the ones that the two clients are created with.
  kv::kvDMNode* clients = scenario->AddChild(new kv::kvDMNode(u"_server"))->AddChild(new kv::kvDMNode(u"clients"));
  AddSlot(clients, u"host", 0);
  AddSlot(clients, u"guest", 1);
}

void TwoClientBattleTest::TearDown() {
  dsp::GetGameTweakables() = m_savedTweakables;
  GameModeTest::TearDown();  // the battles go, and their squads' evaluations with them
  // Has to follow the base class's TearDown(), since the repeaters in the battles' queues hold
  // plain pointers to these squads.
  TestMarchOrder::ForgetSquads();
}

// Builds from the inside out: the server and the clients are given the game, so it comes first,
// and the server is started before any client. The first step that fails ends the start with false
// and leaves the later members unset, so a test must not go on after that.
bool TwoClientBattleTest::StartBattle() {
  kv::kvDMNode* scenario = Data().GetNode(u"/root/game/scenarios/singles/scenario[@name='scen']");
  m_game = new TwoClientGame(&Root(), Params(u"scen", logic::COMBAT_PARAMS::kModeHost));
  if (!m_game->Start()) return false;
  m_server = new logic::GameServer(m_game, scenario->GetNodeId());
  if (!m_server->Start()) return false;
  m_guest = new RecordedClient(m_game, u"guest", u"peer://game_v1", m_log);
  if (!m_guest->Start()) return false;
  m_host = new RecordedClient(m_game, u"host", u"local://game_v1", m_log);
  return m_host->Start();
}

void TwoClientBattleTest::RunDisplayQueue() {
  uint32_t count = 0;
  for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
    // The next command is read before the link is cut, as each command leaves the chain to be
    // owned on its own.
    dsp::CmdBase* next = command->m_pNext;
    command->m_pNext = nullptr;
    m_pendingDisplay.emplace_back(command);
    command = next;
  }
  // A command whose Process returns true is finished and deleted; the others stay and are tried
  // again next turn, ahead of newer ones, which are added at the end.
  std::erase_if(m_pendingDisplay, [](const std::unique_ptr<dsp::CmdBase>& pending) { return pending->Process(nullptr); });
}

// The clock moves last, so everything within one turn sees the same time. Ten turns make one
// second.
void TwoClientBattleTest::Turn() {
  RunDisplayQueue();
  Root().Tick();
  kv::kvEventManager::Instance()->ProcessQueue(Root().GetEventQueue());
  m_clock.seconds += 0.1;
}

// Needs the clients from StartBattle(). It stops at the first turn after which both are running,
// and gives up with false when the turns are used up; 300 turns allow 30 s on the test's clock.
bool TwoClientBattleTest::RunUntilBothPlay(int32_t turns) {
  for (int32_t i = 0; i < turns; ++i) {
    Turn();
    if (m_host->GetPhase() == logic::ClientPhase::Running &&
        m_guest->GetPhase() == logic::ClientPhase::Running)
      return true;
  }
  return false;
}

// Goes the way of a real order, through the client's SendControl(), and does not touch a battle
// itself.
void TwoClientBattleTest::SendOrder(logic::GameClient& client, int32_t combatant, int32_t value) {
  client.SendControl(std::make_unique<TestOrder>(combatant, value));
}

void TwoClientBattleTest::SendMarch(logic::GameClient& client, int32_t combatant, common::PointT<float> from,
                                    common::PointT<float> through, common::PointT<float> to) {
  client.SendControl(std::make_unique<TestMarchOrder>(combatant, from, through, to));
}

// Only for a client that already has a battle, as after RunUntilBothPlay() has returned true;
// nothing here checks for a missing one.
logic::CombatState& TwoClientBattleTest::BattleOf(logic::GameClient& client) {
  return *client.GetCombat()->GetCombatState();
}

}  // namespace test
