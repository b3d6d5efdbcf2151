/*
 * Turns commands to existing companies into orders of their group. Most Apply methods take one
 * path: prune drops companies that are gone or in an unfit state, group finds the group for the
 * rest and rewrites m_companies, and a new order receives a layout and is pushed. Idle and
 * ModifyPosition work without these steps; ModifyPosition also places the units itself. Admission
 * is a separate question answered by IsAdmittedFrom: the host passes, other senders must command
 * the companies, and commands with points or numbers test those too. Apply still looks companies
 * up again and copes with ids that no longer lead to one.
 */
#include "logic/Orders/CompanyOrderCommands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic::cmd::control {

namespace {

// Company state bits the filters read.
constexpr uint32_t kStateFortified = 0x10000 | 0x80 | 0x1;  // all three: sits in a fortification
constexpr uint32_t kStateRiding = 0x10000 | 0x2;            // both: rides inside its transport
constexpr uint32_t kStateBoarding = 0x20;
constexpr uint32_t kStateGettingOff = 0x40;
// unit_class: the movement class, the carried-by-transport field and the fire-at-ground bit.
constexpr int32_t kMovementClassMask = 0xF;
constexpr int32_t kFootMovementClass = 1;
constexpr int32_t kCarrierFieldMask = 0xF00;
constexpr int32_t kCarriedByTransport = 0x100;
constexpr int32_t kFiresAtGround = 0x200000;
// Mode of LayoutManager::CreateShapeForMode: the "creation" and the "default" kinds.
constexpr int32_t kCreationMode = 0;
constexpr int32_t kDefaultMode = 1;

// Needs every bit of the mask, since 0x10000 is part of both kStateFortified and kStateRiding. A
// state of 0x10002 is riding but not fortified.
bool HasAll(const Company& company, uint32_t bits) { return (company.m_companyState & bits) == bits; }

// Holds several fields, to be masked before comparing. For example 0x200101 gives foot movement
// (1), carried by transport (0x100) and fires at ground (0x200000).
int32_t UnitClass(const Company& company) { return company.getUnitPrototype()->unit_class; }

float UnitRadius(const Company& company) { return company.getUnitPrototype()->radius; }

// The shape's anchor moved to where a unit of the company can stand; the direction stays.
void SnapToPassable(const CombatState& state, const Company& company, Shape& shape, float x, float y,
                    float direction) {
  // Uses the company's own layer and radius, so two companies sent to one point may end up at
  // different spots.
  const common::PointT<float> p = state.FindPassablePoint(company.getMapLayerIndex(), x, y, UnitRadius(company));
  shape.setPosition(p.x, p.y, direction);
}

// Ignoring enemies is 1 and ignoring the common speed is 2, so both together give 3.
int32_t ModifierBits(bool ignoreEnemies, bool ignoreCommonSpeed) {
  return (ignoreEnemies ? 1 : 0) | (ignoreCommonSpeed ? 2 : 0);
}

bool Finite(float value) { return std::isfinite(value); }

// A point an order may name: (-10000, -10000) for none, else a point on the battlefield.
bool NoneOrInside(const ControlSender& sender, const common::PointT<float>& point) {
  // Exact comparison is fine here, as -10000 is an assigned marker that a float holds exactly.
  // Both coordinates must carry it: (-10000, 5) is not "none" and has to pass the battlefield
  // test.
  return (point.x == -10000.0f && point.y == -10000.0f) || sender.InsideBattlefield(point.x, point.y);
}

}  // namespace

// --- the shared steps -----------------------------------------------------------------------

bool CompanyCommand::IsAdmittedFrom(const ControlSender& sender) const {
  if (sender.host) return true;
  const std::vector<int32_t> ids(m_companies.begin(), m_companies.end());
  return sender.CommandsCompanies(ids);
}

// Ids without a company go whatever keep says, so keep is always handed an existing company. A
// filter that just answers true therefore still clears out lost companies. The order of the
// remaining ids is kept.
template <class Keep>
void CompanyCommand::prune(const CombatState& state, Keep keep) {
  m_companies.remove_if([&](int32_t id) {
    const Company* company = state.GetCompany(id);
    return company == nullptr || !keep(*company);
  });
}

Group* CompanyCommand::group(CombatState& state) {
  std::vector<int32_t> ids(m_companies.begin(), m_companies.end());
  // The ids go in as a variable and are copied back afterwards, because the call may change them,
  // for instance when a transport joins. Filtering therefore belongs before this step, and callers
  // must expect a null group.
  const int32_t groupID = state.GetGroupForCompanies(ids);
  m_companies.assign(ids.begin(), ids.end());
  return state.GetGroup(groupID);
}

// For orders that name no place: the group's present formation becomes the order's layout, so the
// companies keep their arrangement. The group owns the order afterwards.
void CompanyCommand::pushWithCurrentFormation(Group& group, std::unique_ptr<order::OrderBase> order) const {
  Layout formation;
  group.buildLayout(formation);
  order->setLayout(formation, true);
  order->m_prolonged = m_prolonged;
  group.pushOrder(std::move(order));
}

// --- MoveCompaniesToPoint -------------------------------------------------------------------

void MoveCompaniesToPoint::Serialize(kv::Archive& ar) {
  // The base part named here is ControlBase, so m_companies is not covered by it and each command
  // in the file archives the list itself.
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_companies)
      .Unnamed(m_bIgnoreEnemies)
      .Unnamed(m_layout)
      .Unnamed(m_waypoints)
      .Unnamed(m_sTempShape)
      .Unnamed(m_fSpeedLimit)
      .Unnamed(m_bIgnoreCommonSpeed);
}

void MoveCompaniesToPoint::Apply(CombatState& state) {
  prune(state, [](const Company&) { return true; });
  if (m_companies.empty()) return;
  Group* target = group(state);
  if (target == nullptr) return;
  auto movement = std::make_unique<order::Movement>();
  // Walks the group's companies and not the sender's list, so that a company that joined gets a
  // shape and waypoints as well.
  for (const int32_t id : target->m_companies) {
    const Company* company = state.GetCompany(id);
    if (company == nullptr) return;  // the order built so far is dropped
    Shape* shape = m_layout.getShape(id);
    if (shape == nullptr) {
      // A transport that joined the group, or a company the sender left out: where it stands, or
      // on its partner's target when the partner has one.
      std::unique_ptr<Shape> own = MakeCompanyAbsoluteShape(id);
      if (const Shape* partner = m_layout.getShape(company->m_transportCompany)) own->setPosition(partner->getPosition());
      // Taken before the move: the layout owns the shape from the next line on, and this pointer
      // stays valid for the snapping below.
      shape = own.get();
      m_layout.setShape(id, std::move(own));
    }
    // Changes the shape inside m_layout, so it must happen before setLayout hands the layout to
    // the order.
    SnapToPassable(state, *company, *shape, shape->getX(), shape->getY(), shape->getDirection());
    movement->addIntermediatePoints(id, m_waypoints);
  }
  movement->m_Modifiers = ModifierBits(m_bIgnoreEnemies, m_bIgnoreCommonSpeed);
  movement->setLayout(m_layout, true);
  movement->m_prolonged = m_prolonged;
  movement->sTempShape = m_sTempShape;
  movement->fSpeedLimit = m_fSpeedLimit;
  target->pushOrder(std::move(movement));
}

bool MoveCompaniesToPoint::IsAdmittedFrom(const ControlSender& sender) const {
  if (sender.host) return true;
  if (!CompanyCommand::IsAdmittedFrom(sender) || !sender.InsideBattlefield(m_layout)) return false;
  // Turns down NaN and the infinities. NaN makes every ordinary comparison false, so a range test
  // alone could let it through.
  if (!Finite(m_fSpeedLimit)) return false;
  const auto cap = static_cast<size_t>(BattleRules::m_nMaxOrderWaypoints);
  // Exactly the cap still passes. The size is tested first, so an oversized list is never walked
  // point by point.
  if (m_waypoints.size() > cap) return false;
  // An empty list of waypoints passes, as all_of is true for an empty range.
  return std::all_of(m_waypoints.begin(), m_waypoints.end(),
                     [&](const common::PointT<float>& p) { return sender.InsideBattlefield(p.x, p.y); });
}

// --- RotateCompanies, ChangeLayout, CancelAllOrders -----------------------------------------

void RotateCompanies::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_fDirection);
}

void RotateCompanies::Apply(CombatState& state) {
  // Companies that are boarding or sit in a fortification don't turn. The fortified test needs all
  // three bits: 0x10081 is dropped, 0x80 alone is kept.
  prune(state, [](const Company& c) { return (c.m_companyState & kStateBoarding) == 0 && !HasAll(c, kStateFortified); });
  Group* target = group(state);
  if (target == nullptr) return;
  auto rotate = std::make_unique<order::Rotate>();
  rotate->m_fDirection = m_fDirection;
  pushWithCurrentFormation(*target, std::move(rotate));
}

bool RotateCompanies::IsAdmittedFrom(const ControlSender& sender) const {
  return sender.host || (CompanyCommand::IsAdmittedFrom(sender) && Finite(m_fDirection));
}

void ChangeLayout::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_nLayout);
}

void CancelAllOrders::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies);
}

void CancelAllOrders::Apply(CombatState& state) {
  // Getting off can't be broken off and a fortified company stays put, but boarding, which
  // RotateCompanies excludes, may be cancelled here.
  prune(state, [](const Company& c) { return (c.m_companyState & kStateGettingOff) == 0 && !HasAll(c, kStateFortified); });
  Group* target = group(state);
  if (target == nullptr) return;
  pushWithCurrentFormation(*target, std::make_unique<order::CancelActivity>());
}

// --- AttackEnemy, AttackGround ----------------------------------------------------------------

void AttackEnemy::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_companies)
      .Unnamed(m_enemies)
      .Unnamed(m_bIgnoreEnemies)
      .Unnamed(m_bLeaveFortification)
      .Unnamed(m_bIgnoreCommonSpeed);
}

void AttackEnemy::Apply(CombatState& state) {
  Group* target = group(state);
  if (target == nullptr) return;
  auto attack = std::make_unique<order::Attack>();
  const int32_t attacker = target->getCombatantId();
  for (const int32_t id : m_enemies) {
    const Company* enemy = state.GetCompany(id);
    // Ids that no longer lead to a company, or lead to one that is not hostile to the group's
    // combatant, are left out. The order is pushed even if none remain.
    if (enemy != nullptr && state.AreEnemies(attacker, enemy->m_combatantID)) attack->m_enemiesIDs.push_back(id);
  }
  attack->m_Modifiers = ModifierBits(m_bIgnoreEnemies, m_bIgnoreCommonSpeed);
  attack->m_bLeaveFortification = m_bLeaveFortification;
  pushWithCurrentFormation(*target, std::move(attack));
}

void AttackGround::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_point);
}

void AttackGround::Apply(CombatState& state) {
  prune(state, [](const Company& c) {
    // A passenger can't fire at the ground, but one that is already getting off counts as out:
    // state 0x10002 is dropped, 0x10042 is kept.
    const bool riding = HasAll(c, kStateRiding) && (c.m_companyState & kStateGettingOff) == 0;
    return (UnitClass(c) & kFiresAtGround) != 0 && !riding;
  });
  if (m_companies.empty()) return;
  Group* target = group(state);
  if (target == nullptr) return;
  auto attack = std::make_unique<order::AttackGround>();
  attack->m_point = {m_point.x, m_point.y};
  pushWithCurrentFormation(*target, std::move(attack));
}

bool AttackGround::IsAdmittedFrom(const ControlSender& sender) const {
  return sender.host || (CompanyCommand::IsAdmittedFrom(sender) && sender.InsideBattlefield(m_point.x, m_point.y));
}

// --- FortificationOccupy, FortificationLeave --------------------------------------------------

void FortificationOccupy::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_companies)
      .Unnamed(m_point)
      .Unnamed(m_nFortID)
      .Unnamed(m_bIgnoreEnemies);
}

void FortificationOccupy::Apply(CombatState& state) {
  prune(state, [](const Company& c) { return (UnitClass(c) & kMovementClassMask) == kFootMovementClass; });
  if (m_companies.empty()) return;
  const LFortificationManager* forts = state.m_poFortificationManager.get();
  // Leaves before group() is called, so the companies' groups stay as they are when there is
  // nothing to occupy.
  if (forts == nullptr || forts->getFortificationCount() == 0) return;
  int32_t number = m_nFortID != -1 ? forts->findFortificationIndex(m_nFortID) : -1;
  // Also the way out for an id the manager doesn't know: the fortification nearest to m_point is
  // taken instead.
  if (number < 0) number = forts->findNearestFortification({m_point.x, m_point.y});
  if (number < 0) return;
  Group* target = group(state);
  if (target == nullptr) return;

  // A copy, so the order in progress keeps its own destination. The door is thus chosen by where
  // the group is heading, not by where it stands.
  Layout layout(target->currentOrder()->getDestination());
  const LFortification& fort = forts->getFortification(number);
  // The command names the fortification really chosen, also when it was found by distance.
  m_nFortID = fort.m_nFortID;
  const Position entry = fort.nearestDoorPoint(layout.getX(), layout.getY());
  layout.transform(entry, false);
  for (const int32_t id : m_companies) {
    Shape* shape = layout.getShape(id);
    const Company* company = state.GetCompany(id);
    if (shape == nullptr || company == nullptr) continue;
    // Every company is sent to the same door point, each snapped for its own radius and layer.
    // This replaces the spacing the transform had kept between them.
    SnapToPassable(state, *company, *shape, entry.x, entry.y, entry.heading);
  }
  auto occupy = std::make_unique<order::FortificationOccupy>();
  // The order takes the manager's index, not the id kept in m_nFortID; the two must not be mixed
  // up.
  occupy->m_nFortNumber = number;
  occupy->setLayout(layout, true);
  occupy->m_prolonged = m_prolonged;
  occupy->m_Modifiers = m_bIgnoreEnemies ? 1 : 0;
  target->pushOrder(std::move(occupy));
}

bool FortificationOccupy::IsAdmittedFrom(const ControlSender& sender) const {
  // The point may be "none" because m_nFortID can name the target alone.
  return sender.host || (CompanyCommand::IsAdmittedFrom(sender) && NoneOrInside(sender, m_point));
}

void FortificationLeave::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_layout);
}

void FortificationLeave::Apply(CombatState& state) {
  prune(state, [](const Company& c) { return (UnitClass(c) & kMovementClassMask) == kFootMovementClass; });
  if (m_companies.empty()) return;
  Group* target = group(state);
  if (target == nullptr) return;
  for (const int32_t id : target->m_companies) {
    const Company* company = state.GetCompany(id);
    if (company == nullptr) continue;
    Shape* shape = m_layout.getShape(id);
    // The sender gave no place for this company, so it comes out at its present centre and
    // direction, in a default shape sized for the units it has now and not for its full strength.
    if (shape == nullptr) {
      const CompanyPrototype* prototype = company->GetPrototype();
      std::unique_ptr<Shape> made = rule::LayoutManager::CreateShapeForMode(
          prototype->prototypeID, static_cast<uint32_t>(company->m_units.size()),
          prototype->GetPrimaryUnitPrototype()->radius, kDefaultMode);
      made->setPosition(company->GetCenterAndDirection());
      shape = made.get();
      m_layout.setShape(id, std::move(made));
    }
    SnapToPassable(state, *company, *shape, shape->getX(), shape->getY(), shape->getDirection());
  }
  auto leave = std::make_unique<order::FortificationLeave>();
  leave->setLayout(m_layout, true);
  leave->m_prolonged = m_prolonged;
  target->pushOrder(std::move(leave));
}

bool FortificationLeave::IsAdmittedFrom(const ControlSender& sender) const {
  return sender.host || (CompanyCommand::IsAdmittedFrom(sender) && sender.InsideBattlefield(m_layout));
}

// --- TransportLoading, TransportUnloading -----------------------------------------------------

void TransportLoading::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies);
}

void TransportLoading::Apply(CombatState& state) {
  prune(state, [](const Company&) { return true; });
  if (m_companies.empty()) return;
  Group* target = group(state);
  if (target == nullptr) return;
  auto loading = std::make_unique<order::TransportLoading>();
  // Takes over the destination of the current order. It is read before the push, which may change
  // what currentOrder answers.
  loading->setLayout(target->currentOrder()->getDestination(), true);
  loading->m_prolonged = m_prolonged;
  target->pushOrder(std::move(loading));
}

void TransportUnloading::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_layout);
}

void TransportUnloading::Apply(CombatState& state) {
  // Compares the whole field and not a single bit: 0x300 contains 0x100 but is a different carrier
  // class, and is dropped.
  prune(state, [](const Company& c) { return (UnitClass(c) & kCarrierFieldMask) == kCarriedByTransport; });
  if (m_companies.empty()) return;
  Group* target = group(state);
  if (target == nullptr) return;
  auto unloading = std::make_unique<order::TransportUnloading>();
  // Two places are kept apart: the order's layout stays the group's present destination, while
  // m_UnloadDestination is where the command wants the passengers.
  unloading->setLayout(target->currentOrder()->getDestination(), true);
  unloading->m_UnloadDestination = m_layout;
  unloading->m_prolonged = m_prolonged;
  target->pushOrder(std::move(unloading));
}

bool TransportUnloading::IsAdmittedFrom(const ControlSender& sender) const {
  return sender.host || (CompanyCommand::IsAdmittedFrom(sender) && sender.InsideBattlefield(m_layout));
}

// --- ChangeAntiaircraftMode -------------------------------------------------------------------

void ChangeAntiaircraftMode::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_bEnable);
}

void ChangeAntiaircraftMode::Apply(CombatState& state) {
  // Gathered before group(), while each company can still be found in its old group. Afterwards
  // the current order may be another one, without the shape the company had.
  Layout shapes;
  for (const int32_t id : m_companies) {
    const Company* company = state.GetCompany(id);
    if (company == nullptr) continue;
    if (const Group* own = state.GetGroup(company->m_groupID))
      shapes.setShape(id, own->currentOrder()->getCompanyShape(id).clone());
  }
  Group* target = group(state);
  if (target == nullptr) return;
  std::unique_ptr<order::OrderBase> order;
  if (m_bEnable)
    order = std::make_unique<order::AntiaircraftMode>();
  else
    order = std::make_unique<order::Default>();
  order->m_prolonged = m_prolonged;
  target->pushOrder(std::move(order));
  // Goes through the group because the local pointer is empty after the move above.
  target->currentOrder()->setLayout(shapes, true);
}

// --- Idle, ModifyPosition ---------------------------------------------------------------------

void Idle::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_combatantID).Unnamed(m_bRelease);
}

void Idle::Apply(CombatState& state) {
  if (state.GetCombatant(m_combatantID) == nullptr) return;
  // Covers every group of the combatant, not a selection: the command names a side and no
  // companies.
  for (auto it = state.m_groups.begin(); it != state.m_groups.end(); ++it) {
    Group* group = (*it).second;
    if (group == nullptr || group->getCombatantId() != m_combatantID) continue;
    if (!m_bRelease) {
      auto hold = std::make_unique<order::Idle>();
      Layout formation;
      group->buildLayout(formation);
      hold->setLayout(formation, true);
      // Placed in front, so the orders the group already has stay behind the hold instead of being
      // dropped.
      group->insertOrderInFront(std::move(hold));
    } else if (group->currentOrder()->getTypeId() == order::kOrderIdle) {
      // The cast relies on the type id tested just above. Groups whose current order isn't a hold
      // are left alone.
      static_cast<order::Idle*>(group->currentOrder())->m_eStatus = order::Idle::kReleased;
      group->resetUpdateTime();
    }
  }
}

void ModifyPosition::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companyID).Unnamed(m_position);
}

void ModifyPosition::Apply(CombatState& state) {
  Company* company = state.GetCompany(m_companyID);
  if (company == nullptr) return;
  if (!Finite(m_position.x) || !Finite(m_position.y) || !Finite(m_position.heading)) {
    // Units are written directly: a position that is not a number would reach the grid's cells.
    kv::kvLog::WarningA("ModifyPosition: company %d not moved, the position is not finite", m_companyID);
    return;
  }
  const CompanyPrototype* prototype = company->GetPrototype();
  // Sized for the units the company has now, so the loop below finds a slot for each of them, and
  // spaced by the primary unit's radius.
  std::unique_ptr<Shape> shape =
      rule::LayoutManager::CreateShapeForMode(prototype->prototypeID, static_cast<uint32_t>(company->m_units.size()),
                                              prototype->GetPrimaryUnitPrototype()->radius, kCreationMode);
  shape->setPosition(m_position);
  int32_t index = 0;
  for (const int32_t unitID : company->m_units) {
    // Placed, not only written: a moving unit keeps no motion samples or traffic destinations
    // that the movement reviewer would take it back along, and the grid files it where it stands.
    const Position at = shape->getUnitPosition(index++);
    state.PlaceUnit(unitID, at.x, at.y, at.heading, 0, true);
  }
  Group* group = state.GetGroup(company->m_groupID);
  // A company without a group has been moved by now, but gets no order.
  if (group == nullptr) return;
  Layout layout;
  // Moved only after the loop has read its slots. The Default order then carries the very shape
  // the units were placed by, so their order and their positions agree.
  layout.setShape(m_companyID, std::move(shape));
  group->pushOrder(std::make_unique<order::Default>());
  group->currentOrder()->setLayout(layout, true);
}

}  // namespace logic::cmd::control
