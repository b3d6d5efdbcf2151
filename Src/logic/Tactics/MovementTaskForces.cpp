/*
 * Turns a group's destination layout into squads that drive and fight, and reports finished
 * companies to the group's order. Start asks for an attacker and then a mover for each existing
 * company; Step keeps unit states and the common speed up to date; UpdateOrderCompletion reads
 * squads or headings and writes to the current order. m_Destination must be filled before the
 * movers are created, since they take their shapes from it, and TakeOver belongs before Start, so
 * that a running mover is there when its replacement is added. m_MovingUnits holds units from
 * attacker creation until they arrive.
 */
#include "logic/Tactics/MovementTaskForces.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <string>
#include <utility>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Angles.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Movement/Mover.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::taskforce {

namespace {

// The low four bits are one class number, not separate flags, so they are compared as a whole:
// 0x21 gives 1, infantry, while 0x23 gives 3 and is not.
constexpr int32_t kLayerClassMask = 0xF;
constexpr int32_t kLayerClassInfantry = 1;
// Anti-aircraft guns and pillboxes: they never march with a column.
constexpr int32_t kFixedMountClass = 0x400000;

void PostOrderChange() {
  static const int32_t kOrderChange = RegisterLogicMessageName(u"CS::Group::OrderChange");
  PostLogicMessage(kOrderChange);
}

// Lists of different lengths are unequal and two empty ones are equal. Points are compared
// pairwise in order, with the tolerance of SamePlace.
bool SameWaypoints(const std::list<common::PointT<float>>& a, const std::list<common::PointT<float>>& b) {
  return std::ranges::equal(a, b, [](const common::PointT<float>& p, const common::PointT<float>& q) {
    return squad::SamePlace(p.x, p.y, q.x, q.y);
  });
}

// Whether the unit stands on the point the traffic controller holds as its destination.
bool ArrivedAtTrafficDestination(CombatState& state, const Unit& unit) {
  const Position& dest = state.m_trafficCtrlr->getUnitData(unit.m_unitID).finalDest;
  return squad::SamePlace(unit.m_position.x, unit.m_position.y, dest.x, dest.y);
}

// The company's attacker, when it is one that takes units.
squad::AttackerSimple* FindAttacker(const TaskForce& taskForce, int32_t companyID) {
  return dynamic_cast<squad::AttackerSimple*>(taskForce.findSquad(companyID, squad::SquadBase::kKindAttacker));
}

squad::Mover* FindMover(const TaskForce& taskForce, int32_t companyID) {
  return dynamic_cast<squad::Mover*>(taskForce.findSquad(companyID, squad::SquadBase::kKindMover));
}

}  // namespace

std::unique_ptr<squad::Mover> MakeFormationMover(const Company& company, const Shape& shape,
                                                 const std::list<common::PointT<float>>& through) {
  auto mover = std::make_unique<squad::Mover>();
  mover->setUnitsOfCompany(company.m_companyID);
  mover->setShape(mover->makeAbsoluteShape(&shape));
  const Position centre = company.GetCenterAndDirection();
  // The path runs from the company's present centre to the shape's anchor: centre (0,0), one
  // waypoint (10,0) and anchor (20,5) give (0,0), (10,0), (20,5). Without waypoints it has just
  // the two ends.
  std::list<common::PointT<float>> points{{centre.x, centre.y}};
  for (const common::PointT<float>& p : through) points.push_back({p.x, p.y});
  points.push_back({shape.getX(), shape.getY()});
  mover->addPathPoints(points);
  return mover;
}

order::OrderBase* CurrentOrderOf(const CombatState* state, int32_t companyID) {
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  const Group* group = company ? state->GetGroup(company->m_groupID) : nullptr;
  return group ? group->currentOrder() : nullptr;
}

// ---- MovementBase ----

void MovementBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<TaskForce>(*this);
  ar.Member("m_Destination", m_Destination)
      .Member("m_bIgnoreEnemies", m_bIgnoreEnemies)
      .Member("m_MovingUnits", m_MovingUnits);
}

void MovementBase::Start() {
  if (const CombatState* state = GetCombatState()) {
    for (int32_t id : m_companies) {
      const Company* company = state->GetCompany(id);
      if (company == nullptr) continue;
      CreateAttackerSquad(*company);
      CreateMoverSquad(*company);
    }
  }
  PostOrderChange();
}

void MovementBase::Step(CombatState&) { SelectUnitStates(); }

std::unique_ptr<TaskForce> MovementBase::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> result = TaskForce::Split(companyIDs);
  // The cast needs the base split to build its result from this object's own class. Moving units
  // are not passed on here; Movement::Split does that.
  auto& part = static_cast<MovementBase&>(*result);
  part.m_Destination = m_Destination;
  part.m_bIgnoreEnemies = m_bIgnoreEnemies;
  return result;
}

void MovementBase::CreateMoverSquad(const Company& company) {
  const Shape* shape = m_Destination.getShape(company.m_companyID);
  if (shape == nullptr) return;
  addSquad(MakeFormationMover(company, *shape));
}

void MovementBase::CreateAttackerSquad(const Company& company) {
  if (m_bIgnoreEnemies) return;
  auto attacker = std::make_unique<squad::AttackerSimple>();
  attacker->setUnitsOfCompany(company.m_companyID);
  attacker->m_bIgnoreEnemies = false;
  addSquad(std::move(attacker));
}

// Combat is decided first: out of combat, infantry makes no difference. In combat, infantry that
// stands gets the firepower chooser with value 4 and infantry that moves the fastest armoured
// state. value is written on each path, so the caller can pass it on as it is.
TaskForce::StateChooser MovementBase::ChooseState(bool inCombat, bool infantry, bool moving, int32_t& value) {
  value = 0;
  if (!inCombat) return moving ? &UnitPrototype::getFastestStateIndex : &UnitPrototype::getFirstStateIndex;
  if (infantry && !moving) {
    value = 4;
    return &UnitPrototype::getMaxFirepowerStateIndex;
  }
  if (infantry) return &UnitPrototype::getFastestArmouredStateIndex;
  return moving ? &UnitPrototype::getMaxMovingFirepowerStateIndex : &UnitPrototype::getMaxFirepowerStateIndex;
}

void MovementBase::SelectUnitStates() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    // Combat is judged once per company, by most of its units, but movement per unit: in one
    // fighting company a unit still driving and one already in place get different choosers.
    const bool inCombat = !m_bIgnoreEnemies && company->MostUnitsHaveTargetInRange();
    const UnitPrototype* prototype = company->getUnitPrototype();
    const bool infantry = prototype != nullptr && (prototype->unit_class & kLayerClassMask) == kLayerClassInfantry;
    for (int32_t unitID : company->m_units) {
      const Unit* unit = state->GetUnit(unitID);
      if (unit == nullptr) continue;
      int32_t value = 0;
      const StateChooser chooser = ChooseState(inCombat, infantry, !unit->isAtTrafficDestination(), value);
      state->SetUnitState(unitID, chooser(unit->getPrototype(), true), value);
    }
  }
}

// ---- Movement ----

void Movement::Serialize(kv::Archive& ar) {
  ar.BaseClass<MovementBase>(*this);
  ar.Member("m_bPreferBackward", m_bPreferBackward)
      .Member("m_nForcedMoverFlags", m_nForcedMoverFlags)
      .Member("m_sTempShape", m_sTempShape)
      .Member("m_IntermediatePoints", m_IntermediatePoints)
      .Member("m_fSpeedLimit", m_fSpeedLimit)
      .Member("m_bIgnoreCommonSpeed", m_bIgnoreCommonSpeed);
}

void Movement::Start() {
  MovementBase::Start();
  ApplyCommonSpeed();
}

void Movement::Step(CombatState& state) {
  ApplyCommonSpeed();
  SelectUnitStates();
  // Units that ignored enemies on their way engage them once they stand at their places.
  for (int32_t unitID : m_MovingUnits) {
    const Unit* unit = state.GetUnit(unitID);
    if (unit == nullptr || !ArrivedAtTrafficDestination(state, *unit)) continue;
    if (squad::AttackerSimple* attacker = FindAttacker(*this, unit->m_companyID)) attacker->AddUnit(unitID);
  }
  // This is the same arrival test as in the loop, so units handed over just now leave the list and
  // are not added again at the next step. Ids whose unit is gone leave it too, and so do arrived
  // units whose company has no attacker.
  std::erase_if(m_MovingUnits, [&state](int32_t unitID) {
    const Unit* unit = state.GetUnit(unitID);
    return unit == nullptr || ArrivedAtTrafficDestination(state, *unit);
  });
}

bool Movement::isSameType(const TaskForce* other) const {
  if (!TaskForce::isSameType(other)) return false;
  const auto& that = static_cast<const Movement&>(*other);
  return m_bPreferBackward == that.m_bPreferBackward && m_sTempShape == that.m_sTempShape &&
         m_nForcedMoverFlags == that.m_nForcedMoverFlags && m_bIgnoreEnemies == that.m_bIgnoreEnemies &&
         SameWaypoints(m_IntermediatePoints, that.m_IntermediatePoints) && m_Destination.isEqual(that.m_Destination);
}

void Movement::UpdateOrderCompletion() {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  bool anyFinished = false;
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    squad::SquadBase* squad = findSquad(companyID, squad::SquadBase::kKindMover);
    order::OrderBase* order = CurrentOrderOf(GetCombatState(), companyID);
    auto* movement = dynamic_cast<order::Movement*>(order);
    auto* mover = dynamic_cast<squad::Mover*>(squad);
    if (movement != nullptr && mover != nullptr) {
      if (std::list<common::PointT<float>>* waypoints = movement->findIntermediatePoints(companyID)) {
        const float reached = mover->getLeadingProgress();
        const Path* path = mover->GetPath();
        // A waypoint that is not on the path counts as passed.
        std::erase_if(*waypoints, [&](const common::PointT<float>& p) {
          // The comparison is strict: with 40 reached, a waypoint at 25 is erased, while one at 40
          // or 60 stays. Without a path the distance is -1, so any progress from 0 up clears the
          // list.
          return (path != nullptr ? path->getCheckPointDistance({p.x, p.y}) : -1.0f) < reached;
        });
      }
    }
    const bool finished = squad != nullptr && squad->IsFinished();
    anyFinished = anyFinished || finished;
    if (movement != nullptr) {
      // A company the layout gave no shape has no mover and no place to reach: it is done.
      movement->setCompanyComplete(companyID, squad == nullptr || finished);
    } else if (order != nullptr) {
      // An order of another class needs all the company's squads finished, attackers included, and
      // at least one squad, since all_of is true for an empty list. Completion is only ever set
      // here, while a movement order is also given false.
      std::vector<squad::SquadBase*> squads;
      getSquadsOfCompany(companyID, squads);
      if (!squads.empty() && std::ranges::all_of(squads, [](const squad::SquadBase* s) { return s->IsFinished(); }))
        order->setCompanyComplete(companyID, true);
    }
  }
  if (anyFinished) PostOrderChange();
}

void Movement::RemoveCompany(int32_t companyID) {
  if (const CombatState* state = GetCombatState()) {
    // A unit that can't be found has no company to compare, so its id stays for now and is erased
    // by the next Step.
    std::erase_if(m_MovingUnits, [&](int32_t unitID) {
      const Unit* unit = state->GetUnit(unitID);
      return unit != nullptr && unit->m_companyID == companyID;
    });
  }
  MovementBase::RemoveCompany(companyID);
}

void Movement::TakeOver(TaskForce* previous) {
  auto* before = dynamic_cast<Movement*>(previous);
  CombatState* state = GetCombatState();
  if (before == nullptr || state == nullptr) return;
  // Destination and waypoints must match for the whole force; the other settings are compared per
  // company, so one company can keep its mover while another gets a new one. The speed limit is
  // not compared: Start applies the new one unless m_bIgnoreCommonSpeed is set.
  if (!m_Destination.isEqual(before->m_Destination)) return;
  if (!SameWaypoints(m_IntermediatePoints, before->m_IntermediatePoints)) return;
  for (int32_t companyID : m_companies) {
    squad::Mover* mover = FindMover(*before, companyID);
    if (mover == nullptr || mover->m_sTempShape != m_sTempShape || mover->m_bPreferBackward != m_bPreferBackward ||
        mover->m_nForcedMoverFlags != m_nForcedMoverFlags)
      continue;
    // The mover keeps its id; Start schedules it again when its fresh twin is absorbed by addSquad.
    state->m_evaluationQueue->RemoveObject(Evaluation::MakeTypeId(2, mover->m_ID));
    // The unique_ptr is moved into this force and its emptied slot erased, so the mover keeps a
    // single owner. The push_back changes this force's list, not the previous one's, so held is
    // still valid for the erase.
    auto held = std::ranges::find_if(before->m_squads, [mover](const auto& s) { return s.get() == mover; });
    m_squads.push_back(std::move(*held));
    before->m_squads.erase(held);
  }
}

std::unique_ptr<TaskForce> Movement::Split(const std::vector<int32_t>& companyIDs) {
  // Collected before the base split, while this force still lists the leaving units: RemoveCompany
  // drops them from m_MovingUnits, and the new part would then not know who still waits to join an
  // attacker.
  std::list<int32_t> moving;
  if (const CombatState* state = GetCombatState()) {
    for (int32_t unitID : m_MovingUnits) {
      const Unit* unit = state->GetUnit(unitID);
      if (unit != nullptr && std::ranges::find(companyIDs, unit->m_companyID) != companyIDs.end())
        moving.push_back(unitID);
    }
  }
  std::unique_ptr<TaskForce> result = MovementBase::Split(companyIDs);
  auto& part = static_cast<Movement&>(*result);
  part.m_IntermediatePoints = m_IntermediatePoints;
  part.m_nForcedMoverFlags = m_nForcedMoverFlags;
  part.m_bPreferBackward = m_bPreferBackward;
  part.m_sTempShape = m_sTempShape;
  part.m_MovingUnits.splice(part.m_MovingUnits.end(), moving);
  return result;
}

kv::kvString& Movement::GetDebugName(kv::kvString& out) const {
  MovementBase::GetDebugName(out);
  char tail[96];
  // The format prints no decimals and pads to two characters, so 123.6 becomes 124. Text too long
  // for the buffer is cut to 95 characters and a terminator.
  std::snprintf(tail, sizeof tail, ",\n destination: %2.f,%2.f \n Enemies:", static_cast<double>(m_Destination.getX()),
                static_cast<double>(m_Destination.getY()));
  std::string text = out.ToUtf8();
  text += tail;
  out = kv::kvString::FromUtf8(text);
  return out;
}

void Movement::CreateMoverSquad(const Company& company) {
  const Shape* shape = m_Destination.getShape(company.m_companyID);
  if (shape == nullptr) return;
  std::unique_ptr<squad::Mover> mover = MakeFormationMover(company, *shape, m_IntermediatePoints);
  mover->m_nForcedMoverFlags = m_nForcedMoverFlags;
  mover->m_bPreferBackward = m_bPreferBackward;
  mover->m_sTempShape = m_sTempShape;
  addSquad(std::move(mover));
}

void Movement::CreateAttackerSquad(const Company& company) {
  auto attacker = std::make_unique<squad::AttackerSimple>();
  // With enemies ignored the squad gets its company id directly, because setUnitsOfCompany is not
  // called and Step finds the attacker by that id.
  if (m_bIgnoreEnemies) {
    // The units join the attacker one by one as they arrive (Step).
    attacker->m_companyID = company.m_companyID;
    m_MovingUnits.insert(m_MovingUnits.end(), company.m_units.begin(), company.m_units.end());
  } else {
    attacker->setUnitsOfCompany(company.m_companyID);
  }
  addSquad(std::move(attacker));
}

// Each mover's slowest speed is raised to m_fMoveRangeMin, then the lowest of these and the limit
// wins. With a limit of 10, a floor of 3.5 and movers at 8 and 2, speed goes 10, 8, 3.5. The limit
// itself is not raised, so a limit of 2 gives 2.
void Movement::ApplyCommonSpeed() {
  const CombatState* state = GetCombatState();
  if (m_bIgnoreCommonSpeed || state == nullptr) return;
  const float slowest = BattleRules::m_fMoveRangeMin;
  float speed = m_fSpeedLimit;
  std::vector<squad::Mover*> movers;
  for (const auto& squad : m_squads) {
    auto* mover = dynamic_cast<squad::Mover*>(squad.get());
    if (mover == nullptr) continue;
    // Listed before the skips below, so a mover of fixed mounts, or one whose company is gone,
    // does not slow the column but still gets the common speed.
    movers.push_back(mover);
    const Company* company = state->GetCompany(mover->m_companyID);
    if (company == nullptr) continue;
    const UnitPrototype* prototype = company->getUnitPrototype();
    if (prototype != nullptr && (prototype->unit_class & kFixedMountClass) != 0) continue;
    speed = std::min(speed, std::max(mover->getSlowestUnitSpeed(), slowest));
  }
  for (squad::Mover* mover : movers) mover->setSquadSpeedLimit(speed, true);
}

// ---- Default ----

void Default::Serialize(kv::Archive& ar) { ar.BaseClass<MovementBase>(*this); }

// ---- Rotate ----

void Rotate::Serialize(kv::Archive& ar) {
  ar.BaseClass<MovementBase>(*this);
  ar.Member("m_CompanyFinishedTime", m_CompanyFinishedTime).Member("m_fDirection", m_fDirection);
}

void Rotate::Start() {
  const CombatState* state = GetCombatState();
  Group* group = findGroup();
  if (state != nullptr && group != nullptr) {
    Layout present;
    group->buildLayout(present);
    Layout turned;
    turned.transform(present.getX(), present.getY(), m_fDirection, false);
    for (int32_t companyID : present.getCompanyIds()) {
      const Company* company = state->GetCompany(companyID);
      if (company == nullptr) continue;
      // Every unit keeps its place and faces the direction.
      const Position anchor{present.getShape(companyID)->getX(), present.getShape(companyID)->getY(), m_fDirection};
      std::unique_ptr<AbsoluteShape> shape = MakeCompanyAbsoluteShape(companyID, &anchor);
      int32_t index = 0;
      for (int32_t unitID : company->m_units) {
        if (const Unit* unit = state->GetUnit(unitID))
          shape->setUnitPoint(index, {unit->m_position.x, unit->m_position.y, m_fDirection});
        // Counted for missing units too, so that the index stays the unit's place in m_units: with
        // the second of three units gone, the third still gets index 2.
        ++index;
      }
      turned.setShape(companyID, std::move(shape));
    }
    m_Destination = turned;
  }
  MovementBase::Start();
  if (group != nullptr) group->currentOrder()->setLayout(m_Destination, false);
}

bool Rotate::isSameType(const TaskForce* other) const {
  if (!TaskForce::isSameType(other) || !HasSameCompanies(*other)) return false;
  return AnglesEqual(m_fDirection, static_cast<const Rotate&>(*other).m_fDirection);
}

void Rotate::UpdateOrderCompletion() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    const auto finished = m_CompanyFinishedTime.find(companyID);
    // The call that first finds the company facing just records the time, so completion comes at
    // the next call at the earliest. After that the headings are not tested again. Missing units
    // count as facing.
    if (finished == m_CompanyFinishedTime.end()) {
      const bool facing = std::ranges::all_of(company->m_units, [state](int32_t unitID) {
        const Unit* unit = state->GetUnit(unitID);
        return unit == nullptr ||
               AnglesEqual(unit->m_position.heading, state->m_trafficCtrlr->getUnitData(unitID).finalDest.heading);
      });
      if (facing) m_CompanyFinishedTime[companyID] = now;
      continue;
    }
    bool complete = true;
    const squad::AttackerSimple* attacker = FindAttacker(*this, companyID);
    // The timeout is in seconds and game time in ms: with 20000 recorded and a timeout of 15, a
    // company that sees enemies is complete from 35001 on. Until then false is passed to the
    // order.
    if (attacker != nullptr && attacker->m_bHasEnemies)
      complete = finished->second + BattleRules::m_nRotateTimeout * 1000 < now;
    if (order::OrderBase* order = CurrentOrderOf(GetCombatState(), companyID)) order->setCompanyComplete(companyID, complete);
  }
}

std::unique_ptr<TaskForce> Rotate::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> result = MovementBase::Split(companyIDs);
  auto& part = static_cast<Rotate&>(*result);
  part.m_fDirection = m_fDirection;
  // The whole map is copied, so a company that already faced the direction keeps its time in the
  // new part. Entries of other companies stay unread there, since lookups go by m_companies.
  part.m_CompanyFinishedTime = m_CompanyFinishedTime;
  return result;
}

// Unlike the base version this does not look at m_bIgnoreEnemies: the units belong to the attacker
// from the start, and none wait in m_MovingUnits.
void Rotate::CreateAttackerSquad(const Company& company) {
  auto attacker = std::make_unique<squad::AttackerInSector>();
  attacker->setUnitsOfCompany(company.m_companyID);
  attacker->m_fDirection = m_fDirection;
  addSquad(std::move(attacker));
}

}  // namespace logic::taskforce
