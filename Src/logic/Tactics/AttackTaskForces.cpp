/*
 * Plans and tracks an attack on one enemy company. Start weighs a fresh arrangement against the
 * present places, stores the chosen layout in m_Destination and hands over to Movement::Start; the
 * two Create methods build a company's squads from that layout and the enemy list. The enemy is
 * looked up by m_enemyID at each use, so its disappearance ends the attack without any notice.
 * IsCompanyEngagedOrMoving serves both the choice of layout and the comparison of two attacks. The
 * one-shot variant changes only the attacker type and the completion test.
 */
#include "logic/Tactics/AttackTaskForces.h"

#include <algorithm>
#include <string>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Movement/Mover.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/AttackDisposition.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::taskforce {

namespace {

constexpr int32_t kSalvo = 0x2000;  // rocket launchers: always rearranged
constexpr float kMinTolerance = 4.0f;

float Distance(float x1, float y1, float x2, float y2) { return FloatLength(x2 - x1, y2 - y1); }

// The front entry counts as the current order. A null group gives null, so callers need to test
// only the result.
order::OrderBase* CurrentOrder(const Group* group) { return group ? group->m_Orders.front() : nullptr; }

}  // namespace

Attack::~Attack() = default;

void Attack::Serialize(kv::Archive& ar) {
  ar.BaseClass<Movement>(*this).BaseClass<EnemyOwner>(*this).Member("m_ptAttack", m_ptAttack);
  // The weapons as a count and (company id, cross reference) pairs in ascending id.
  auto size = static_cast<int32_t>(m_CompanyWeapon.size());
  ar.Member("size", size);
  if (ar.IsLoading()) {
    if (ar.Failed()) return;
    // Without this test a negative count would skip the loop and pass for an empty map.
    if (size < 0) {
      ar.MarkFailed("logic::taskforce::Attack::Serialize", "a negative weapon count");
      return;
    }
    m_CompanyWeapon.clear();
    for (int32_t i = 0; i < size && !ar.Failed(); ++i) {
      int32_t companyID = -1;
      ar.Member("key", companyID);
      // Leaves before the map is indexed, since operator[] would otherwise create an entry under a
      // key that was not read.
      if (ar.Failed()) return;
      // Read into the map's own node, which never moves: a weapon not in the archive yet is
      // filled, or cleared, there when the pass ends.
      ar.Member("Cross(weapon)", kv::Cross(m_CompanyWeapon[companyID]));
    }
  } else {
    for (const auto& [id, entry] : m_CompanyWeapon) {
      int32_t companyID = id;
      const UnitWeaponInfo* weapon = entry;
      ar.Member("key", companyID).Member("Cross(weapon)", kv::Cross(weapon));
    }
  }
  ar.Member("m_enemyID", m_enemyID);
}

const Company* Attack::GetEnemyCompany() const {
  const CombatState* state = GetCombatState();
  return state ? state->GetCompany(m_enemyID) : nullptr;
}

const UnitWeaponInfo* Attack::GetCompanyWeapon(int32_t companyID) const {
  // Uses find because operator[] would insert. Null means either no entry or an entry that holds
  // null; callers cannot tell the two apart.
  const auto found = m_CompanyWeapon.find(companyID);
  return found == m_CompanyWeapon.end() ? nullptr : found->second;
}

float Attack::Tolerance() const {
  const Company* enemy = GetEnemyCompany();
  // A radius of 2.5 gives 4, a radius of 6 gives 6; without an enemy the floor alone applies.
  return enemy ? std::max(enemy->getUnitPrototype()->radius, kMinTolerance) : kMinTolerance;
}

bool Attack::IsCompanyEngagedOrMoving(const Company& company) const {
  const Company* enemy = GetEnemyCompany();
  if (enemy == nullptr) return false;
  // One unit still on its way settles it; ranges are compared only once the whole company has
  // arrived.
  if (!company.AllUnitsAtTrafficDestination()) return true;
  // Not null here: the enemy company was just found through the same state.
  const CombatState* state = GetCombatState();
  for (int32_t unitID : company.m_units) {
    const Unit* unit = state->GetUnit(unitID);
    if (unit == nullptr) continue;
    // The unit's own default weapon decides, not the entry in m_CompanyWeapon. Both ends of the
    // band count: with ranges 10 to 100, a target at exactly 100 is engaged and one at 9 is not.
    const UnitWeaponInfo* weapon = unit->getPrototype()->getDefaultWeaponPrototype();
    for (int32_t enemyID : enemy->m_units) {
      const Unit* target = state->GetUnit(enemyID);
      if (target == nullptr) continue;
      const float d = Distance(unit->m_position.x, unit->m_position.y, target->m_position.x, target->m_position.y);
      if (weapon->min_range <= d && d <= weapon->max_range) return true;
    }
  }
  return false;
}

void Attack::Start() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  Group* group = findGroup();
  Layout current;
  if (group != nullptr) group->buildLayout(current);
  // Keeps the present places, because Compute reworks current. From here on previous is the layout
  // that will be used, replaced by current only if the loop below finds a reason.
  Layout previous(current);
  if (const Company* enemy = GetEnemyCompany(); enemy != nullptr && group != nullptr) {
    AttackEnemyDisposition disposition(m_ptAttack);
    for (int32_t id : m_companies) {
      const UnitWeaponInfo* weapon = GetCompanyWeapon(id);
      disposition.m_companyWeapons[id] = weapon;
      m_CompanyWeapon[id] = weapon;
    }
    disposition.Compute(current);
    const float tolerance = Tolerance();
    // The new arrangement is taken only when some company must move beyond the tolerance, fires
    // rockets, or can neither fire at the enemy nor is still on its way.
    for (int32_t id : group->m_companies) {
      const Company* company = state->GetCompany(id);
      if (company == nullptr) continue;
      const Shape* now = current.getShape(id);
      const Shape* before = previous.getShape(id);
      // With tolerance 4, a shift of 3 and 2 (about 3.6) is not far, one of 3 and 3 (about 4.2)
      // is. A company missing from either layout is not far.
      const bool far = now != nullptr && before != nullptr &&
                       Distance(now->getX(), now->getY(), before->getX(), before->getY()) > tolerance;
      if (far || (company->getUnitPrototype()->unit_class & kSalvo) != 0 || !IsCompanyEngagedOrMoving(*company)) {
        previous = current;
        break;
      }
    }
  }
  if (order::OrderBase* order = CurrentOrder(group)) order->setLayout(previous, false);
  // Must be set before movers are made, since CreateMoverSquad takes its target shape from
  // m_Destination. Without an enemy or a group this is simply the layout as first built.
  m_Destination = previous;
  Movement::Start();
}

void Attack::CreateMoverSquad(const Company& company) {
  const Shape* target = m_Destination.getShape(company.m_companyID);
  if (target == nullptr) return;
  auto mover = std::make_unique<squad::AttackMover>();
  mover->setUnitsOfCompany(company.m_companyID);
  std::unique_ptr<AbsoluteShape> shape = mover->makeAbsoluteShape(target);
  // Read before the shape is moved into the mover below, which leaves the local pointer null.
  const common::PointT<float> anchor{shape->getX(), shape->getY()};
  const Position centre = company.GetCenterAndDirection();
  mover->setShape(std::move(shape));
  mover->addPathPoints({{centre.x, centre.y}, anchor});
  mover->m_ptForcedCenter = m_ptAttack;
  addSquad(std::move(mover));
}

std::unique_ptr<squad::AttackerSimple> Attack::MakeAttacker() const { return std::make_unique<squad::AttackerSimple>(); }

void Attack::CreateAttackerSquad(const Company& company) {
  std::unique_ptr<squad::AttackerSimple> squad = MakeAttacker();
  squad->setUnitsOfCompany(company.m_companyID);
  squad->m_bIgnoreEnemies = m_bIgnoreEnemies;
  // AddEnemyCompany notes the units each enemy company has at this moment and skips companies that
  // are gone.
  for (int32_t enemyID : m_EnemyCompanies) squad->AddEnemyCompany(enemyID);
  addSquad(std::move(squad));
}

void Attack::UpdateOrderCompletion() {
  // While the enemy exists the marks are left untouched. Only m_enemyID counts here, not the other
  // listed enemy companies.
  if (GetEnemyCompany() != nullptr) return;
  if (order::OrderBase* order = CurrentOrder(findGroup()))
    for (int32_t id : m_companies) order->setCompanyComplete(id, true);
}

bool Attack::isSameType(const TaskForce* other) const {
  if (!Movement::isSameType(other)) return false;
  // The unchecked cast relies on the base comparison having turned away other classes.
  const auto& that = static_cast<const Attack&>(*other);
  // Two attacks without an enemy are never the same, even though their ids are equal.
  if (that.m_enemyID == -1 || that.m_enemyID != m_enemyID) return false;
  if (m_EnemyCompanies.empty() || m_EnemyCompanies != that.m_EnemyCompanies) return false;
  if (Distance(m_ptAttack.x, m_ptAttack.y, that.m_ptAttack.x, that.m_ptAttack.y) > Tolerance()) return false;
  const CombatState* state = GetCombatState();
  // Walks the other attack's companies. One without a weapon here is not tested; for the rest
  // weapons are compared by prototype id. Once the enemy is gone, a tested company that still
  // exists makes the attacks differ.
  for (int32_t id : that.m_companies) {
    const UnitWeaponInfo* mine = GetCompanyWeapon(id);
    if (mine == nullptr) continue;
    const UnitWeaponInfo* theirs = that.GetCompanyWeapon(id);
    if (theirs == nullptr || theirs->prototypeID != mine->prototypeID) return false;
    const Company* company = state ? state->GetCompany(id) : nullptr;
    if (company != nullptr && !that.IsCompanyEngagedOrMoving(*company)) return false;
  }
  return true;
}

std::unique_ptr<TaskForce> Attack::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> result = Movement::Split(companyIDs);
  if (auto* attack = dynamic_cast<Attack*>(result.get())) {
    for (int32_t enemyID : m_EnemyCompanies) attack->AddEnemyCompany(enemyID);
    attack->m_ptAttack = m_ptAttack;
    // Copied whole, with the entries of companies that stay behind, as lookups go by company id.
    attack->m_CompanyWeapon = m_CompanyWeapon;
    // Needed by the new part, whose UpdateOrderCompletion takes an enemy it cannot find as gone
    // and completes its companies.
    attack->m_enemyID = m_enemyID;
  }
  return result;
}

kv::kvString& Attack::GetDebugName(kv::kvString& out) const {
  Movement::GetDebugName(out);
  for (int32_t id : m_EnemyCompanies) {
    // Enemy companies 7 and 12 add " 7 12".
    const std::string text = " " + std::to_string(id);
    out.append(text.begin(), text.end());
  }
  return out;
}

// AttackOnce ---------------------------------------------------------------------------------------

void AttackOnce::Serialize(kv::Archive& ar) { ar.BaseClass<Attack>(*this); }

std::unique_ptr<squad::AttackerSimple> AttackOnce::MakeAttacker() const { return std::make_unique<squad::OnceAttacker>(); }

void AttackOnce::UpdateOrderCompletion() {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t id : m_companies) {
    const Company* company = state->GetCompany(id);
    if (company == nullptr) continue;
    std::vector<squad::SquadBase*> squads;
    getSquadsOfCompany(id, squads);
    // The type is tested first, so a mover that has finished does not count as a fired salvo. An
    // OnceAttacker finishes when each remaining unit has shot later than its recorded time: with
    // 5000 recorded, a last shot at 5000 is not enough, one at 5001 is.
    const bool done = std::ranges::any_of(squads, [](const squad::SquadBase* squad) {
      return dynamic_cast<const squad::OnceAttacker*>(squad) != nullptr && squad->IsFinished();
    });
    // Written on every call, false included, and to the order of the company's own group.
    if (order::OrderBase* order = CurrentOrder(state->GetGroup(company->m_groupID))) order->setCompanyComplete(id, done);
  }
}

}  // namespace logic::taskforce
