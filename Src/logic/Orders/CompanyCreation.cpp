/*
 * Turns creation commands into companies on the battlefield: a Company with its Units, placed
 * through the traffic controller, held by a new Group and given a first order.
 * CreateCompany::Create does the building; its Apply puts the bound on live companies in front,
 * while BuyCompany::Arrive calls Create directly. BuyCompany::Apply serves two runs told apart by
 * m_bCharge and m_bArrive, the first paying and scheduling, the second creating and sending off.
 * CreateCompaniesFromFL has a building path of its own, because its units start at places they
 * already hold. In both paths units must exist before load modifiers are applied, and traffic
 * destinations must be requested before updateFinalDestinations.
 */
#include "logic/Orders/CompanyCreation.h"

#include <algorithm>
#include <utility>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic::cmd::control {

namespace {

// Unit flags: handled by the traffic controller and advanced by the movement reviewer.
// Companies come from their reinforcement point along the paths of this passability layer.
constexpr int32_t kReinforcementLayer = 1;
// The pair of flags described first above. Both are set together, after the unit's position, move
// start and trajectory have been written.
constexpr uint32_t kUnitMoves = Unit::kTakesPartInTraffic | Unit::kMoving;

// Unit class bits 8-11: the carrier class; 1 is "carried by transports".
bool CarriedByTransports(const UnitPrototype& unit) { return ((unit.unit_class >> 8) & 0xF) == 1; }

// One state with a positive velocity is enough. A prototype with no states, or with velocities of
// 0 throughout, counts as immobile, and Arrive then considers transport even for a destination
// right beside the point.
bool AnyStateMoves(const UnitPrototype& unit) {
  for (const UnitStateInfo& state : unit.m_states)
    if (state.velocity > 0.0f) return true;
  return false;
}

// 0 stands for "not registered yet": the name is registered on the first creation and the id is
// reused after that.
int32_t g_companyCreate = 0;

void RaiseCompanyCreate() {
  if (g_companyCreate == 0) g_companyCreate = RegisterLogicMessageName(u"CS::Company::Create");
  PostLogicMessage(g_companyCreate);
}

// The creation display command of the unit, cloned from its prototype's pattern.
void QueueCreation(const Unit& unit, const Company& company, bool inTransport) {
  const UnitPrototype* prototype = unit.getPrototype();
  // Cloning keeps what the prototype set on its own creation command; the lines below overwrite
  // only the fields that belong to this unit.
  dsp::CmdBase* pattern = prototype->m_pCreate ? prototype->m_pCreate->Clone() : new dsp::cmd::Create();
  auto* create = dynamic_cast<dsp::cmd::Create*>(pattern);
  // A pattern of another command type has no place for the fields below. The cast then gives null,
  // the clone is freed here and a plain Create takes over.
  if (create == nullptr) {
    delete pattern;
    create = new dsp::cmd::Create();
  }
  create->m_zLogicalID = unit.m_unitID;
  create->m_zLogicalCompanyID = company.m_companyID;
  create->m_zPrototypeID = prototype->prototypeID;
  create->m_zCompanyPrototypeID = company.GetPrototype()->prototypeID;
  create->m_fPos[0] = unit.m_position.x;
  create->m_fPos[1] = unit.m_position.y;
  create->m_fRotationAngle = unit.m_position.heading;
  // A unit made inside a vehicle is announced as hidden, so it isn't shown standing at its slot.
  create->m_bHiddenState = inTransport;
  create->m_zLogicalCombatantID = company.m_combatantID;
  dsp::CmdQueue::getInstance()->PushLocked(create);
}

// The prototype's load modifier, then the combatant's upgrades, for the company and its units.
void ApplyLoadModifiers(CombatState& state, const Company& company) {
  const int32_t index = modifier::GetModifierIndexByName(company.GetPrototype()->load_modifier);
  // -1 means that no modifier has this name; the combatant's upgrades below are applied all the
  // same.
  if (index != -1) modifier::ApplyModifierByIndex(index, state, company.m_companyID, modifier::MT_COMPANY, 0);
  state.ApplyUpgradesToCompany(company, true, 0);
}

// The unit's traffic destination becomes where it stands: its move start and position, a fresh
// trajectory, the movement flags, its grid cell and its traffic record.
void PlaceAtTrafficDestination(CombatState& state, Unit& unit) {
  // Create calls updateFinalDestinations before this, so finalDest is settled by now. It is copied
  // by value, and the same position goes into both the move start and m_position.
  const Position at = state.m_trafficCtrlr->getUnitData(unit.m_unitID).finalDest;
  unit.setMoveStart(at, state.GetTime());
  unit.m_position = at;
  unit.resetTrajectory();
  unit.setFlags(kUnitMoves);
  // The grid is handed only the id, so the unit's new position has to be written before this call.
  state.m_grid->refreshUnit(unit.m_unitID);
  state.m_trafficCtrlr->registerUnit(unit.m_unitID);
}

// The order a company created in transports starts with: its vehicles appear at the creation shape.
std::unique_ptr<order::OrderBase> MakeLoadingOrder(const Shape& creationShape) {
  // The vehicles' shape is filed under key 0 and not under a company id. Cloning it leaves the
  // command's own m_pShape untouched.
  auto loading = std::make_unique<order::TransportLoading>();
  loading->m_CreationTransportPosition.setShape(0, creationShape.clone());
  return loading;
}

}  // namespace

// CreateCompany -------------------------------------------------------------------------------

CreateCompany::CreateCompany() = default;
CreateCompany::~CreateCompany() = default;

// One chain serves both reading and writing, so the order of the fields is the format: moving one
// breaks the exchange with data written in the old order.
void CreateCompany::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_combatantID)
      .Unnamed(m_companyID)
      .Unnamed(m_nTag)
      .Unnamed(m_nUnitCount)
      .Unnamed(m_pShape)
      .Unnamed(m_sPrototypeName)
      .Unnamed(m_nFlags);
  // Tested only when loading, and only if the read has not failed already, because the count
  // drives the unit loop in Create. Were the cap 10, counts of 0 and 10 would pass while -1 and 11
  // would fail the read.
  if (ar.IsLoading() && !ar.Failed() && (m_nUnitCount < 0 || m_nUnitCount > BattleRules::m_nMaxCompanyUnits)) {
    ar.MarkFailed("logic::cmd::control::CreateCompany::Serialize", "a unit count outside the cap");
  }
}

void CreateCompany::Apply(CombatState& state) {
  // A negative id is never looked up. Without a combatant, live stays 0 and the call goes on to
  // Create, which logs the case and creates nothing.
  const Combatant* combatant = m_combatantID >= 0 ? state.GetCombatant(m_combatantID) : nullptr;
  const size_t live = combatant != nullptr ? combatant->m_companies.size() : 0;
  // With a bound of 20, a combatant holding 19 companies gets one more and one holding 20 is
  // refused. A bound of 0 or less refuses each creation; std::max runs before the cast so that a
  // negative bound doesn't turn into a huge unsigned number.
  if (combatant != nullptr && live >= static_cast<size_t>(std::max(0, state.m_scriptCompanyBound))) {
    // Refused before any work: a flood of creations costs the battle a count per creation.
    if (state.m_lastCreationRefusal != state.GetTime()) {
      // The time is kept in the state and not per combatant, so one line is logged for a game time
      // however many creations are refused in it.
      state.m_lastCreationRefusal = state.GetTime();
      kv::kvLog::Error(u"%S: combatant %d holds %d live companies, the bound for a script's creation; its "
                       u"creations at game time %d are refused",
                       "logic::cmd::control::CreateCompany::Apply", m_combatantID, static_cast<int32_t>(live),
                       state.GetTime());
    }
    return;
  }
  Create(state);
}

Company* CreateCompany::Create(CombatState& state) {
  // Checked first: a creation for nobody, or without a place, changes nothing.
  if (m_combatantID < 0 || state.GetCombatant(m_combatantID) == nullptr || !m_pShape) {
    kv::kvLog::WarningA("CreateCompany: no combatant %d or no shape; nothing created", m_combatantID);
    return nullptr;
  }
  // Decides three things below: which shape the company gets, which order comes first and whether
  // its units are announced as hidden.
  const bool inTransport = (m_nFlags & kInTransport) != 0;

  Group* group = state.GetGroup(state.AddGroup(std::make_unique<Group>(), -1));
  // The returned id is the one to use from here on: m_companyID may be -1, and this command does
  // not write the new id back.
  const int32_t companyID = state.AddCompany(std::make_unique<Company>(), m_combatantID, m_companyID < 0 ? -1 : m_companyID);
  Company* company = state.GetCompany(companyID);
  group->addCompany(companyID);

  const CompanyPrototype* prototype = GetCompanyPrototype(m_sPrototypeName, true);
  // Later lines read the prototype back from the company and not from the local pointer, since the
  // lookup by name can answer null, a case Arrive tests for.
  company->SetPrototype(prototype);
  company->SetRegularUnitCount(m_nUnitCount);
  company->m_Tag = m_nTag;
  const UnitPrototype* unitPrototype = company->GetPrototype()->GetPrimaryUnitPrototype();

  std::unique_ptr<Shape> shape;
  if (inTransport) {
    // For a creation in transports m_pShape describes the vehicles, with their number and radius.
    // The company therefore gets a default shape for its own unit count, put at the same position
    // and direction.
    shape = rule::LayoutManager::CreateShapeForMode(company->GetPrototype()->prototypeID,
                                                    static_cast<uint32_t>(std::max(0, m_nUnitCount)),
                                                    unitPrototype->radius, rule::LayoutManager::kModeDefault);
    shape->setPosition(m_pShape->getPosition());
  } else {
    shape = m_pShape->clone();
  }
  // Moves the anchor to a spot where a unit of this radius can stand and keeps the direction. It
  // must come before the layout and the unit loop, which both read the shape. m_pShape itself
  // doesn't move, so the loading order still gets the vehicles' original place.
  if ((m_nFlags & kPlaceExactly) == 0) {
    const common::PointT<float> passable = state.FindPassablePoint(company->getMapLayerIndex(), shape->getX(),
                                                                   shape->getY(), company->getUnitPrototype()->radius);
    shape->setPosition(passable.x, passable.y, shape->getDirection());
  }

  Layout layout;
  // Moved while still empty: the shape filed next already stands at its final place.
  layout.transform(shape->getPosition(), false);
  layout.setShape(companyID, shape->clone());
  std::unique_ptr<order::OrderBase> first;
  // The first match wins. Flags 0x3 ask for both transport and fort, and give a loading order; the
  // fort bit then has no effect. With neither bit set the company starts with a Default order.
  if (inTransport) first = MakeLoadingOrder(*m_pShape);
  if (!first && (m_nFlags & kOccupyFort) != 0) first = std::make_unique<order::FortificationOccupy>();
  if (!first) first = std::make_unique<order::Default>();
  first->setLayout(layout, true);
  first->m_prolonged = false;

  const common::PointT<float> anchor{shape->getX(), shape->getY()};
  for (int32_t i = 0; i < m_nUnitCount; ++i) {
    auto made = std::make_unique<Unit>();
    // Assigned before the unit has an id, the reverse of CreateCompaniesFromFL. Here the display
    // learns of the unit from QueueCreation at the end.
    made->assignPrototype(unitPrototype, false);
    const int32_t unitID = state.AddUnit(std::move(made), companyID);
    Unit* unit = state.GetUnit(unitID);
    // Parked outside the map, whose coordinates start at 0, until the destinations of the whole
    // company are settled. PlaceAtTrafficDestination overwrites this.
    unit->m_position = {-10000.0f, -10000.0f, 0.0f};
    const Position slot = shape->getUnitPosition(i);
    // Both branches have the final destination recomputed. Exact placement resets the record and
    // asks for the slot itself, while the normal one also passes the shape's anchor.
    if ((m_nFlags & kPlaceExactly) != 0)
      state.m_trafficCtrlr->resetUnitDestination(unitID, slot,
                                                  TrafficController::kRecomputeFinalDest | TrafficController::kExactFinalDest);
    else
      state.m_trafficCtrlr->setUnitDestination(unitID, slot, TrafficController::kRecomputeFinalDest, anchor);
  }
  group->pushOrder(std::move(first));
  // Has to follow the unit loop, as the modifiers and upgrades reach the units as well as the
  // company.
  ApplyLoadModifiers(state, *company);

  // Runs once, after each unit has made its request; the loop below takes the results as the
  // units' positions.
  state.m_trafficCtrlr->updateFinalDestinations(false);
  state.m_GameStatistics->onCompanyCreated(companyID);

  for (int32_t unitID : company->m_units) {
    Unit* unit = state.GetUnit(unitID);
    if (unit == nullptr) continue;
    PlaceAtTrafficDestination(state, *unit);
    // Queued after the placement because the command copies m_position. Before it, the display
    // would be told -10000, -10000.
    if ((m_nFlags & kNoDisplay) == 0) QueueCreation(*unit, *company, inTransport);
  }
  RaiseCompanyCreate();
  return company;
}

// BuyCompany ----------------------------------------------------------------------------------

BuyCompany::BuyCompany() = default;
BuyCompany::~BuyCompany() = default;

void BuyCompany::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_bCharge)
      .Unnamed(m_bIgnoreEnemies)
      .Unnamed(m_bFree)
      .Unnamed(m_pShape)
      .Unnamed(m_combatantID)
      .Unnamed(m_sPrototypeName)
      .Unnamed(m_reinforcementPoint)
      .Unnamed(m_nReinforcementPoint)
      .Unnamed(m_bArrive);
}

// Copies field by field, so a new member must be added here as well; otherwise the scheduled run
// would start with that member's default. The shape is cloned because each command owns its own.
std::unique_ptr<BuyCompany> BuyCompany::Clone() const {
  auto copy = std::make_unique<BuyCompany>();
  copy->m_prolonged = m_prolonged;
  copy->m_pShape = m_pShape ? m_pShape->clone() : nullptr;
  copy->m_combatantID = m_combatantID;
  copy->m_sPrototypeName = m_sPrototypeName;
  copy->m_bIgnoreEnemies = m_bIgnoreEnemies;
  copy->m_bFree = m_bFree;
  copy->m_nReinforcementPoint = m_nReinforcementPoint;
  copy->m_bCharge = m_bCharge;
  copy->m_reinforcementPoint = m_reinforcementPoint;
  copy->m_bArrive = m_bArrive;
  return copy;
}

// A normal purchase arrives with m_bCharge true and m_bArrive false: it is checked, paid for and
// scheduled. Its copy comes back with the two values swapped and goes straight to Arrive. With
// both true the checks still run, but the company is created at once and paid for in Arrive.
void BuyCompany::Apply(CombatState& state) {
  ScenarioTracker* tracker = state.m_scenarioTracker.get();
  if (!m_pShape || tracker == nullptr) return;
  if (m_bCharge) {
    if (!tracker->isReinforcementOfType(m_sPrototypeName, RCT_COMPANY, "BuyCompany::Apply")) return;
    if (!tracker->canBuy(m_combatantID, m_sPrototypeName, m_bFree)) return;
    const common::PointT<float> destination{m_pShape->getX(), m_pShape->getY()};
    // Stores the point's position and, through the out parameter, its id. Clone copies both, so
    // the arrival uses the point chosen now even if another would be nearer by then.
    m_reinforcementPoint = *tracker->findNearestReinforcementPoint(m_combatantID, &destination, &m_nReinforcementPoint,
                                                                   kReinforcementLayer);
  }
  if (!m_bArrive) {
    if (m_bCharge) {
      tracker->addPendingPurchase(m_combatantID, m_nReinforcementPoint);
      tracker->buy(m_combatantID, m_sPrototypeName, m_bFree);
      // Must be cleared before Clone. A copy with the flag still set would charge a second time on
      // arrival and leave the pending purchase open.
      m_bCharge = false;
    }
    std::unique_ptr<BuyCompany> arrival = Clone();
    arrival->m_bArrive = true;
    BuyCompanyEvalWrapper::Schedule(state, std::move(arrival), BuyCompanyEvalWrapper::kPointFreeTime);
    return;
  }
  Arrive(state, *tracker);
}

void BuyCompany::Arrive(CombatState& state, ScenarioTracker& tracker) {
  // Closes the entry made by addPendingPurchase. Done first, so that it is closed even when the
  // creation below gives no company.
  if (!m_bCharge) tracker.removePendingPurchase(m_combatantID, m_nReinforcementPoint);
  const CompanyPrototype* prototype = GetCompanyPrototype(m_sPrototypeName, true);
  // An unknown name falls back to the dummy prototype for the unit count, radius and shapes, while
  // the creation is still given the name as bought.
  if (prototype == nullptr) prototype = GetDummyCompanyPrototype();
  const UnitPrototype* unit = prototype->GetPrimaryUnitPrototype();

  CreateCompany creation;
  creation.m_combatantID = m_combatantID;
  creation.m_sPrototypeName = m_sPrototypeName;
  creation.m_nUnitCount = prototype->units_count;

  const float dx = m_pShape->getX() - m_reinforcementPoint.x;
  const float dy = m_pShape->getY() - m_reinforcementPoint.y;
  // Compares squares to save the root. An offset of 60 by 80 gives 10000, which is not above 100 *
  // 100, so the company walks; 60 by 81 gives 10161 and counts as far.
  const bool farAway = dx * dx + dy * dy > kWalkDistance * kWalkDistance;
  std::unique_ptr<Shape> arrival;
  if (CarriedByTransports(*unit) && (farAway || !AnyStateMoves(*unit)))
    arrival = TransportArrivalShape(state, *prototype);
  if (arrival) {
    creation.m_nFlags |= CreateCompany::kInTransport;
  } else {
    // Reached when the unit isn't carried, when it can walk the short way, or when no transport
    // shape could be made. The company then arrives by itself.
    arrival = rule::LayoutManager::CreateShapeForMode(prototype->prototypeID,
                                                      static_cast<uint32_t>(std::max(0, prototype->units_count)),
                                                      unit->radius, rule::LayoutManager::kModeCreation);
  }
  // Turns the shape from the point towards the destination: with dx 0 and dy 50 the angle is a
  // quarter turn, about 1.57.
  arrival->setPosition(m_reinforcementPoint.x, m_reinforcementPoint.y, FloatAtan2(dy, dx));
  // Read before the move below, which leaves arrival empty. The marker thus shows the
  // reinforcement point, not the passable spot Create may shift the company to.
  const Position arrivalAnchor = arrival->getPosition();
  creation.m_pShape = std::move(arrival);
  Company* company = creation.Create(state);
  // No company means no charge in this run, no new buy time for the point and no marker.
  if (company == nullptr) return;

  // Only for a run that both charges and arrives; the usual arrival was paid for when it was
  // scheduled.
  if (m_bCharge) tracker.buy(m_combatantID, m_sPrototypeName, m_bFree);
  tracker.setPointLastBuyTime(m_combatantID, m_nReinforcementPoint);
  auto* marker = new dsp::cmd::CallReinforcement();
  marker->m_point[0] = arrivalAnchor.x;
  marker->m_point[1] = arrivalAnchor.y;
  marker->m_combatantID = m_combatantID;
  marker->m_bFirstRun = true;
  dsp::CmdQueue::getInstance()->PushLocked(marker);

  SendToDestination(state, *company);
}

std::unique_ptr<Shape> BuyCompany::TransportArrivalShape(CombatState& state, const CompanyPrototype& prototype) const {
  const Combatant* combatant = state.GetCombatant(m_combatantID);
  if (combatant == nullptr) return nullptr;
  const CompanyPrototype* transport =
      order::TransportLoading::getTransportCompanyPrototype(&prototype, combatant->GetRaceId());
  if (transport == nullptr) return nullptr;
  // The number of vehicles follows from the prototype's full unit count. The shape below is then
  // spaced by the vehicle's radius, not by that of the passengers.
  const int32_t vehicles = order::TransportLoading::calcTransportCount(&prototype, prototype.units_count);
  return rule::LayoutManager::CreateShapeForMode(transport->prototypeID, static_cast<uint32_t>(std::max(0, vehicles)),
                                                 transport->GetPrimaryUnitPrototype()->radius,
                                                 rule::LayoutManager::kModeCreation);
}

void BuyCompany::SendToDestination(CombatState& state, Company& company) const {
  const Group* group = state.GetGroup(company.m_groupID);
  if (group == nullptr) return;
  Layout destination;
  destination.setShape(company.m_companyID, m_pShape->clone());
  // The order Create gave the company tells how it came: a loading order means transport, and any
  // other order leads to the march below.
  if (dynamic_cast<const order::TransportLoading*>(group->currentOrder()) != nullptr) {
    // Came by transport: unloading follows the loading order.
    auto unloading = std::make_unique<order::TransportUnloading>();
    unloading->setLayout(destination, true);
    unloading->m_UnloadDestination = destination;
    unloading->m_prolonged = true;
    state.GetGroup(company.m_groupID)->pushOrder(std::move(unloading));
    return;
  }
  // Built and applied on the spot, so the march gets the same snapping and group handling as one
  // that was ordered separately.
  MoveCompaniesToPoint move;
  move.m_companies.push_back(company.m_companyID);
  move.m_layout = destination;
  move.m_bIgnoreEnemies = m_bIgnoreEnemies;
  move.Apply(state);
}

bool CreateCompany::IsAdmittedFrom(const ControlSender& sender) const {
  if (sender.host) return true;
  // The shape is tested before it is dereferenced. A client's command without one ends here, while
  // the host's reaches Create and is turned down there.
  return sender.settingUp && sender.Commands(m_combatantID) && m_pShape != nullptr &&
         sender.InsideBattlefield(*m_pShape);
}

bool BuyCompany::IsAdmittedFrom(const ControlSender& sender) const {
  if (sender.host) return true;
  // A client may send only the first run. With m_bCharge clear, Apply would skip the checks and
  // the payment; with m_bArrive set, it would create the company without the wait.
  return sender.Commands(m_combatantID) && m_bCharge && !m_bArrive && m_pShape &&
         sender.InsideBattlefield(*m_pShape);
}

// CreateCompaniesFromFL -----------------------------------------------------------------------

CreateCompaniesFromFL::CreateCompaniesFromFL() = default;
CreateCompaniesFromFL::~CreateCompaniesFromFL() = default;

void CreateCompaniesFromFL::Apply(CombatState& state) {
  if (m_combatantID < 0 || state.GetCombatant(m_combatantID) == nullptr) return;
  if (!m_pShape) {
    kv::kvLog::WarningA("CreateCompaniesFromFL: no shape for combatant %d; nothing created", m_combatantID);
    return;
  }
  // The id given replaces the one asked for, because the units, the display commands, the layout
  // and the group below all refer to m_companyID.
  m_companyID = state.AddCompany(std::make_unique<Company>(), m_combatantID, m_companyID < 0 ? -1 : m_companyID);
  Company* company = state.GetCompany(m_companyID);
  const CompanyPrototype* prototype = GetCompanyPrototype(m_sPrototypeName, true);
  company->SetPrototype(prototype);
  const auto unitCount = static_cast<int32_t>(m_flUnits.size());
  company->SetRegularUnitCount(unitCount);
  company->ChangeState(0, 0xFFFFFFFFu);
  const UnitPrototype* unitPrototype = company->GetPrototype()->GetPrimaryUnitPrototype();
  const float radius = company->getUnitPrototype()->radius;
  const int32_t layer = company->getMapLayerIndex();

  // First of two searches: this one settles where the company forms up, the later one where its
  // units stand now.
  const common::PointT<float> formed = state.FindPassablePoint(layer, m_position.x, m_position.y, radius);
  m_position.x = formed.x;
  m_position.y = formed.y;
  std::unique_ptr<Shape> formation = rule::LayoutManager::CreateShapeForMode(
      company->GetPrototype()->prototypeID, static_cast<uint32_t>(unitCount), unitPrototype->radius,
      rule::LayoutManager::kModeDefault);
  formation->setPosition(m_position);

  for (int32_t i = 0; i < unitCount; ++i) {
    const int32_t unitID = state.AddUnit(std::make_unique<Unit>(), m_companyID);
    // The unit has its id now, so the display hears of its prototype.
    state.GetUnit(unitID)->assignPrototype(unitPrototype, false);
  }
  ApplyLoadModifiers(state, *company);

  float x = m_pShape->getX();
  float y = m_pShape->getY();
  const float width = state.m_pMap != nullptr ? static_cast<float>(state.m_pMap->GetWidth()) : 0.0f;
  const float height = state.m_pMap != nullptr ? static_cast<float>(state.m_pMap->GetHeight()) : 0.0f;
  // Without a map there is nothing to compare with and the test is skipped. Otherwise an x of -5
  // becomes 0 and one beyond the width becomes the width, and the search below starts from there.
  if (state.m_pMap != nullptr && (x < 0.0f || y < 0.0f || x >= width || y >= height)) {
    kv::kvLog::ErrorA("CreateCompaniesFromFL: Units outside map !!!");
    x = std::clamp(x, 0.0f, width);
    y = std::clamp(y, 0.0f, height);
  }
  const common::PointT<float> placed = state.FindPassablePoint(layer, x, y, radius);
  m_pShape->setPosition(placed.x, placed.y, m_pShape->getDirection());
  const common::PointT<float> anchor{placed.x, placed.y};

  // i counts slots in step with m_units. The display loop further down walks the units in the same
  // order, so entry i of m_flUnits is paired with slot i.
  int32_t i = 0;
  for (int32_t unitID : company->m_units) {
    Unit* unit = state.GetUnit(unitID);
    const Position at = m_pShape->getUnitPosition(i);
    unit->m_position = at;
    // The destination is a slot of the formation at m_position, although the unit stands at its
    // slot of m_pShape.
    state.m_trafficCtrlr->setUnitDestination(unitID, formation->getUnitPosition(i), TrafficController::kRecomputeFinalDest,
                                             anchor);
    TrafficController::UnitData& record = state.m_trafficCtrlr->getUnitData(unitID);
    // Written after setUnitDestination, so the record holds the unit's present place and not the
    // formation slot.
    record.finalDest = at;
    unit->setMoveStart(at, state.GetTime());
    unit->resetTrajectory();
    unit->setFlags(kUnitMoves);
    state.m_grid->refreshUnit(unitID);
    state.m_trafficCtrlr->registerUnit(unitID);
    ++i;
  }
  state.m_trafficCtrlr->updateFinalDestinations(false);

  i = 0;
  for (int32_t unitID : company->m_units) {
    const Unit* unit = state.GetUnit(unitID);
    auto* change = new dsp::cmd::FLChangeFLUnitsToLUnits();
    // The company is new and got one unit per entry of m_flUnits, so the index stays in range.
    change->m_flUnitID = m_flUnits[static_cast<size_t>(i++)];
    change->m_unitID = unitID;
    change->m_companyID = m_companyID;
    change->m_unitPrototype = unit->getPrototype()->prototypeID;
    change->m_companyPrototype = company->GetPrototype()->prototypeID;
    change->m_combatantID = unit->getCombatantId();
    change->m_stateID = unit->m_StateID;
    dsp::CmdQueue::getInstance()->PushLocked(change);
  }

  Layout layout;
  // Hands the shape over and leaves m_pShape null; applying the same command again would stop at
  // the shape test above.
  layout.setShape(m_companyID, std::move(m_pShape));
  // Follows setShape, so that the filed shape is carried along to m_position. Create does it the
  // other way round because its shape is already in place.
  layout.transform(m_position, false);
  auto movement = std::make_unique<order::Movement>();
  movement->setLayout(layout, true);
  movement->m_Modifiers = 0;
  movement->m_prolonged = false;
  Group* group = state.GetGroup(state.AddGroup(std::make_unique<Group>(), -1));
  group->addCompany(m_companyID);
  group->pushOrder(std::move(movement));
}

void CreateCompaniesFromFL::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_sPrototypeName)
      .Unnamed(m_combatantID)
      .Unnamed(m_companyID)
      .Unnamed(m_position)
      .Unnamed(m_pShape)
      .Unnamed(m_flUnits);
  // Apply makes one unit per entry, so this limit bounds its loops too. Exactly the cap is still
  // accepted.
  if (ar.IsLoading() && !ar.Failed() && m_flUnits.size() > static_cast<size_t>(BattleRules::m_nMaxCompanyUnits)) {
    ar.MarkFailed("logic::cmd::control::CreateCompaniesFromFL::Serialize", "more units than the cap");
  }
}

}  // namespace logic::cmd::control
