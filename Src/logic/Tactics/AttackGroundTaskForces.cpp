/*
 * Runs a fire-at-a-point order from placement to completion. Start arranges the group's layout
 * around m_TargetPoint, then pairs each own company's firing squad with a mover built from its
 * shape. Step chooses unit states and UpdateOrderCompletion reports to the order through
 * markCompany. The one-salvo variant reuses this flow and replaces the squad made, the arrived
 * unit's state and the completion test. The point must be set before Start, which copies it into
 * the squads.
 */
#include "logic/Tactics/AttackGroundTaskForces.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Mover.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/AttackDisposition.h"
#include "logic/Tactics/GroundAttackers.h"
#include "logic/Tactics/MovementTaskForces.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::taskforce {

namespace {

// Weight of the shorter axis in the distance estimate of isSameType, which avoids a square root:
// offsets 3 and 4 give 4 + 0.4 * 3 = 5.2 where the true length is 5.
constexpr float kMinorAxisWeight = 0.4f;

}  // namespace

// ---- AttackGround ----

void AttackGround::Serialize(kv::Archive& ar) {
  ar.BaseClass<TaskForce>(*this);
  ar.Member("m_TargetPoint", m_TargetPoint);
  // Checked only on loading, and not after an earlier failure, when the point may not have been
  // read. It is reset first so that no NaN or infinity stays behind in the failed object.
  if (ar.IsLoading() && !ar.Failed() && !(IsFiniteFloat(m_TargetPoint.x) && IsFiniteFloat(m_TargetPoint.y))) {
    m_TargetPoint = {};
    ar.MarkFailed("logic::taskforce::AttackGround::Serialize", "the target point is not finite");
  }
}

void AttackGround::Start() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // The whole group is arranged, companies of other task forces too, so that the order shows
  // every company its place around the point.
  Layout layout;
  if (Group* group = findGroup()) {
    group->buildLayout(layout);
    AttackGroundDisposition disposition(m_TargetPoint);
    disposition.Arrange(layout);
    if (order::OrderBase* order = group->currentOrder()) order->setLayout(layout, false);
  }
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    std::unique_ptr<squad::AttackerGround> firing = createFiringSquad();
    firing->setUnitsOfCompany(companyID);
    firing->m_TargetPoint = m_TargetPoint;
    addSquad(std::move(firing));

    const Shape* shape = layout.getShape(companyID);
    // The firing squad is already added here, so a company without a place in the layout still
    // gets one and only goes without a mover.
    if (shape == nullptr) continue;
    std::unique_ptr<squad::Mover> mover = MakeFormationMover(*company, *shape);
    mover->m_bPreferBackward = true;
    addSquad(std::move(mover));
  }
}

void AttackGround::Step(CombatState& state) {
  const StateChooser firing = firingState();
  for (int32_t companyID : m_companies) {
    const Company* company = state.GetCompany(companyID);
    if (company == nullptr) continue;
    for (int32_t id : company->m_units) {
      Unit* unit = state.GetUnit(id);
      if (unit == nullptr) continue;
      // Decided per unit and anew at each step: in one company the arrived units can be in the
      // firing state while the others still hurry on.
      setUnitState(unit, unit->isAtTrafficDestination() ? firing : &UnitPrototype::getFastestStateIndex, 0);
    }
  }
}

bool AttackGround::isSameType(const TaskForce* other) const {
  if (!TaskForce::isSameType(other)) return false;
  const auto* that = dynamic_cast<const AttackGround*>(other);
  if (that == nullptr) return false;
  const float dx = FloatAbs(m_TargetPoint.x - that->m_TargetPoint.x);
  const float dy = FloatAbs(m_TargetPoint.y - that->m_TargetPoint.y);
  // Offsets 0.8 and 0.4 give 0.96, the same point; 0.8 and 0.6 give 1.04, a different one.
  return std::max(dx, dy) + kMinorAxisWeight * std::min(dx, dy) < kSamePointDistance;
}

void AttackGround::UpdateOrderCompletion() {
  for (int32_t companyID : m_companies) markCompany(companyID, false);
}

std::unique_ptr<TaskForce> AttackGround::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> result = TaskForce::Split(companyIDs);
  // The unchecked cast requires the base split to return an AttackGround or a class derived from
  // it.
  static_cast<AttackGround&>(*result).m_TargetPoint = m_TargetPoint;
  return result;
}

std::unique_ptr<squad::AttackerGround> AttackGround::createFiringSquad() const {
  return std::make_unique<squad::AttackerGround>();
}

TaskForce::StateChooser AttackGround::firingState() const {
  return &UnitPrototype::getMaxFirepowerStateIndex;
}

void AttackGround::markCompany(int32_t companyID, bool complete) const {
  if (order::OrderBase* order = CurrentOrderOf(GetCombatState(), companyID)) order->setCompanyComplete(companyID, complete);
}

// ---- AttackGroundOnce ----

void AttackGroundOnce::Serialize(kv::Archive& ar) { ar.BaseClass<AttackGround>(*this); }

void AttackGroundOnce::UpdateOrderCompletion() {
  std::vector<squad::SquadBase*> squads;
  for (int32_t companyID : m_companies) {
    // Emptied for each company, so that a finished salvo of the one before cannot count for this
    // one.
    squads.clear();
    getSquadsOfCompany(companyID, squads);
    // Movers in the list fail the cast and are passed over; a company without a salvo squad stays
    // incomplete.
    const bool done = std::any_of(squads.begin(), squads.end(), [](const squad::SquadBase* squad) {
      const auto* salvo = dynamic_cast<const squad::SingleGroundAttacker*>(squad);
      return salvo != nullptr && salvo->IsFinished();
    });
    markCompany(companyID, done);
  }
}

std::unique_ptr<squad::AttackerGround> AttackGroundOnce::createFiringSquad() const {
  // Must stay the type that UpdateOrderCompletion casts to, or no company would ever be marked
  // complete.
  return std::make_unique<squad::SingleGroundAttacker>();
}

TaskForce::StateChooser AttackGroundOnce::firingState() const {
  return &UnitPrototype::getRocketAttackStateIndex;
}

}  // namespace logic::taskforce
