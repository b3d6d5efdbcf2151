// logic::taskforce::OccupyFortification: planning, the periodic step, the sameness test and the
// saved form of the occupy-fortification task force (declared in FortificationTaskForces.h).
#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/FortificationOrderHelpers.h"
#include "logic/Fortification/FortificationSquads.h"
#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Fortification/OccupyingSquads.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::taskforce {

namespace {

using detail::CurrentOrderOfType;
using detail::ManagerOf;

// Company state bits of an occupation.
constexpr uint32_t kInFortification = 0x10001;
// Marks a company whose units are still on their way in. planOccupation adds it, and updateLoading
// drops it once the occupier squad confirms the whole company; until then UpdateOrderCompletion
// does not report the company's order as done.
constexpr uint32_t kLoading = 0x80;
// 0x10001 | 0x80 = 0x10081: the state between the first confirmation (company in the
// fortification) and the second (company fully in it).
constexpr uint32_t kInFortificationLoading = kInFortification | kLoading;
// Every restriction bit: a unit inside a house neither moves, fires, changes its state nor idles;
// its firing is the house's windows' work.
constexpr uint32_t kAllRestrictions = Unit::kRestrictMovement | Unit::kRestrictWeapons |
                                      Unit::kRestrictStateChange | Unit::kRestrictIdle;
// The traffic flag that queues a unit's final destination for recomputation.
constexpr uint32_t kQueueFinalDestination = 1;

bool Contains(const std::list<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Needs every bit of the mask, not just one: a state of 0x10000 does not pass for kInFortification
// (0x10001), while 0x10081 does.
bool HasAll(const Company& company, uint32_t bits) { return (company.m_companyState & bits) == bits; }

// The company exists and has units: the companies an occupation acts on.
Company* LiveCompany(const CombatState& state, int32_t companyID) {
  // A company may be gone or emptied while its number is still listed in m_companies, so callers
  // skip a null result instead of treating it as an error.
  Company* company = state.GetCompany(companyID);
  return company != nullptr && !company->m_units.empty() ? company : nullptr;
}

// The second argument names the bits to clear. Naming all of them leaves no earlier bit beside
// value, unlike ChangeState(kLoading, 0) in planOccupation, which adds to the state the company
// has.
void SetStateExactly(Company& company, uint32_t value) { company.ChangeState(value, 0xFFFFFFFFu); }

// Makes the kept task force's enemy list the other's; when that replaced a different list, its
// attackers are aimed at the new companies instead of the old ones.
void MergeEnemies(OccupyFortification& kept, const OccupyFortification& other) {
  std::list<int32_t>& enemies = kept.m_EnemyCompanies;
  const std::list<int32_t>& wanted = other.m_EnemyCompanies;
  // With nothing wanted, the kept list is emptied and the attackers are left as they are; a squad
  // that makeAttacker builds later starts without enemies.
  if (wanted.empty()) {
    enemies.clear();
    return;
  }
  // Order does not matter: {3, 7} and {7, 3} count as the same list. Leaving here keeps the
  // attackers' present targets, which the code below would throw away and build anew.
  if (enemies.size() == wanted.size() &&
      std::all_of(enemies.begin(), enemies.end(), [&](int32_t id) { return Contains(wanted, id); }))
    return;
  enemies = wanted;
  // The attacker references are plain pointers into m_squads. Any whose squad has left that list
  // must become null before the loop below reads through them.
  kept.forgetSquadsNotHeld();
  for (squad::AttackerBase* attacker : {static_cast<squad::AttackerBase*>(kept.m_pAttackerInFortificationSquad),
                                        static_cast<squad::AttackerBase*>(kept.m_pAttackerNearFortificationSquad)}) {
    if (attacker == nullptr) continue;
    // Both lists go: the unit list alone would leave the old companies listed, and attacked.
    attacker->m_enemycompanies.clear();
    attacker->m_enemies.clear();
    // Runs over the list just assigned, so both attackers end up with the companies in
    // m_EnemyCompanies, the same source makeAttacker uses for a new squad.
    for (const int32_t companyID : enemies) attacker->AddEnemyCompany(companyID);
  }
}

// Moves the entries that match, in order, out of the list into the one returned.
template <class Match>
std::list<int32_t> TakeIf(std::list<int32_t>& list, const Match& match) {
  std::list<int32_t> taken;
  for (auto it = list.begin(); it != list.end();) {
    // The successor is fetched first: after the splice, it belongs to taken, and stepping on from
    // it would walk the wrong list.
    const auto next = std::next(it);
    // Splicing moves the node itself and appends it, so the relative order holds in both lists:
    // taking the even numbers from {1, 2, 3, 4} returns {2, 4} and leaves {1, 3}.
    if (match(*it)) taken.splice(taken.end(), list, it);
    it = next;
  }
  return taken;
}

// A formation of the units' present destinations, in list order, anchored at the point: a surround
// squad prepared with it sends them on to the points they were walking to, and the same
// destination again keeps its scattered final point. A unit without a traffic record stays put.
std::unique_ptr<Shape> HeldDestinations(const CombatState& state, const std::list<int32_t>& units,
                                        const common::PointT<float>& anchor) {
  auto shape = std::make_unique<AbsoluteShape>();
  // No turn of the frame: the points are stored as offsets from the anchor's point.
  shape->setPosition(anchor.x, anchor.y, 0.0f);
  // May be null; every unit then keeps its present position as its destination.
  const TrafficController* traffic = state.m_trafficCtrlr.get();
  int32_t slot = 0;
  for (const int32_t unitID : units) {
    // The squad's preparation drops a unit that is gone and counts its slots over the others.
    const Unit* unit = state.GetUnit(unitID);
    if (unit == nullptr) continue;
    // The default for a unit without a record. With one, the point comes from originalIdealDest,
    // so that a scattered final point is not scattered a second time, while the heading comes from
    // finalDest.
    Position going = unit->m_position;
    if (traffic != nullptr) {
      if (const auto record = traffic->m_PFData.find(unitID); record != traffic->m_PFData.end())
        going = {record->second.originalIdealDest.x, record->second.originalIdealDest.y,
                 record->second.finalDest.heading};
    }
    // Grows by one slot for each living unit, so the slots have no gaps: for units 4, 5 and 6 with
    // 5 gone, unit 4 gets slot 0 and unit 6 gets slot 1.
    shape->resizePoints(slot + 1);
    shape->setUnitPoint(slot++, going);
  }
  // The count is that of the living units, which can be smaller than units.size().
  shape->setUnitCount(static_cast<uint32_t>(slot), 0.0f);
  return shape;
}

// The reference becomes null unless the task force still holds its squad.
template <class Squad>
void DropIfNotHeld(const std::vector<std::unique_ptr<squad::SquadBase>>& squads, Squad*& reference) {
  // Compares addresses and never reads through reference, because the squad it points to may
  // already be destroyed. A reference that is null stays null.
  const bool held = std::any_of(squads.begin(), squads.end(), [&](const auto& squad) { return squad.get() == reference; });
  if (!held) reference = nullptr;
}

}  // namespace

OccupyFortification::OccupyFortification() = default;

OccupyFortification::~OccupyFortification() = default;

void OccupyFortification::Serialize(kv::Archive& ar) {
  // The squads belong to the task force's own list; the five squad pointers merely refer to
  // entries of it and are therefore saved through kv::Cross as references, not as further objects.
  // The loading lists and m_invisibleUnits are saved too, so that an occupation saved halfway
  // through loading can go on from there.
  ar.BaseClass<TaskForce>(*this)
      .BaseClass<EnemyOwner>(*this)
      .Member("m_bComplete", m_bComplete)
      .Member("m_nFortNumber", m_nFortNumber)
      .Member("m_pShapeForSurroundArranger", m_pShapeForSurroundArranger)
      .Member("m_bFinishArrMovement", m_bFinishArrMovement)
      .Member("m_listCompanyIDsBeginLoad", m_listCompanyIDsBeginLoad)
      .Member("m_listCompanyIDsEndLoad", m_listCompanyIDsEndLoad)
      .Member("m_bInitialised", m_bInitialised)
      .Member("Cross(m_pOccupierFortSquad)", kv::Cross(m_pOccupierFortSquad))
      .Member("Cross(m_pSurroundArrSquad)", kv::Cross(m_pSurroundArrSquad))
      .Member("Cross(m_pAttackerInFortificationSquad)", kv::Cross(m_pAttackerInFortificationSquad))
      .Member("Cross(m_pAttackerNearFortificationSquad)", kv::Cross(m_pAttackerNearFortificationSquad))
      .Member("Cross(m_pRotatorToTargetSquad)", kv::Cross(m_pRotatorToTargetSquad))
      .Member("m_invisibleUnits", m_invisibleUnits);
}

// --- Start ---------------------------------------------------------------------------------------

void OccupyFortification::Start() {
  // Chooses between two courses. With at least one intact position the companies are planned into
  // the fortification; with none, their orders are completed at once and they form up at its
  // centre. Without a manager or a known fortification nothing is started.
  CombatState* state = GetCombatState();
  LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr || !findFortification(*state, *manager)) return;
  const LFortification& fortification = manager->getFortification(m_nFortNumber);
  if (fortification.hasIntactPosition())
    planOccupation(*state, *manager);
  else
    formAtFortification(*state, fortification);
}

// Settles m_nFortNumber before anything indexes the manager with it. A number already in range is
// kept; otherwise it is derived from where the companies' units stand now.
bool OccupyFortification::findFortification(const CombatState& state, const LFortificationManager& manager) {
  const auto known = [&manager](int32_t number) {
    // Valid numbers run from 0 to the count minus 1: with 3 fortifications, 2 is known, while 3
    // and -1 are not. The sign is tested first, since a negative number cast to size_t would
    // become huge.
    return number >= 0 && static_cast<size_t>(number) < manager.getFortificationCount();
  };
  if (known(m_nFortNumber)) return true;
  for (const int32_t companyID : m_companies) {
    const Company* company = LiveCompany(state, companyID);
    if (company == nullptr || !HasAll(*company, kInFortification)) continue;
    for (const int32_t unitID : company->m_units) {
      const StPositionRef* ref = manager.getPositionRef(unitID);
      // A reference that is not loaded does not show that the unit is inside, so it is passed
      // over. The first loaded unit with a valid number decides for the whole task force.
      if (ref == nullptr || !ref->bLoaded || !known(ref->nFortNumberInVector)) continue;
      m_nFortNumber = ref->nFortNumberInVector;
      return true;
    }
  }
  return false;
}

// Lets the manager divide the companies' units: placed goes to the occupier squad, extra to the
// surround squad along with the shape, and occupying names the companies whose state changes here.
void OccupyFortification::planOccupation(CombatState& state, LFortificationManager& manager) {
  const std::list<int32_t> companies(m_companies.begin(), m_companies.end());
  std::list<int32_t> occupying;
  std::list<int32_t> placed;
  std::list<int32_t> extra;
  std::unique_ptr<Shape> shape;
  // On failure m_bInitialised is not set. While it is false, updateSquads reports the companies'
  // current orders complete, so a failed plan does not hold them up.
  if (!manager.occupyWithCompanies(m_nFortNumber, companies, occupying, placed, extra, shape)) return;

  m_bComplete = false;
  // Holds for the whole squad, not per company: a single occupying company that is not in its
  // initial state makes it false, and the occupier is then created without immediate placement.
  bool immediate = true;
  for (const int32_t companyID : m_companies) {
    Company* company = LiveCompany(state, companyID);
    if (company == nullptr) continue;
    // Applies to every living company of the task force, including those the plan gave no
    // position, since their units may have to walk to the surrounding formation.
    forEachCompanyUnitSetState(*company, &UnitPrototype::getFastestStateIndex, 0);
    if (!Contains(occupying, companyID)) continue;
    // A company still in its initial state gets the final state directly and enters neither
    // loading list: there is no walk to wait for.
    if (HasAll(*company, Company::kStateInitial)) {
      SetStateExactly(*company, kInFortification);
    } else {
      immediate = false;
      // Adds the loading bit to the present state. The fortification bits follow in updateLoading,
      // once the occupier squad confirms the company.
      company->ChangeState(kLoading, 0);
      m_listCompanyIDsBeginLoad.push_back(companyID);
    }
  }
  // Placed at once only when every planned company was to be placed at battle start.
  m_pOccupierFortSquad = createOccupierSquad(placed, nullptr, immediate);
  // Either create function returns null for an empty list, so both references may be null after a
  // successful plan, and later steps test them before use.
  m_pSurroundArrSquad = createSurroundSquad(extra, std::move(shape));
  m_bInitialised = true;
}

// The course for a fortification without an intact position. It works in two passes: the first
// completes the orders and queues destinations, the second places the companies that are in their
// initial state.
void OccupyFortification::formAtFortification(CombatState& state, const LFortification& fortification) {
  TrafficController* traffic = state.m_trafficCtrlr.get();
  bool anyInitial = false;
  for (const int32_t companyID : m_companies) {
    const Company* company = LiveCompany(state, companyID);
    if (company == nullptr) continue;
    const bool initial = HasAll(*company, Company::kStateInitial);
    anyInitial = anyInitial || initial;
    order::OrderBase* order = CurrentOrderOfType(state, *company, order::kOrderFortificationOccupy);
    if (order == nullptr) continue;
    // There is no position left to take, so the order is complete as soon as it is met, whether or
    // not the company still has to be placed.
    order->setCompanyComplete(companyID, true);
    // The formation is centred on the fortification but keeps the company's own heading.
    const Position anchor{fortification.m_Centre.x, fortification.m_Centre.y, company->GetCenterAndDirection().heading};
    const Shape* shape = detail::ShowFormationAt(*order, *company, anchor);
    // A company that is not in its initial state has its formation shown and nothing more: its
    // units get no destination here and are not placed.
    if (!initial || shape == nullptr || traffic == nullptr) continue;
    int32_t slot = 0;
    for (const int32_t unitID : company->m_units)
      traffic->setUnitDestination(unitID, shape->getUnitPosition(slot++), kQueueFinalDestination, {anchor.x, anchor.y});
  }
  if (!anyInitial || traffic == nullptr) return;
  // The destinations above were only queued. They must be recomputed after the last one is queued
  // and before the loop below reads finalDest, or units would be placed at outdated points.
  traffic->updateFinalDestinations(false);
  for (const int32_t companyID : m_companies) {
    const Company* company = LiveCompany(state, companyID);
    if (company == nullptr || !HasAll(*company, Company::kStateInitial)) continue;
    // A copy: placing a unit never changes its company, but the list is not ours to walk live.
    const std::list<int32_t> units(company->m_units.begin(), company->m_units.end());
    for (const int32_t unitID : units) {
      if (state.GetUnit(unitID) == nullptr) continue;
      // Reads the recomputed final destination rather than the shape's point, as the traffic
      // controller may have moved it.
      const Position at = traffic->getUnitData(unitID).finalDest;
      state.PlaceUnit(unitID, at.x, at.y, at.heading, static_cast<int32_t>(kQueueFinalDestination), true);
    }
  }
}

template <class Squad>
Squad* OccupyFortification::hold(std::unique_ptr<Squad> squad) {
  // Ownership passes to the task force's list; the returned pointer merely refers to the squad
  // there and is what the m_p...Squad members store. A null from addSquad passes through the cast
  // as null, so callers check the result.
  return dynamic_cast<Squad*>(addSquad(std::move(squad)));
}

template <class Attacker>
std::unique_ptr<Attacker> OccupyFortification::makeAttacker(bool ignoreEnemies) {
  // Builds the squad without holding it, so the caller can still fill it. Battle and enemies come
  // from the task force it is called on: handOverCompanies calls it on the part, whose
  // m_EnemyCompanies must be set by then.
  auto attacker = std::make_unique<Attacker>();
  attacker->BindBattle(GetCombatState());
  attacker->m_bIgnoreEnemies = ignoreEnemies;
  for (const int32_t enemyID : m_EnemyCompanies) attacker->AddEnemyCompany(enemyID);
  return attacker;
}

squad::OccupierFortification* OccupyFortification::createOccupierSquad(const std::list<int32_t>& units,
                                                                       std::unique_ptr<Shape> shape,
                                                                       bool occupyImmediately) {
  // No squad is created for an empty list, so a null reference also means that there is nobody to
  // lead in.
  if (units.empty()) return nullptr;
  auto occupier = std::make_unique<squad::OccupierFortification>(occupyImmediately);
  // The units are taken before the squad is held: bind it to this battle first.
  occupier->BindBattle(GetCombatState());
  // An absent shape is normal: planOccupation and refillPositions both pass null.
  if (shape != nullptr) occupier->setShape(std::move(shape));
  occupier->addUnits(units);
  return hold(std::move(occupier));
}

squad::SurroundArranger* OccupyFortification::createSurroundSquad(const std::list<int32_t>& units,
                                                                  std::unique_ptr<Shape> shape) {
  // The shape is dropped along with the empty list; otherwise it moves into the squad before the
  // units are added to it.
  if (units.empty()) return nullptr;
  auto surround = std::make_unique<squad::SurroundArranger>(m_nFortNumber);
  surround->BindBattle(GetCombatState());
  surround->setShape(std::move(shape));
  surround->addUnits(units);
  return hold(std::move(surround));
}

// --- Step ----------------------------------------------------------------------------------------

void OccupyFortification::Step(CombatState& state) {
  // The order matters. References are cleaned first because the later steps read through them.
  // Loading is updated before updateSquads, since removing a finished occupier clears both loading
  // lists and its last confirmations would be lost.
  forgetSquadsNotHeld();
  renewInvisibleUnits(state);
  updateLoading(state);
  refillPositions(state);
  updateSquads(state);
}

// The restriction lasts for one period and is renewed at each step, so nothing has to lift it: a
// unit that leaves the list is free again when its last period runs out.
void OccupyFortification::renewInvisibleUnits(CombatState& state) {
  for (auto it = m_invisibleUnits.begin(); it != m_invisibleUnits.end();) {
    Unit* unit = state.GetUnit(*it);
    if (unit == nullptr) {
      // Erasing returns the next entry, so the iterator must not be advanced as well.
      it = m_invisibleUnits.erase(it);
      continue;
    }
    unit->restrictFor(kAllRestrictions, GetPeriod());
    ++it;
  }
}

// The list can still hold units that died since the last renewal, so its size alone does not show
// whether anyone is left in a house.
bool OccupyFortification::anyInvisibleUnitAlive(const CombatState& state) const {
  return std::any_of(m_invisibleUnits.begin(), m_invisibleUnits.end(),
                     [&state](int32_t id) { return state.GetUnit(id) != nullptr; });
}

void OccupyFortification::updateLoading(CombatState& state) {
  // The occupation is over when no squad is left and no living unit sits in a house. The second
  // test is needed because house units are taken out of the occupier's arrival list and need not
  // belong to any squad.
  if (m_squads.empty() && !anyInvisibleUnitAlive(state)) {
    for (const int32_t companyID : m_companies) {
      Company* company = state.GetCompany(companyID);
      if (company == nullptr) continue;
      // Clears 0x10081, the fortification bits and the loading bit together, so a company caught
      // halfway through loading does not keep part of that state.
      company->ChangeState(0, kInFortificationLoading);
      if (order::OrderBase* order = CurrentOrderOfType(state, *company, order::kOrderFortificationOccupy))
        order->setCompanyComplete(companyID, true);
    }
    m_listCompanyIDsBeginLoad.clear();
    m_listCompanyIDsEndLoad.clear();
    UpdateOrderCompletion();
  }
  // The occupier is the one source of confirmations. Without it the companies stay in their lists
  // until refillPositions creates a new one.
  if (m_pOccupierFortSquad == nullptr) return;
  // First stage: once the occupier reports the company in the fort, it moves from the begin list
  // to the end list and its state becomes 0x10081.
  for (auto it = m_listCompanyIDsBeginLoad.begin(); it != m_listCompanyIDsBeginLoad.end();) {
    if (!m_pOccupierFortSquad->isCompanyInFort(*it)) {
      ++it;
      continue;
    }
    if (Company* company = state.GetCompany(*it)) SetStateExactly(*company, kInFortificationLoading);
    // Moved on even if the company no longer exists, so a dead number does not stay in the begin
    // list.
    m_listCompanyIDsEndLoad.push_back(*it);
    it = m_listCompanyIDsBeginLoad.erase(it);
  }
  // Second stage, with state 0x10001 at its end. As it runs after the first, a company can pass
  // through both within one step if both confirmations are already there.
  for (auto it = m_listCompanyIDsEndLoad.begin(); it != m_listCompanyIDsEndLoad.end();) {
    if (!m_pOccupierFortSquad->isCompanyFullyInFort(*it)) {
      ++it;
      continue;
    }
    if (Company* company = state.GetCompany(*it)) SetStateExactly(*company, kInFortification);
    it = m_listCompanyIDsEndLoad.erase(it);
  }
}

void OccupyFortification::refillPositions(CombatState& state) {
  LFortificationManager* manager = ManagerOf(&state);
  if (manager == nullptr || (m_pSurroundArrSquad == nullptr && m_pAttackerNearFortificationSquad == nullptr)) return;
  // Checked before the candidate list is built, so a full fortification costs no more than this
  // count at each step.
  if (manager->countFreePositionsInGroup(m_nFortNumber) <= 0) return;
  // Candidates are those waiting outside: first the surround squad's units, then those fighting
  // near the fortification. The manager receives them in that order.
  std::list<int32_t> refill;
  if (m_pSurroundArrSquad != nullptr) refill = m_pSurroundArrSquad->m_units;
  if (m_pAttackerNearFortificationSquad != nullptr)
    refill.insert(refill.end(), m_pAttackerNearFortificationSquad->m_units.begin(),
                  m_pAttackerNearFortificationSquad->m_units.end());
  // The list goes in holding the candidates and is used afterwards as the units that received a
  // position. An empty one means nobody moves in.
  manager->occupyWithUnits(refill, m_nFortNumber);
  if (refill.empty()) return;
  // The units leave each squad that led them outside, the rotator included, before the occupier
  // takes them; otherwise two squads would command the same unit.
  if (m_pSurroundArrSquad != nullptr) m_pSurroundArrSquad->removeUnits(refill);
  if (m_pAttackerNearFortificationSquad != nullptr) m_pAttackerNearFortificationSquad->removeUnits(refill);
  if (m_pRotatorToTargetSquad != nullptr) m_pRotatorToTargetSquad->removeUnits(refill);
  if (m_pOccupierFortSquad != nullptr)
    m_pOccupierFortSquad->addUnits(refill);
  else
    m_pOccupierFortSquad = createOccupierSquad(refill, nullptr, false);
  // The company waits in the begin-load list; its state stays what it is.
  for (const int32_t unitID : refill) {
    // A company that finished loading earlier is listed again when one of its units moves in
    // later, and it then passes through both loading stages anew. The test keeps it from being
    // listed twice.
    const Unit* unit = state.GetUnit(unitID);
    if (unit != nullptr && !Contains(m_listCompanyIDsBeginLoad, unit->m_companyID))
      m_listCompanyIDsBeginLoad.push_back(unit->m_companyID);
  }
}

void OccupyFortification::updateSquads(CombatState& state) {
  // Removing a squad changes the list: look again from its start after each removal.
  for (;;) {
    // The search also skips null entries. removeSquad clears the matching reference as well, so
    // the code below sees null instead of a destroyed squad.
    const auto finished = std::find_if(m_squads.begin(), m_squads.end(),
                                       [](const auto& squad) { return squad != nullptr && squad->IsFinished(); });
    if (finished == m_squads.end()) break;
    removeSquad(finished->get());
  }
  // Nothing was planned, so there is nothing to wait for. Here the current order is completed
  // whatever its type, unlike in updateLoading, which asks for the occupy order.
  if (!m_bInitialised) {
    for (const int32_t companyID : m_companies) {
      const Company* company = state.GetCompany(companyID);
      const Group* group = company != nullptr ? state.GetGroup(company->m_groupID) : nullptr;
      if (order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr)
        order->setCompanyComplete(companyID, true);
    }
    return;
  }
  const LFortificationManager* manager = ManagerOf(&state);
  if (m_pOccupierFortSquad != nullptr && !m_pOccupierFortSquad->m_listUnitIDsOnPositions.empty()) {
    // A reference to the squad's own list: whatever is erased or cleared here counts as dealt with
    // and does not turn up at the next step.
    std::list<int32_t>& arrived = m_pOccupierFortSquad->m_listUnitIDsOnPositions;
    for (auto it = arrived.begin(); it != arrived.end();) {
      // Arrivals in a house go to m_invisibleUnits and not to an attacker. The others, and those
      // whose fortification cannot be found, stay in the list for the hand-over.
      const LFortification* inside = manager != nullptr ? manager->getUnitFortification(*it) : nullptr;
      if (inside == nullptr || dynamic_cast<const LFortificationHouse*>(inside) == nullptr) {
        ++it;
        continue;
      }
      // renewInvisibleUnits has already run in this step, so the unit is first restricted at the
      // next one.
      m_invisibleUnits.push_back(*it);
      it = arrived.erase(it);
    }
    handOverToAttackerIn(arrived);
  }
  // Arrivals around the fortification need no house test: the whole list goes to the squad that
  // fights near it.
  if (m_pSurroundArrSquad != nullptr && !m_pSurroundArrSquad->m_listUnitIDsOnPositions.empty())
    handOverToAttackerNear(m_pSurroundArrSquad->m_listUnitIDsOnPositions);
}

// --- hand-over -----------------------------------------------------------------------------------

bool OccupyFortification::keepOpenPositions(std::list<int32_t>& arrived) const {
  // Returns whether anything is left to hand over. Without a manager the list stays untouched and
  // is tried again at the next step; otherwise units on destroyed positions are removed from it
  // first.
  const LFortificationManager* manager = ManagerOf(GetCombatState());
  if (manager == nullptr) return false;
  arrived.remove_if([manager](int32_t unitID) {
    return manager->getUnitPosition(unitID, LFortification::kInner).m_nMapEntityID == kDestroyedMapEntity;
  });
  return !arrived.empty();
}

void OccupyFortification::handToRotator(const LFortificationManager& manager, int32_t unitID) {
  // Units that cannot act are left out, so the rotator is created for the first unit that can, and
  // not before.
  if (!manager.canUnitAct(unitID)) return;
  if (m_pRotatorToTargetSquad == nullptr) m_pRotatorToTargetSquad = hold(std::make_unique<squad::RotatorToTarget>());
  if (m_pRotatorToTargetSquad != nullptr) m_pRotatorToTargetSquad->m_units.push_back(unitID);
}

template <class Attacker, class Take>
void OccupyFortification::handOver(Attacker*& attacker, std::list<int32_t>& arrived, Take take) {
  // An empty list ends here too, so no attacker is created before there is somebody for it to
  // lead.
  if (!keepOpenPositions(arrived)) return;
  // attacker is a reference to the member pointer, so the new squad is remembered and takes the
  // arrivals of later steps as well.
  if (attacker == nullptr) attacker = hold(makeAttacker<Attacker>(false));
  // The manager is not null here: keepOpenPositions returns false without one.
  const LFortificationManager& manager = *ManagerOf(GetCombatState());
  for (const int32_t unitID : arrived) {
    if (attacker != nullptr) take(*attacker, unitID);
    handToRotator(manager, unitID);
  }
  // This is the arriving squad's own list. Left filled, it would hand the same units over again at
  // the next step.
  arrived.clear();
}

void OccupyFortification::handOverToAttackerIn(std::list<int32_t>& arrived) {
  // Units go in through the squad's AddUnit, whereas the squad near the fortification gets them
  // straight into m_units; that difference is why handOver takes the adding step as a parameter.
  handOver(m_pAttackerInFortificationSquad, arrived,
           [](squad::AttackerInFortification& attacker, int32_t unitID) { attacker.AddUnit(unitID); });
}

void OccupyFortification::handOverToAttackerNear(std::list<int32_t>& arrived) {
  handOver(m_pAttackerNearFortificationSquad, arrived,
           [](squad::AttackerNearFortification& attacker, int32_t unitID) { attacker.m_units.push_back(unitID); });
}

// --- questions of the tactics layer --------------------------------------------------------------

void OccupyFortification::UpdateOrderCompletion() {
  // Completes orders for companies that are fully in: state 0x10001 qualifies, 0x10081 does not,
  // as it is still loading.
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (const int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr || !HasAll(*company, kInFortification) || HasAll(*company, kLoading)) continue;
    order::OrderBase* order = CurrentOrderOfType(*state, *company, order::kOrderFortificationOccupy);
    // A company whose current order is a cancellation also counts as done once it is inside; the
    // occupy order is looked for first.
    if (order == nullptr) order = CurrentOrderOfType(*state, *company, order::kOrderCancelActivity);
    if (order != nullptr) order->setCompanyComplete(companyID, true);
  }
}

bool OccupyFortification::isSameType(const TaskForce* other) const {
  // More than a question: when the answer is yes, the enemy list of one of the two task forces is
  // changed before returning.
  if (!TaskForce::isSameType(other)) return false;
  const auto* that = dynamic_cast<const OccupyFortification*>(other);
  if (that == nullptr) return false;
  // The first companies are compared, and just when both sides have one; an empty task force is
  // not told apart by this test.
  if (!m_companies.empty() && !that->m_companies.empty() && m_companies.front() != that->m_companies.front())
    return false;
  // -1 stands for a fortification not yet known and matches any number: 3 and -1 can be the same,
  // 3 and 4 cannot.
  if (m_nFortNumber != -1 && that->m_nFortNumber != -1 && m_nFortNumber != that->m_nFortNumber) return false;
  // Both task forces are live objects of the tactics layer; only the question is const.
  auto& self = const_cast<OccupyFortification&>(*this);
  auto& running = const_cast<OccupyFortification&>(*that);
  // The initialised task force is the one that is kept and takes over the other's enemies. If both
  // are initialised, this one is kept.
  if (m_bInitialised)
    MergeEnemies(self, running);
  else
    MergeEnemies(running, self);
  return true;
}

std::unique_ptr<TaskForce> OccupyFortification::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> part = TaskForce::Split(companyIDs);
  // A squad of the listed companies went with the part: no reference here may outlive it.
  forgetSquadsNotHeld();
  // If the base class returned nothing, or another kind of task force, there is no occupation
  // state to pass on.
  auto* occupation = dynamic_cast<OccupyFortification*>(part.get());
  if (occupation == nullptr) return part;
  // These values must be in place before handOverCompanies runs, which builds attackers from the
  // part's enemy list. m_bInitialised matters later: if it were false, the part's updateSquads
  // would complete the orders of companies still occupying.
  occupation->m_nFortNumber = m_nFortNumber;
  occupation->m_bComplete = m_bComplete;
  occupation->m_bInitialised = m_bInitialised;
  occupation->m_EnemyCompanies = m_EnemyCompanies;
  handOverCompanies(*occupation, companyIDs);
  return part;
}

void OccupyFortification::handOverCompanies(OccupyFortification& part, const std::vector<int32_t>& companyIDs) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // Two tests serve the lists below: listed for lists of companies, goes for lists of units, which
  // looks up the unit's company first.
  const auto listed = [&companyIDs](int32_t companyID) {
    return std::find(companyIDs.begin(), companyIDs.end(), companyID) != companyIDs.end();
  };
  // A unit that is gone stays here and is dropped where it is met.
  const auto goes = [state, &listed](int32_t unitID) {
    const Unit* unit = state->GetUnit(unitID);
    return unit != nullptr && listed(unit->m_companyID);
  };
  // Each company moves with its loading stage, so the part goes on at the stage already reached.
  part.m_listCompanyIDsBeginLoad = TakeIf(m_listCompanyIDsBeginLoad, listed);
  part.m_listCompanyIDsEndLoad = TakeIf(m_listCompanyIDsEndLoad, listed);
  part.m_invisibleUnits = TakeIf(m_invisibleUnits, goes);

  // Each squad's units of the listed companies go, with what the squad knows of them, into a new
  // squad of the same kind held by the part; the units walk and fight on undisturbed.
  if (m_pOccupierFortSquad != nullptr) {
    squad::OccupierFortification& from = *m_pOccupierFortSquad;
    std::list<int32_t> walking = TakeIf(from.m_units, goes);
    std::list<int32_t> arrived = TakeIf(from.m_listUnitIDsOnPositions, goes);
    std::list<int32_t> inFort = TakeIf(from.m_listCompanyIDsInFort, listed);
    std::list<int32_t> fullyInFort = TakeIf(from.m_listCompanyIDsFullyInFort, listed);
    std::list<int32_t> freed = TakeIf(from.m_listFreeUnits, goes);
    std::map<int32_t, uint32_t> flags;
    for (const int32_t unitID : walking) {
      // A walking unit need not have an entry. One that exists moves to the part and is erased
      // here, so the old squad keeps no flags for units it no longer leads.
      const auto entry = from.m_unitUnitMovementFlags.find(unitID);
      if (entry == from.m_unitUnitMovementFlags.end()) continue;
      flags.insert(*entry);
      from.m_unitUnitMovementFlags.erase(entry);
    }
    // The part's loading companies wait for its occupier to confirm their units; the confirmed
    // companies are read only for them.
    if (!walking.empty() || !arrived.empty() || !part.m_listCompanyIDsBeginLoad.empty() ||
        !part.m_listCompanyIDsEndLoad.empty()) {
      auto occupier = std::make_unique<squad::OccupierFortification>(from.m_bOccupyImmediately);
      occupier->BindBattle(state);
      // The lists are filled in directly, not through addUnits as for a new squad, so arrivals,
      // confirmations and flags carry over as they stand.
      occupier->m_units = std::move(walking);
      occupier->m_listUnitIDsOnPositions = std::move(arrived);
      occupier->m_listCompanyIDsInFort = std::move(inFort);
      occupier->m_listCompanyIDsFullyInFort = std::move(fullyInFort);
      occupier->m_listFreeUnits = std::move(freed);
      occupier->m_unitUnitMovementFlags = std::move(flags);
      occupier->m_bAttackMoment = from.m_bAttackMoment;
      part.m_pOccupierFortSquad = part.hold(std::move(occupier));
    }
  }
  if (m_pSurroundArrSquad != nullptr) {
    squad::SurroundArranger& from = *m_pSurroundArrSquad;
    std::list<int32_t> walking = TakeIf(from.m_units, goes);
    std::list<int32_t> arrived = TakeIf(from.m_listUnitIDsOnPositions, goes);
    // Slots of the departing units are removed from the old squad. They are not carried over,
    // because the new squad gets a formation of its own with slots counted from 0.
    for (const int32_t unitID : walking) from.m_unitShapeIndex.erase(unitID);
    if (!walking.empty() || !arrived.empty()) {
      auto surround = std::make_unique<squad::SurroundArranger>(from.m_nCurrentFortNumber);
      surround->BindBattle(state);
      surround->m_nCurrentCombatantID = from.m_nCurrentCombatantID;
      surround->m_bOccupyImmediately = from.m_bOccupyImmediately;
      // Units that have already arrived need no formation, so a squad made up of them alone gets
      // no shape.
      if (!walking.empty()) {
        const LFortificationManager* manager = ManagerOf(state);
        // The anchor is the old formation's point, or the fortification's centre when the squad
        // has no shape; the origin remains if there is no manager either.
        common::PointT<float> anchor{0.0f, 0.0f};
        if (const Shape* shape = from.getShape())
          anchor = {shape->getX(), shape->getY()};
        else if (manager != nullptr)
          anchor = {manager->getFortification(m_nFortNumber).m_Centre.x,
                    manager->getFortification(m_nFortNumber).m_Centre.y};
        // Must come before walking is moved into the squad below: the destinations are read from
        // that list, which is empty afterwards.
        surround->setShape(HeldDestinations(*state, walking, anchor));
      }
      surround->m_units = std::move(walking);
      surround->m_listUnitIDsOnPositions = std::move(arrived);
      part.m_pSurroundArrSquad = part.hold(std::move(surround));
    }
  }
  if (m_pAttackerInFortificationSquad != nullptr) {
    squad::AttackerInFortification& from = *m_pAttackerInFortificationSquad;
    // The occupants are the fortification's own weapons: they stay listed under whoever mans them.
    std::list<int32_t> fighting;
    // Copied rather than taken with TakeIf, because units in m_BlockedUnitIDs have to stay behind
    // and the squad itself must let the others go.
    for (const int32_t unitID : from.m_units)
      if (goes(unitID) && from.m_BlockedUnitIDs.count(unitID) == 0) fighting.push_back(unitID);
    // Called before the new attacker exists, so that no unit is led by both squads at once.
    from.releaseUnits(fighting);
    if (!fighting.empty()) {
      auto attacker = part.makeAttacker<squad::AttackerInFortification>(from.m_bIgnoreEnemies);
      for (const int32_t unitID : fighting) attacker->AddUnit(unitID);
      part.m_pAttackerInFortificationSquad = part.hold(std::move(attacker));
    }
  }
  if (m_pAttackerNearFortificationSquad != nullptr) {
    squad::AttackerNearFortification& from = *m_pAttackerNearFortificationSquad;
    // This squad's units are kept in the plain m_units list, so taking them out of it is enough,
    // with no release call as for the attacker inside.
    std::list<int32_t> fighting = TakeIf(from.m_units, goes);
    if (!fighting.empty()) {
      auto attacker = part.makeAttacker<squad::AttackerNearFortification>(from.m_bIgnoreEnemies);
      attacker->m_units = std::move(fighting);
      part.m_pAttackerNearFortificationSquad = part.hold(std::move(attacker));
    }
  }
  if (m_pRotatorToTargetSquad != nullptr) {
    // A unit can be listed with the rotator and with an attacker at once, since handOver gives it
    // to both. It therefore has to be moved here as well.
    std::list<int32_t> turning = TakeIf(m_pRotatorToTargetSquad->m_units, goes);
    if (!turning.empty()) {
      auto rotator = std::make_unique<squad::RotatorToTarget>();
      rotator->BindBattle(state);
      rotator->m_units = std::move(turning);
      part.m_pRotatorToTargetSquad = part.hold(std::move(rotator));
      // A rotator never finishes: one the split left without units would keep this occupation
      // from ever ending.
      if (m_pRotatorToTargetSquad->m_units.empty()) removeSquad(m_pRotatorToTargetSquad);
    }
  }
}

void OccupyFortification::forgetSquadsNotHeld() {
  // Called wherever squads may have left m_squads without passing through removeSquad below, as
  // after TaskForce::Split. A new squad reference of this class needs a line here and a branch in
  // removeSquad.
  DropIfNotHeld(m_squads, m_pOccupierFortSquad);
  DropIfNotHeld(m_squads, m_pSurroundArrSquad);
  DropIfNotHeld(m_squads, m_pAttackerInFortificationSquad);
  DropIfNotHeld(m_squads, m_pAttackerNearFortificationSquad);
  DropIfNotHeld(m_squads, m_pRotatorToTargetSquad);
}

void OccupyFortification::removeSquad(squad::SquadBase* squad) {
  if (squad != nullptr) {
    // The matching reference is cleared before the base class removes the squad, so it never
    // points to one that is gone.
    if (squad == m_pOccupierFortSquad) {
      m_pOccupierFortSquad = nullptr;
      // Nobody is left to confirm the waiting companies, so both lists are emptied; the companies'
      // state bits are not touched here.
      m_listCompanyIDsBeginLoad.clear();
      m_listCompanyIDsEndLoad.clear();
    } else if (squad == m_pSurroundArrSquad) {
      // The removal of the surround squad is what marks the movement into the surrounding
      // formation as finished.
      m_bFinishArrMovement = true;
      m_pSurroundArrSquad = nullptr;
    } else if (squad == m_pAttackerInFortificationSquad) {
      m_pAttackerInFortificationSquad = nullptr;
    } else if (squad == m_pAttackerNearFortificationSquad) {
      m_pAttackerNearFortificationSquad = nullptr;
    } else if (squad == m_pRotatorToTargetSquad) {
      m_pRotatorToTargetSquad = nullptr;
    }
  }
  // Reached for every argument, so a squad that matches none of the references, or a null, is
  // still passed to the base class.
  TaskForce::removeSquad(squad);
}

kv::kvString& OccupyFortification::GetDebugNameWithFort(kv::kvString& out) const {
  kv::kvString base;
  GetDebugName(base);
  // Appends the number to the base name, so the text ends in "fortification number: -1" while no
  // fortification is known. The returned reference is out itself, for use within an expression.
  out = kv::kvString::Format(u"%s, fortification number: %d", base.c_str(), m_nFortNumber);
  return out;
}

}  // namespace logic::taskforce
