// The order rules but the transport ones (OrderRules_transport.cpp): when each applies and the
// task force it builds from the order.
#include <algorithm>
#include <list>

#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/OrderRules.h"
#include "logic/Orders/OrderRulesHelpers.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/AttackDisposition.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForces.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic::rule {

using namespace rules_detail;

// Rules keyed on the order's type id alone ------------------------------------------------------

bool Dummy_rule::IsApplicable(CombatState&, const Company*, order::OrderBase*) const { return true; }

// Never returns null, which is what lets the processor's search end with a task force whatever the
// other rules answered. The company is not read, and without an order the destination keeps its
// constructed value.
TaskForcePtr Dummy_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase* order) const {
  auto taskForce = std::make_unique<taskforce::Default>();
  if (order != nullptr) taskForce->m_Destination = order->getDestination();
  return taskForce;
}

// TypeOf answers -1 for a null order, which is not this type id (9), so no null check is needed
// here. The other rules that compare the type id rely on the same.
bool TYPE_NEUTRAL_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderNeutral;
}

// MakePlain gives null only when company and order are both null. Once IsApplicable has said yes
// the order exists, so this rule then delivers even for a null company.
TaskForcePtr TYPE_NEUTRAL_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  return MakePlain<taskforce::NeutralBehaviour>(company, order);
}

// A company inside a fortification under this order satisfies FortificationOccupy_rule as well, so
// the priorities decide whether it cancels or stays as an occupier.
bool TYPE_CANCELACTIVITY_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderCancelActivity;
}

TaskForcePtr TYPE_CANCELACTIVITY_rule::CreateTaskForce(CombatState&, const Company* company,
                                                       order::OrderBase* order) const {
  return MakePlain<taskforce::CancelActivity>(company, order);
}

bool TYPE_AIRSTRIKE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderAirstrike;
}

TaskForcePtr TYPE_AIRSTRIKE_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  return MakePlain<taskforce::Airstrike>(company, order);
}

// Answers the explicit order only: neither the unit class nor the presence of enemy aircraft is
// tested, unlike in AntiAircraft_rule, which builds the same kind of task force.
bool TYPE_ANTIAIRCRAFT_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderAntiaircraftMode;
}

TaskForcePtr TYPE_ANTIAIRCRAFT_rule::CreateTaskForce(CombatState&, const Company* company,
                                                     order::OrderBase* order) const {
  return MakePlain<taskforce::Antiaircraft>(company, order);
}

bool TYPE_ROTATE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderRotate;
}

TaskForcePtr TYPE_ROTATE_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase* order) const {
  const auto* rotate = dynamic_cast<const order::Rotate*>(order);
  // The cast fails for a null order and for an order of another class alike. Null then makes the
  // processor try the next rule instead of rotating to an undefined direction.
  if (rotate == nullptr) return nullptr;
  auto taskForce = std::make_unique<taskforce::Rotate>();
  taskForce->m_fDirection = rotate->m_fDirection;
  return taskForce;
}

// A fortified company stays inside under this order, because FortificationLeave_rule lists Idle
// among the orders it declines and FortificationOccupy_rule does not accept it.
bool TYPE_IDLE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderIdle;
}

TaskForcePtr TYPE_IDLE_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  return MakePlain<taskforce::Idle>(company, order);
}

bool TYPE_PARASHUTEDELIVERYFIRSTSTAGE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderParashuteDeliveryFirstStage;
}

TaskForcePtr TYPE_PARASHUTEDELIVERYFIRSTSTAGE_rule::CreateTaskForce(CombatState&, const Company* company,
                                                                    order::OrderBase* order) const {
  return MakePlain<taskforce::ParashuteDelivery>(company, order);
}

bool TYPE_PARASHUTEDELIVERYSECONDSTAGE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderParashuteDeliverySecondStage;
}

// Builds the same kind as the first stage and passes no stage on, so the task force cannot tell
// from its data here which of the two orders made it.
TaskForcePtr TYPE_PARASHUTEDELIVERYSECONDSTAGE_rule::CreateTaskForce(CombatState&, const Company* company,
                                                                     order::OrderBase* order) const {
  return MakePlain<taskforce::ParashuteDelivery>(company, order);
}

bool TYPE_PARASHUTE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderParashute;
}

TaskForcePtr TYPE_PARASHUTE_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase* order) const {
  const auto* falling = dynamic_cast<const order::Parashute*>(order);
  if (falling == nullptr) return nullptr;
  auto taskForce = std::make_unique<taskforce::Parashute>();
  taskForce->m_ProtoName = falling->m_ProtoName;
  taskForce->m_combatantID = falling->m_combatantID;
  taskForce->m_planeCompanyID = falling->m_planeCompanyID;
  return taskForce;
}

// Anti-aircraft fire ----------------------------------------------------------------------------

namespace {

// Whether some unit of the company has a unit of a listed enemy company within the reach of the
// company's default weapon.
bool EnemyInReach(const CombatState& state, const Company& company, const std::list<int32_t>& enemies) {
  const UnitWeaponInfo* weapon = company.GetDefaultWeaponPrototype();
  // Without a default weapon nothing counts as in reach, so an Attack order does not keep the
  // company from turning to aircraft.
  if (weapon == nullptr) return false;
  for (int32_t unitID : company.m_units) {
    const Unit* unit = state.GetUnit(unitID);
    // Ids that no longer name a unit or company are skipped, here and in the loops below; a list
    // of nothing but such ids gives false.
    if (unit == nullptr) continue;
    for (int32_t enemyID : enemies) {
      const Company* enemy = state.GetCompany(enemyID);
      if (enemy == nullptr) continue;
      for (int32_t targetID : enemy->m_units) {
        const Unit* target = state.GetUnit(targetID);
        if (target == nullptr) continue;
        const float distance =
            FloatLength(target->m_position.x - unit->m_position.x, target->m_position.y - unit->m_position.y);
        // Both ends are inclusive and the distance is taken in x and y only. With a range of 50 to
        // 300, targets at 50 and 300 count, while one at 40 is too close and one at 301 too far.
        if (weapon->min_range <= distance && distance <= weapon->max_range) return true;
      }
    }
  }
  return false;
}

// Whether a combatant the company's owner counts as an enemy has an air-strike aircraft that is
// still on its strike (non-zero priority). Combatants in ascending id, companies in list order.
bool EnemyAircraftActive(const CombatState& state, const Company& company) {
  for (auto it = state.m_combatants.begin(); it != state.m_combatants.end(); ++it) {
    const Combatant* combatant = it.value();
    if (combatant == nullptr || !state.AreEnemies(company.m_combatantID, combatant->m_combatantID)) continue;
    for (int32_t companyID : combatant->m_companies) {
      const Company* aircraft = state.GetCompany(companyID);
      // The low four bits are a number, not flags, so they are masked and compared whole: 0x1004
      // gives 4, an aircraft, while 0x1005 gives 5 and is passed over although it contains the
      // same bit.
      if (aircraft == nullptr || (UnitClassOf(*aircraft) & kMovementClassMask) != kMovementClassAircraft) continue;
      for (int32_t unitID : aircraft->m_units) {
        // The cast also absorbs a null unit, and it passes over aircraft that are not air-strike
        // units. No distance is measured: one active aircraft anywhere is enough.
        const auto* unit = dynamic_cast<const AirStrikeUnit*>(state.GetUnit(unitID));
        if (unit != nullptr && unit->m_priority != 0.0f) return true;
      }
    }
  }
  return false;
}

}  // namespace

bool AntiAircraft_rule::IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const {
  // The null test must come first, since UnitClassOf dereferences the company and its unit
  // prototype.
  if (company == nullptr || (UnitClassOf(*company) & kFiresAtAircraft) == 0) return false;
  const int32_t type = TypeOf(order);
  if (type == order::kOrderAttack) {
    const auto* attack = dynamic_cast<const order::Attack*>(order);
    // A company that can already hit one of its ordered enemies keeps its attack; only one with
    // nothing in reach may be diverted to aircraft.
    if (attack != nullptr && EnemyInReach(state, *company, attack->m_enemiesIDs)) return false;
  } else if (type != order::kOrderDefault) {
    return false;
  }
  // The scan over all combatants, companies and units comes last, so it runs only for companies
  // and orders that passed the cheap tests.
  return EnemyAircraftActive(state, *company);
}

// Nothing of the order is carried over, so the enemies of an Attack order are not known to the
// task force built here.
TaskForcePtr AntiAircraft_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  return MakePlain<taskforce::Antiaircraft>(company, order);
}

// Movement and attack -------------------------------------------------------------------------

bool Movement_rule::IsApplicable(CombatState&, const Company* company, order::OrderBase* order) const {
  const int32_t type = TypeOf(order);
  // Being inside needs both bits of 0x10001. A company that is only entering (0x80) counts as
  // outside, so under a leave order both this rule and FortificationLeave_rule apply and the
  // priorities choose.
  return type == order::kOrderMovement || (type == order::kOrderFortificationLeave && !InFortification(company));
}

TaskForcePtr Movement_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return nullptr;
  // A company without a shape gets the shared default one at the origin: it has no place to go.
  const Shape& shape = order->getCompanyShape(company->m_companyID);
  // Only a place with both coordinates exactly zero is refused: (0, 5) still gets a movement. The
  // null result sends the processor on to the lower rules.
  if (shape.getX() == 0.0f && shape.getY() == 0.0f) return nullptr;
  return MakeMovement(*company, *order);
}

bool Attack_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderAttack;
}

TaskForcePtr Attack_rule::CreateTaskForce(CombatState& state, const Company* company, order::OrderBase* order) const {
  const auto* attack = dynamic_cast<const order::Attack*>(order);
  if (company == nullptr || attack == nullptr) return nullptr;
  const int32_t unitClass = UnitClassOf(*company);
  // Both bits are required: a class with 0x1002000 gets AttackOnce, one with 0x1000000 alone gets
  // Attack. AttackGround_rule differs, as the single-shot bit alone is enough there.
  std::unique_ptr<taskforce::Attack> taskForce =
      (unitClass & (kSalvo | kSingleShot)) == (kSalvo | kSingleShot) ? std::make_unique<taskforce::AttackOnce>()
                                                                      : std::make_unique<taskforce::Attack>();
  FillMovement(*taskForce, *company, *attack);
  taskForce->m_bPreferBackward = false;
  for (int32_t enemyID : attack->m_enemiesIDs) taskForce->AddEnemyCompany(enemyID);
  // Without a first enemy the target id, attack point and weapon table keep their constructed
  // values, yet the task force is still delivered with the enemy list and movement data.
  if (const Company* enemy = attack->getFirstEnemyCompany()) {
    taskForce->m_enemyID = enemy->m_companyID;
    const common::PointT<float> point = attack->getTargetPoint();
    taskForce->m_ptAttack = {point.x, point.y};
    // The table covers the whole group, not just this company, so a company of the group that
    // MergeSameType later moves into this task force already has its entry.
    if (const Group* group = state.GetGroup(company->m_groupID))
      for (int32_t companyID : group->m_companies)
        taskForce->m_CompanyWeapon[companyID] = attack->getBestWeaponAgainst(companyID);
  }
  return taskForce;
}

bool AttackGround_rule::IsApplicable(CombatState&, const Company* company, order::OrderBase* order) const {
  const auto* ground = dynamic_cast<const order::AttackGround*>(order);
  // The type id is checked besides the cast, so an order class derived from AttackGround but
  // carrying another id is refused.
  if (company == nullptr || ground == nullptr || ground->getTypeId() != order::kOrderAttackGround) return false;
  const common::PointT<float> point = ground->getPoint();
  const taskforce::AttackGround::AttackGroundDisposition disposition({point.x, point.y});
  // Completion is kept per company: one that has finished is declined here and falls to a lower
  // rule, while others of its group may go on firing under the same order.
  return disposition.CompanyCoversTarget(*company) && !ground->isCompanyComplete(company->m_companyID);
}

TaskForcePtr AttackGround_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  const auto* ground = dynamic_cast<const order::AttackGround*>(order);
  if (company == nullptr || ground == nullptr) return nullptr;
  // Reach and completion are not tested again, so a caller has to ask IsApplicable first.
  std::unique_ptr<taskforce::AttackGround> taskForce = (UnitClassOf(*company) & kSingleShot) != 0
                                                           ? std::make_unique<taskforce::AttackGroundOnce>()
                                                           : std::make_unique<taskforce::AttackGround>();
  taskForce->m_TargetPoint = {ground->m_point.x, ground->m_point.y};
  return taskForce;
}

// Fortifications -------------------------------------------------------------------------------

bool FortificationOccupy_rule::IsApplicable(CombatState&, const Company* company, order::OrderBase* order) const {
  const int32_t type = TypeOf(order);
  // Holds for any company, even one that sits in a different fortification.
  // FortificationLeave_rule may apply to that same order, and the order in which the two are asked
  // decides whether the company leaves first.
  if (type == order::kOrderFortificationOccupy) return true;
  return InFortification(company) &&
         (type == order::kOrderDefault || type == order::kOrderAttack || type == order::kOrderCancelActivity);
}

TaskForcePtr FortificationOccupy_rule::CreateTaskForce(CombatState& state, const Company* company,
                                                       order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return nullptr;
  const auto* occupy = dynamic_cast<const order::FortificationOccupy*>(order);
  // The occupier takes its data from whichever order came: an Attack gives it enemies, an Occupy
  // gives it the fort number. Under a Default or CancelActivity order it gets neither and the
  // number keeps its constructed value.
  auto makeOccupation = [&] {
    auto taskForce = std::make_unique<taskforce::OccupyFortification>();
    if (const auto* attack = dynamic_cast<const order::Attack*>(order))
      for (int32_t enemyID : attack->m_enemiesIDs) taskForce->AddEnemyCompany(enemyID);
    if (occupy != nullptr) taskForce->setFortNumber(occupy->m_nFortNumber);
    return taskForce;
  };
  // These companies become occupiers at once, without measuring the way, so neither distance nor
  // obstacles can turn them into a movement.
  if (InFortification(company) || HasBits(company, kNoTaskForceYet)) return makeOccupation();

  const WayToPlace way = MeasureWay(state, *company, *order);
  // The limit is inclusive: a centre at (100, 100) and a place at (118, 124) are exactly 30 apart
  // and pass, while (118, 125) is about 30.8 away and does not. A blocked line stops a company
  // that has yet to start, but not one already entering.
  if (way.distance <= kFortificationReach && (!way.blocked || HasBits(company, kEnteringFortification))) {
    if (occupy != nullptr) return makeOccupation();
    auto taskForce = MakeMovement(*company, *order);
    // Has to follow MakeMovement, which sets this flag from the order's modifiers and would
    // overwrite it.
    taskForce->m_bIgnoreEnemies = true;
    return taskForce;
  }
  // Too far away or blocked: the company first moves towards its place. The order's own modifiers
  // stay in force on this leg, and it becomes an occupier only when planned again from close by.
  auto taskForce = MakeMovement(*company, *order);
  taskForce->m_nForcedMoverFlags = 2;
  return taskForce;
}

bool FortificationLeave_rule::IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return false;
  // A company on its way in is included, so a new order can call it off before it is inside.
  if (!InFortification(company) && !HasBits(company, kEnteringFortification)) return false;
  switch (order->getTypeId()) {
    case order::kOrderDefault:
    case order::kOrderCancelActivity:
    case order::kOrderAttack:
    case order::kOrderTransportLoading:
    case order::kOrderTransportUnloading:
    case order::kOrderIdle:
      // These orders do not call the company out. Every other type goes on below, where anything
      // but an Occupy order, a Movement for example, means leaving.
      return false;
    default:
      break;
  }
  const auto* occupy = dynamic_cast<const order::FortificationOccupy*>(order);
  if (occupy == nullptr) return true;
  // Another fortification than the one the company holds or is entering: leave this one first.
  const taskforce::TaskForce* current =
      state.m_tactics ? state.m_tactics->findMovementTaskForce(company->m_companyID) : nullptr;
  // Without a current task force, or with an idle one, there is no fort number to compare with, so
  // the company is not sent out.
  if (current == nullptr || dynamic_cast<const taskforce::Idle*>(current) != nullptr) return false;
  const auto* holding = dynamic_cast<const taskforce::OccupyFortification*>(current);
  // Holding fort 7, an order for 7 gives false and the occupation goes on, while an order for 9
  // gives true. A company busy with some other kind of task force leaves too.
  return holding == nullptr || holding->m_nFortNumber != occupy->m_nFortNumber;
}

TaskForcePtr FortificationLeave_rule::CreateTaskForce(CombatState&, const Company* company,
                                                      order::OrderBase* order) const {
  return MakePlain<taskforce::FortificationLeave>(company, order);
}

bool TYPE_FIREPOINTSUPPORT_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderFirepointSupport;
}

TaskForcePtr TYPE_FIREPOINTSUPPORT_rule::CreateTaskForce(CombatState& state, const Company* company,
                                                         order::OrderBase* order) const {
  // m_nFortNumber names the house by its id; the first company holding it gives the enemies.
  const auto* support = dynamic_cast<const order::FirepointSupport*>(order);
  const LFortificationManager* manager = state.m_poFortificationManager.get();
  const LFortification* fortification =
      support != nullptr && manager != nullptr ? manager->findFortification(support->m_nFortNumber) : nullptr;
  // The cast can succeed only when a fortification was found, which implies that both manager and
  // support exist, so the dereferences here hold. A fortification other than a house gives an
  // empty list.
  const std::list<int32_t> holders = dynamic_cast<const LFortificationHouse*>(fortification) != nullptr
                                         ? manager->getLoadedCompanies(support->m_nFortNumber)
                                         : std::list<int32_t>{};
  // Nobody to support: the order still yields a task force, a neutral one. Testing for an empty
  // list first is what allows front() to be called.
  if (holders.empty() || state.GetCompany(holders.front()) == nullptr)
    return MakePlain<taskforce::NeutralBehaviour>(company, order);

  auto taskForce = std::make_unique<taskforce::FirepointSupport>();
  taskForce->m_nFortNumber = support->m_nFortNumber;
  const taskforce::TaskForce* current = state.m_tactics ? state.m_tactics->findMovementTaskForce(holders.front()) : nullptr;
  // The enemies are those the holder has at this moment. If its task force keeps no enemy list, or
  // it has none, the support is still delivered, just without enemies.
  if (const auto* owner = dynamic_cast<const taskforce::EnemyOwner*>(current))
    for (int32_t enemyID : owner->m_EnemyCompanies) taskForce->AddEnemyCompany(enemyID);
  return taskForce;
}

}  // namespace logic::rule
