/*
 * Pairs companies that need carrying with transport vehicles, and works out where both should
 * stand for loading and for unloading. TransportLoading::initialize goes through the group's
 * companies, reuses the last transport or creates a new one, links the two companies and attaches
 * the vehicles to the group. TransportUnloading::initialize runs that first when an unload
 * destination is set, then replaces the shapes in m_Destination by unloading positions. The work
 * is keyed by company id, with shapes passed around as clones because each destination owns its
 * own. The start flags are armed on initialization and cleared one company at a time.
 */
#include "logic/Orders/TransportOrders.h"

#include <algorithm>
#include <list>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"

namespace logic::order {

namespace {

// unit_class fields.
constexpr int32_t kMovementClassMask = 0xF;
// unit_class packs several fields into one number, so each has to be masked before comparing. For
// 0x101 the low four bits give 1, infantry, and the field under 0xF00 gives 0x100, carried by
// transport.
constexpr int32_t kInfantryClass = 1;
constexpr int32_t kCarrierFieldMask = 0xF00;
constexpr int32_t kCarriedByTransport = 0x100;
constexpr int32_t kFacesForward = 0x1000;  // anti-aircraft guns are not towed backwards
// Company state bits.
constexpr uint32_t kStateTransportCompany = 0x4;
constexpr uint32_t kStateBeingCreated = 0x400;
// Unit flag bits of a surplus vehicle taken off the battlefield.
constexpr uint32_t kUnitTakesNoDamage = 0x4;
constexpr uint32_t kUnitDisappearsOnDeath = 0x10;
// LayoutManager modes: "creation" and "default".
constexpr int32_t kCreationMode = 0;
constexpr int32_t kDefaultMode = 1;
// The path width of a new transport's approach, and its corner radius.
constexpr float kApproachWidth = 10.0f;
// Distances (map units): where vehicles wait relative to the company, how far the unload search
// reaches for other reference points, and the gap added behind an unloading formation.
constexpr float kWaitOffset = 8.0f;
constexpr float kUnloadSearchReach = 100.0f;
constexpr float kUnloadGap = 10.0f;
constexpr float kDefaultUnloadAhead = 10.0f;
// A found point this far (|dx| + |dy|) from the asked one counts as moved.
constexpr float kMovedTolerance = 0.025f;

int32_t UnitClass(const Company& company) { return company.getUnitPrototype()->unit_class; }
bool IsInfantry(const Company& company) { return (UnitClass(company) & kMovementClassMask) == kInfantryClass; }
bool IsTransportCompany(const Company& company) { return (company.m_companyState & kStateTransportCompany) != 0; }

// Counts all units listed in the company, whereas findTransport counts just the vehicles still
// alive.
int32_t NeededVehicles(const Company& company) {
  return TransportLoading::calcTransportCount(company.GetPrototype(), static_cast<int32_t>(company.m_units.size()));
}

// Makes a unit visible on the display side. Reused vehicles appear at once, newly created ones
// with the fade.
void ShowUnit(int32_t unitID, bool fade) {
  auto* show = new dsp::cmd::FluentlyShowHide();
  show->m_unitID = unitID;
  show->m_bShow = true;
  show->m_bProlonged = fade;
  dsp::CmdQueue::getInstance()->PushLocked(show);
}

// The heading argument gives the direction of the step, while the result keeps from's own heading;
// callers that want the unit to face along the step set it afterwards. From (100, 50), a distance
// of 8 at a heading of pi/2 gives (100, 58).
Position Ahead(const Position& from, float distance, float heading) {
  return {from.x + distance * FloatCos(heading), from.y + distance * FloatSin(heading), from.heading};
}

float Turned(float heading) { return WrapAngle(heading + kPi, kPi); }

// Left squared, as it serves just to compare distances with each other.
float SquaredDistance(common::PointT<float> a, float x, float y) {
  const float dx = a.x - x, dy = a.y - y;
  return dx * dx + dy * dy;
}

// The route a new transport comes along: planned over the map's layer graphs when the battle has
// them, else straight.
std::unique_ptr<Path> ApproachPath(CombatState& state, int32_t layer, common::PointT<float> from,
                                   common::PointT<float> to) {
  const std::list<common::PointT<float>> waypoints{from, to};
  std::unique_ptr<Path> path;
  // Planning needs both the map and its layer graphs; if either is missing, the path is the
  // straight line between the two points.
  if (state.m_pMap != nullptr && state.m_pLayerGraphs != nullptr) {
    const PathCostContext context{state.m_pMap, state.m_grid.get(), kApproachWidth, layer};
    path = state.GetRoadPathFinder()->findPath(layer, waypoints, context, true);
  } else {
    path = std::make_unique<Path>(waypoints, waypoints, kApproachWidth);
  }
  // Done for both kinds of path before it is returned, since the caller goes on to ask for
  // positions by distance along it.
  path->buildSegments(3.4028235e38f, kApproachWidth);
  return path;
}

}  // namespace

// --- TransportLoading ---------------------------------------------------------------------------

void TransportLoading::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_CreationTransportPosition", m_CreationTransportPosition);
}

bool TransportLoading::isTransportable(const Company& company) {
  // The whole field is compared, not a single bit, so a unit whose carrier field holds another
  // value besides this bit does not count as transportable.
  return (UnitClass(company) & kCarrierFieldMask) == kCarriedByTransport;
}

int32_t TransportLoading::calcTransportCount(const CompanyPrototype* prototype, int32_t unitCount) {
  if (prototype == nullptr) return 0;
  // Infantry shares vehicles and the division rounds up: exactly kSoldiersPerVehicle soldiers need
  // one vehicle, one soldier more needs two, and none need none. Other units, such as guns, take a
  // vehicle each.
  if ((prototype->GetPrimaryUnitPrototype()->unit_class & kMovementClassMask) == kInfantryClass)
    return (unitCount + kSoldiersPerVehicle - 1) / kSoldiersPerVehicle;
  return unitCount;
}

const CompanyPrototype* TransportLoading::getTransportCompanyPrototype(const CompanyPrototype* prototype,
                                                                      int32_t raceIndex) {
  // The company's own transport wins if the store knows it. A name the store does not know falls
  // through to the warning and the race's transport, just like an empty one. The result can still
  // be null, which the caller has to test.
  if (prototype != nullptr && !prototype->transport_company.empty())
    if (const CompanyPrototype* own = GetCompanyPrototype(prototype->transport_company)) return own;
  kv::kvLog::Warning(u"TransportLoading::getTransportCompanyPrototype: Company %s hasn't its own transport prototype!",
                     prototype != nullptr ? prototype->name.c_str() : u"");
  const RacePrototype* race = GetRacePrototypeByID(static_cast<uint32_t>(raceIndex));
  return race != nullptr ? GetCompanyPrototype(race->transport_company) : nullptr;
}

// Offers the company its previous transport again. It is all or nothing: with fewer living
// vehicles than needed the result is null, and initialize then asks for a complete new company
// instead of filling up the old one.
Company* TransportLoading::findTransport(Company& carried, int32_t needed) {
  CombatState* state = GetCurrentCombatState();
  Company* transport = state != nullptr ? state->GetCompany(carried.m_nLastTransportCompany) : nullptr;
  // The remembered id may name a company that is gone or that belongs to another combatant;
  // neither may be used.
  if (transport == nullptr || transport->m_combatantID != carried.m_combatantID) return nullptr;
  std::vector<int32_t> alive;
  for (const int32_t id : transport->m_units)
    if (const Unit* unit = state->GetUnit(id); unit != nullptr && unit->m_HP > 0) alive.push_back(id);
  if (static_cast<int32_t>(alive.size()) < needed) return nullptr;
  for (const int32_t id : alive) ShowUnit(id, false);
  // With five vehicles alive and three needed, two are surplus. They are kept if the transport's
  // own m_nLastTransportCompany is this company, so a pair that already belongs together is not
  // thinned out.
  if (static_cast<int32_t>(alive.size()) > needed && transport->m_nLastTransportCompany != carried.m_companyID) {
    int32_t surplus = static_cast<int32_t>(alive.size()) - needed;
    for (const int32_t id : alive) {
      if (surplus == 0) break;
      Unit* unit = state->GetUnit(id);
      // A vehicle with passengers is passed over, as removing it would take them along. Fewer than
      // the surplus may therefore be removed.
      if (unit == nullptr || !unit->m_Passagers.empty()) continue;
      // The protection has to be lifted before the damage is applied, and the disappear flag must
      // be set before the unit dies. One point above max_HP is enough to destroy a vehicle at full
      // strength.
      unit->clearFlags(kUnitTakesNoDamage);
      unit->setFlags(kUnitDisappearsOnDeath);
      unit->ApplyDamage(unit->getPrototype()->max_HP + 1, nullptr, false);
      --surplus;
    }
  }
  return transport;
}

// Creates the vehicles in one of two ways: at the given creation shape while the carried company
// is itself being created, otherwise along a route from a reinforcement point. Null means that
// nothing was created, and initialize then leaves the company without transport.
Company* TransportLoading::createTransportCompany(Company& carried, const Shape* creationShape) {
  CombatState* state = GetCurrentCombatState();
  if (state == nullptr || !isTransportable(carried)) return nullptr;
  int32_t needed = NeededVehicles(carried);
  const Combatant* owner = state->GetCombatant(carried.m_combatantID);
  if (owner == nullptr) return nullptr;
  const CompanyPrototype* prototype = getTransportCompanyPrototype(carried.GetPrototype(), owner->GetRaceId());
  if (prototype == nullptr) return nullptr;
  const UnitPrototype* vehicle = prototype->GetPrimaryUnitPrototype();
  // The dummy prototype stands for no real vehicle and is recognised by pointer as well as by
  // name, so no company is made of it.
  if (vehicle == nullptr || vehicle == GetDummyUnitPrototype() || vehicle->name == u"DummyUnitPrototype") return nullptr;

  std::unique_ptr<Shape> shape;
  if ((carried.m_companyState & kStateBeingCreated) != 0 && creationShape != nullptr) {
    // A creation shape with units is used as it is. An empty one supplies just the position, and
    // the formation comes from the layout manager.
    if (creationShape->getUnitCount() > 0) {
      shape = creationShape->clone();
    } else {
      shape = rule::LayoutManager::CreateShapeForMode(prototype->prototypeID, static_cast<uint32_t>(needed),
                                                      vehicle->radius, kDefaultMode);
      shape->setPosition(creationShape->getPosition());
    }
    // The shape decides the number from here on, so that CreateCompany gets as many units as the
    // shape has places.
    needed = static_cast<int32_t>(shape->getUnitCount());
  } else {
    // The vehicles come from the nearest reinforcement point and stand along their route, the
    // nearest 150 units from the company, facing it.
    std::unique_ptr<Shape> formation = rule::LayoutManager::CreateShape(
        prototype->prototypeID, rule::LayoutKindName(kCreationMode), static_cast<uint32_t>(needed), vehicle->radius);
    // Put at the origin with heading 0 so that the unit positions read below are plain offsets
    // within the formation.
    formation->setPosition(0.0f, 0.0f, 0.0f);
    const Position centre = carried.GetCenterAndDirection();
    const common::PointT<float> from{centre.x, centre.y};
    const common::PointT<float> arrival =
        *state->m_scenarioTracker->findNearestReinforcementPoint(carried.m_combatantID, &from, nullptr, 1);
    // The path starts at the carried company and ends at the reinforcement point. Distances along
    // it are thus measured from the company, and its headings point away from it, which is why
    // each one is turned by half a circle.
    std::unique_ptr<Path> path = ApproachPath(*state, vehicle->getMapLayerIndex(), {centre.x, centre.y}, arrival);
    auto row = std::make_unique<AbsoluteShape>();
    Position anchor = path->getPositionAt(kArrivalDistance, 0.0f);
    anchor.heading = Turned(anchor.heading);
    row->setPosition(anchor);
    row->resizePoints(needed);
    for (int32_t i = 0; i < needed; ++i) {
      const Position offset = formation->getUnitPosition(i);
      // The formation is laid out along the road: both offsets are added to the distance, and the
      // sideways value stays 0. An offset of (12, -4) puts the vehicle at kArrivalDistance + 8,
      // following the bends of the route.
      Position at = path->getPositionAt(kArrivalDistance + offset.x + offset.y, 0.0f);
      at.heading = Turned(at.heading);
      row->setUnitPoint(i, at);
    }
    row->setUnitCount(static_cast<uint32_t>(needed), vehicle->radius);
    shape = std::move(row);
  }

  cmd::control::CreateCompany create;
  create.m_combatantID = carried.m_combatantID;
  create.m_nUnitCount = needed;
  create.m_sPrototypeName = prototype->name;
  create.m_pShape = std::move(shape);
  // Create is called directly instead of sending the command, because the company is needed right
  // away for linking and attaching.
  Company* made = create.Create(*state);
  if (made == nullptr) return nullptr;
  // This mark is what IsTransportCompany tests later. Without it, unloading could treat the
  // vehicles as a company to be carried.
  made->ChangeState(kStateTransportCompany, 0);
  for (const int32_t id : made->m_units) ShowUnit(id, true);
  return made;
}

// Works out where the vehicles wait for loading. Infantry gets an ordinary formation ahead of its
// centre; guns get one vehicle position each, taken from where the gun stands and faces.
std::unique_ptr<Shape> TransportLoading::makeLoadingShape(const Company& transport, const Company& carried) {
  const CombatState* state = GetCurrentCombatState();
  const Position centre = carried.GetCenterAndDirection();
  const UnitPrototype* vehicle = transport.getUnitPrototype();
  const UnitPrototype* load = carried.getUnitPrototype();
  std::unique_ptr<Shape> shape;
  Position anchor;
  if (IsInfantry(carried)) {
    shape = rule::LayoutManager::CreateShapeForMode(transport.GetPrototype()->prototypeID,
                                                    static_cast<uint32_t>(transport.m_units.size()), vehicle->radius,
                                                    kDefaultMode);
    anchor = Ahead(centre, kWaitOffset, centre.heading);
    shape->setPosition(anchor);
  } else {
    // Each vehicle stands in front of its gun's trail, coupled to it.
    auto row = std::make_unique<AbsoluteShape>();
    // For guns the anchor lies behind the company, opposite to the infantry case, since most guns
    // are coupled by the rear.
    anchor = Ahead(centre, kWaitOffset, Turned(centre.heading));
    row->setPosition(anchor);
    row->resizePoints(static_cast<int32_t>(transport.m_units.size()));
    // The two coupling distances add up to the space between the unit centres: 3.0 for the vehicle
    // and 2.5 for the gun place the vehicle 5.5 away.
    const float coupling = vehicle->coupling_distance + load->coupling_distance;
    int32_t k = 0;
    for (const int32_t id : carried.m_units) {
      const Unit* gun = state != nullptr ? state->GetUnit(id) : nullptr;
      // A missing gun does not use up an index, so the points stay without gaps and k ends as the
      // number of guns found.
      if (gun == nullptr) continue;
      // A gun with the kFacesForward bit is coupled at its front, the others at their back. The
      // vehicle takes the same heading and so faces away from the gun, ready to pull.
      const float heading =
          (gun->getPrototype()->unit_class & kFacesForward) != 0 ? gun->m_position.heading : Turned(gun->m_position.heading);
      Position at = Ahead(gun->m_position, coupling, heading);
      at.heading = heading;
      row->setUnitPoint(k, at);
      ++k;
    }
    row->setUnitCount(static_cast<uint32_t>(k), vehicle->radius);
    shape = std::move(row);
  }
  if (state != nullptr) {
    const int32_t layer = transport.getMapLayerIndex();
    Position reference = centre;
    // The layer is tested as a bit, so layer 2 gives the mask 4. When the test holds for the
    // carried company's centre, the search takes the transport's centre as its reference instead.
    if (state->m_pMap != nullptr && state->m_pMap->testCell(centre.x, centre.y, 1u << layer))
      reference = transport.GetCenterAndDirection();
    const common::PointT<float> p =
        state->FindPassablePoint(layer, anchor.x, anchor.y, vehicle->radius, reference.x, reference.y);
    // Just the anchor moves to the passable point; the direction stays.
    shape->setPosition(p.x, p.y, shape->getDirection());
  }
  return shape;
}

// Gives the transport its waiting shape in this order and brings it into the carried company's
// group. False means that the carried company has no group, in which case nothing has been
// changed.
bool TransportLoading::attachTransport(Company& transport, Company& carried, bool isNew) {
  CombatState* state = GetCombatState();
  Group* group = state != nullptr ? state->GetGroup(carried.m_groupID) : nullptr;
  if (group == nullptr) return false;
  std::unique_ptr<Shape> waiting;
  // During creation the vehicles already stand in their places, so their present positions become
  // the shape and they do not drive off.
  if ((carried.m_companyState & kStateBeingCreated) != 0)
    waiting = MakeCompanyAbsoluteShape(transport.m_companyID);
  else
    waiting = makeLoadingShape(transport, carried);
  // A clone is stored because waiting is needed again below as the pattern for the later orders.
  setCompanyShape(transport.m_companyID, waiting->clone());

  if (transport.m_groupID != group->m_groupID) {
    // A new company is left out of the regrouping. The group id is read after this call, so that a
    // change made by it is seen.
    if (!isNew) state->RegroupTaskForces({transport.m_companyID}, group->m_groupID);
    const int32_t oldID = transport.m_groupID;
    if (Group* old = state->GetGroup(oldID)) old->removeCompany(transport.m_companyID);
    group->addCompany(transport.m_companyID);
    // The old group is looked up again by id and removed once its last company has left, so no
    // empty group stays behind.
    if (const Group* old = state->GetGroup(oldID); old != nullptr && old->m_companies.empty()) state->RemoveGroup(oldID);
    // The later orders take the vehicles along to wherever they send the carried company.
    bool current = true;
    // The first order is skipped as the current one, whose shape was set above. Each later order
    // gets its own clone, moved to the carried company's target. The first order without a shape
    // for that company ends the loop, and those behind it remain as they were.
    for (const auto& order : group->m_Orders.orders()) {
      if (current) {
        current = false;
        continue;
      }
      const Shape* target = order->getDestination().getShape(carried.m_companyID);
      if (target == nullptr) break;
      std::unique_ptr<Shape> moved = waiting->clone();
      moved->setPosition(target->getPosition());
      order->setCompanyShape(transport.m_companyID, std::move(moved));
    }
  }
  return true;
}

// Returns 1 if at least one company got its transport attached, else 0. Companies that are not
// transportable, or for which no vehicles can be had, are passed over without stopping the rest.
int32_t TransportLoading::initialize(int32_t groupID) {
  m_initialized = true;
  CombatState* state = GetCombatState();
  Group* group = state != nullptr ? state->GetGroup(groupID) : nullptr;
  if (group == nullptr) return 0;
  int32_t result = 0;
  // Iterates over a copy, because attachTransport adds the vehicles to the group's own list and
  // the loop would otherwise reach them too.
  const std::list<int32_t> companies = group->m_companies;
  for (const int32_t id : companies) {
    Company* carried = state->GetCompany(id);
    if (carried == nullptr || !isTransportable(*carried)) continue;
    bool isNew = false;
    Company* transport = findTransport(*carried, NeededVehicles(*carried));
    if (transport == nullptr) {
      // The creation shape describes one transport, so it is used only while the group consists of
      // a single company.
      const Shape* creation = group->m_companies.size() == 1 ? m_CreationTransportPosition.getShape(0) : nullptr;
      transport = createTransportCompany(*carried, creation);
      isNew = true;
    }
    if (transport == nullptr) continue;
    // The link is set on both sides: unloading finds the vehicles through the carried company's
    // m_transportCompany, and the transport knows its load in turn.
    carried->SetTransportCompany(transport->m_companyID, true);
    transport->SetTransportCompany(carried->m_companyID, true);
    if (attachTransport(*transport, *carried, isNew)) result = 1;
  }
  return result;
}

// --- TransportUnloading -------------------------------------------------------------------------

void TransportUnloading::Serialize(kv::Archive& ar) {
  ar.BaseClass<TransportLoading>(*this)
      .Member("m_UnloadDestination", m_UnloadDestination)
      .Member("m_StartFlags", m_StartFlags);
}

// Before initialization m_Destination does not hold the unloading positions yet, so the asked
// destination is reported; afterwards the corrected one is. A company without a shape yields an
// empty list.
std::list<common::PointT<float>> TransportUnloading::getWaypoints(int32_t companyID) const {
  const Shape* shape = m_initialized ? m_Destination.getShape(companyID) : m_UnloadDestination.getShape(companyID);
  if (shape == nullptr) return {};
  return {common::PointT<float>{shape->getX(), shape->getY()}};
}

// Computes where the vehicles stand once the load is out at unloadShape. Null results if the
// company has no transport or no shape is given.
std::unique_ptr<Shape> TransportUnloading::makeUnloadShape(const Company& carried, const Shape* unloadShape) const {
  const CombatState* state = GetCombatState();
  const Company* transport = state != nullptr ? state->GetCompany(carried.m_transportCompany) : nullptr;
  if (unloadShape == nullptr || transport == nullptr) return nullptr;
  const UnitPrototype* vehicle = transport->getUnitPrototype();
  const bool forward = (UnitClass(carried) & kFacesForward) != 0;
  // The side on which the vehicles wait: ahead for units with the kFacesForward bit, behind for
  // the others.
  const float away = forward ? unloadShape->getDirection() : Turned(unloadShape->getDirection());
  auto row = std::make_unique<AbsoluteShape>();

  if (IsInfantry(carried)) {
    // The vehicles wait in a row across the way back, behind the soldiers' formation.
    const Position behind = Ahead(unloadShape->getPosition(), unloadShape->getSize().x + kUnloadGap, away);
    const common::PointT<float> p =
        state->FindPassablePoint(transport->getMapLayerIndex(), behind.x, behind.y, vehicle->radius);
    const auto k = static_cast<int32_t>(transport->m_units.size());
    // The row is spread over the formation's width but never tighter than two vehicle radii plus
    // 0.2. With a width of 30, two vehicles and a radius of 3, the gap is max(10, 6.2) = 10; first
    // is then -5, and the vehicles stand at -5 and +5 around the middle.
    const float gap = std::max(unloadShape->getSize().y / static_cast<float>(k + 1), 2.0f * vehicle->radius + 0.2f);
    // The unit vector at right angles to away, along which the row runs: for away = 0 it is (0,
    // -1).
    const float sideX = FloatSin(away), sideY = -FloatCos(away);
    const float first = -gap * (static_cast<float>(k) / 2.0f - 0.5f);
    row->setPosition(p.x, p.y, away);
    row->resizePoints(k);
    float largest = 0.0f;
    int32_t i = 0;
    for (const int32_t id : transport->m_units) {
      const float along = first + gap * static_cast<float>(i);
      row->setUnitPoint(i, Position{p.x + along * sideX, p.y + along * sideY, away});
      if (const Unit* unit = state->GetUnit(id)) largest = std::max(largest, unit->getPrototype()->radius);
      ++i;
    }
    row->setUnitCount(static_cast<uint32_t>(k), largest);
    return row;
  }

  // Guns: a vehicle 8 units behind each gun's slot; the row is anchored at their mean.
  const auto count = static_cast<int32_t>(unloadShape->getUnitCount());
  std::vector<Position> points;
  float sumX = 0.0f, sumY = 0.0f, sumSin = 0.0f, sumCos = 0.0f;
  for (int32_t i = 0; i < count; ++i) {
    const Position slot = unloadShape->getUnitPosition(i);
    const float heading = forward ? slot.heading : Turned(slot.heading);
    Position at = Ahead(slot, kWaitOffset, heading);
    at.heading = heading;
    points.push_back(at);
    sumX += at.x;
    sumY += at.y;
    // Headings are averaged through their sines and cosines, since a plain mean breaks at the full
    // circle: 350 and 10 degrees would give 180 instead of 0.
    sumSin += FloatSin(heading);
    sumCos += FloatCos(heading);
  }
  // Without slots there is nothing to average; this branch avoids dividing by zero and calling
  // front() on an empty vector.
  if (points.empty()) {
    row->setPosition(unloadShape->getX(), unloadShape->getY(), away);
  } else {
    const auto n = static_cast<float>(points.size());
    row->setPosition(sumX / n, sumY / n, CircularMeanHeading(sumSin, sumCos, n, points.front().heading));
  }
  row->resizePoints(count);
  for (int32_t i = 0; i < count; ++i) row->setUnitPoint(i, points[static_cast<size_t>(i)]);
  row->setUnitCount(static_cast<uint32_t>(count), vehicle->radius);
  return row;
}

// Prepares the unloading in three steps: load first if a destination was asked for, then arm the
// start flags, then work out the final shapes for each carried company and its vehicles.
int32_t TransportUnloading::initialize(int32_t groupID) {
  int32_t result = 0;
  if (!m_UnloadDestination.empty())
    result = TransportLoading::initialize(groupID);
  else
    m_initialized = true;
  CombatState* state = GetCombatState();
  const Group* group = state != nullptr ? state->GetGroup(groupID) : nullptr;
  if (group == nullptr) return result;

  // Copied after the loading step, so that vehicles attached there are included and get a start
  // flag as well.
  const std::list<int32_t> companies = group->m_companies;
  m_StartFlags.clear();
  for (const int32_t id : companies) {
    const Company* company = state->GetCompany(id);
    if (company == nullptr) continue;
    m_StartFlags[id] = true;
    // The vehicles' loading places are saved here because the next loop overwrites their entries
    // in m_Destination with the unloading places.
    if (!m_UnloadDestination.empty() && IsTransportCompany(*company))
      if (const Shape* shape = m_Destination.getShape(id)) m_UnloadDestination.setShape(id, shape->clone());
  }

  for (const int32_t id : companies) {
    const Company* carried = state->GetCompany(id);
    if (carried == nullptr || IsTransportCompany(*carried) || !isTransportable(*carried)) continue;
    const int32_t layer = carried->getMapLayerIndex();
    const float radius = carried->getUnitPrototype()->radius;
    const Position centre = carried->GetCenterAndDirection();
    std::unique_ptr<Shape> out;
    std::unique_ptr<Shape> wait;
    if (const Shape* asked = m_UnloadDestination.getShape(id)) {
      out = asked->clone();
      common::PointT<float> best =
          state->FindPassablePoint(layer, asked->getX(), asked->getY(), radius, centre.x, centre.y);
      // Asked for (100, 100), a found (100.01, 100.01) differs by 0.02 and is accepted; (103, 104)
      // differs by 7 and starts the wider search.
      if (FloatAbs(best.x - asked->getX()) + FloatAbs(best.y - asked->getY()) >= kMovedTolerance) {
        // Inside an obstacle: look from four sides as well and take the point nearest the ask.
        float bestSquared = SquaredDistance(best, asked->getX(), asked->getY());
        // The references lie 100 units ahead, then at quarter turns around the asked point. The
        // strict comparison keeps the earlier find on a tie, and the first result stands if none
        // is nearer.
        for (int32_t quarter = 0; quarter < 4; ++quarter) {
          const Position reference =
              Ahead(asked->getPosition(), kUnloadSearchReach, asked->getDirection() + static_cast<float>(quarter) * kPi / 2.0f);
          const common::PointT<float> found =
              state->FindPassablePoint(layer, asked->getX(), asked->getY(), radius, reference.x, reference.y);
          const float squared = SquaredDistance(found, asked->getX(), asked->getY());
          if (squared < bestSquared) {
            bestSquared = squared;
            best = found;
          }
        }
      }
      out->setPosition(best.x, best.y, asked->getDirection());
      // Based on the corrected shape, so the vehicles follow when the unloading point has been
      // moved.
      wait = makeUnloadShape(*carried, out.get());
    } else {
      // Without an asked destination the load gets out on the spot: infantry forms up at a
      // passable point found from its centre, while guns keep their present positions.
      if (IsInfantry(*carried)) {
        out = rule::LayoutManager::CreateShapeForMode(carried->GetPrototype()->prototypeID,
                                                      static_cast<uint32_t>(carried->m_units.size()), radius, kDefaultMode);
        const Position ahead = Ahead(centre, kDefaultUnloadAhead, centre.heading);
        const common::PointT<float> p = state->FindPassablePoint(layer, centre.x, centre.y, radius, ahead.x, ahead.y);
        out->setPosition(p.x, p.y, centre.heading);
      } else {
        out = MakeCompanyAbsoluteShape(id);
      }
      wait = MakeCompanyAbsoluteShape(id);
    }
    if (out && wait) {
      setCompanyShape(id, std::move(out));
      // A company without a transport has no vehicles to wait anywhere.
      if (state->GetCompany(carried->m_transportCompany) != nullptr)
        setCompanyShape(carried->m_transportCompany, std::move(wait));
    }
  }
  return result;
}

// An id without an entry reads as false, the same as a flag already cleared.
bool TransportUnloading::getStartFlag(int32_t companyID) const {
  const auto it = m_StartFlags.find(companyID);
  return it != m_StartFlags.end() && it->second;
}

// The entry is set to false rather than erased, and an unknown id adds none. The next initialize
// arms the flags again.
void TransportUnloading::clearStartFlag(int32_t companyID) {
  if (const auto it = m_StartFlags.find(companyID); it != m_StartFlags.end()) it->second = false;
}

}  // namespace logic::order
