/*
 * Carries a paratroop drop through successive orders. The second stage's initialize creates the
 * company and its soldiers, swaps them to the parachute prototype and places them at their drop
 * points. It then queues two orders on a new group: Parashute, which holds the prototypes the
 * soldiers had before the swap, and behind it ParashuteLanded, which regroups the company for the
 * combatant that ordered the drop and sends the soldiers to their ground formation. The Serialize
 * methods store what each order needs to resume from a saved battle.
 */
#include "logic/Orders/ParatroopOrders.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic::order {

namespace {

// The paratroop company's state while it falls: this bit alone.
constexpr uint32_t kFallingState = 4;
// The aircraft company's state bit until its drop begins.
constexpr uint32_t kDeliveringState = 0x800;
// Unit flag: takes no damage (a soldier under its parachute).
constexpr uint32_t kTakesNoDamage = 4;

// A one-company layout: the company's "default" formation of count units of the prototype,
// moved and turned onto at.
Layout FormationAt(int32_t companyID, const CompanyPrototype& prototype, int32_t count, const Position& at) {
  Layout layout;
  // A negative count is raised to 0 before the cast, as -1 would otherwise become 4294967295
  // units.
  layout.setShape(companyID, rule::LayoutManager::CreateShapeForMode(
                                 prototype.prototypeID, static_cast<uint32_t>(std::max(0, count)),
                                 prototype.GetPrimaryUnitPrototype()->radius, rule::LayoutManager::kModeDefault));
  layout.transform(at, true);
  return layout;
}

// The soldier stands at its final traffic destination at once, under the parachute.
void DropAtFinalDestination(CombatState& state, Unit& unit) {
  TrafficController::UnitData& record = state.m_trafficCtrlr->getUnitData(unit.m_unitID);
  record.fdfFlags |= TrafficController::kExactFinalDest;
  // Valid only after updateFinalDestinations has run for this unit, so the caller sets all
  // destinations and updates them first.
  const Position at = record.finalDest;
  const int32_t now = state.GetTime();
  unit.setMoveStart(at, now);
  unit.m_position = at;
  unit.resetTrajectory();
  unit.setFlags(kTakesNoDamage);
  unit.setMoveStart(at, now);
  // The grid and the traffic controller are told last, when the unit already stands at its new
  // position.
  state.m_grid->refreshUnit(unit.m_unitID);
  state.m_trafficCtrlr->registerUnit(unit.m_unitID);
}

}  // namespace

// ParashuteDeliveryFirstStage -----------------------------------------------------------------

void ParashuteDeliveryFirstStage::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this)
      .Member("m_prototypeID", m_prototypeID)
      .Member("m_originalPoint", m_originalPoint)
      .Member("m_direction", m_direction)
      .Member("m_attackType", m_attackType)
      .Member("m_timeToDeliver", m_timeToDeliver)
      .Member("m_bPassedNeedPoint", m_bPassedNeedPoint)
      .Member("m_isRandomTrajectory", m_isRandomTrajectory);
}

// ParashuteDeliverySecondStage ----------------------------------------------------------------

void ParashuteDeliverySecondStage::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this)
      .Member("m_combatantID", m_combatantID)
      .Member("m_companyID", m_companyID)
      .Member("m_planeCompanyID", m_planeCompanyID)
      .Member("m_position", m_position)
      .Member("m_CompanyProtoName", m_CompanyProtoName);
}

// Returns 1 when the drop was made and 0 when nothing was dropped; m_initialized is set only on
// success. Two combatants are involved: the owner found below holds the company while it falls,
// and m_combatantID is the one that ordered it.
int32_t ParashuteDeliverySecondStage::initialize(int32_t /*groupID*/) {
  CombatState* state = GetCombatState();
  if (state == nullptr || m_combatantID < 0) return 0;
  // Everything the drop needs is looked up before anything changes: a drop that cannot be made
  // leaves the battle as it was.
  const CompanyPrototype* paratroops = GetCompanyPrototype(m_CompanyProtoName);
  const CompanyPrototype* parachutes = GetCompanyPrototype(kParachutePrototype);
  if (paratroops == nullptr || parachutes == nullptr) {
    kv::kvLog::ErrorA("ParashuteDeliverySecondStage: no company prototype \"%s\" or no parachutes; nothing dropped",
                      m_CompanyProtoName.ToNarrow().c_str());
    return 0;
  }
  const int32_t owner = state->FirstCombatantWithFlag1();
  if (owner < 0) return 0;

  // Stays null when the aircraft company is gone or has no units; the drop then takes its heading
  // from m_position.
  const Unit* aircraft = nullptr;
  if (Company* plane = state->GetCompany(m_planeCompanyID)) {
    if (!plane->m_units.empty()) aircraft = state->GetUnit(plane->m_units.front());
    plane->ChangeState(0, kDeliveringState);
  }

  // Any negative stored ID is passed as -1, and m_companyID then takes the ID the state returns,
  // which the rest of the drop uses.
  m_companyID = state->AddCompany(std::make_unique<Company>(), owner, m_companyID < 0 ? -1 : m_companyID);
  Company* company = state->GetCompany(m_companyID);
  const int32_t count = paratroops->units_count;
  company->SetPrototype(paratroops);
  company->SetRegularUnitCount(count);
  // The first argument holds the bits to set and the second those to clear, so every bit but the
  // falling one goes.
  company->ChangeState(kFallingState, ~kFallingState);
  if (state->m_scenarioTracker) state->m_scenarioTracker->paratroopsDropped(m_combatantID, m_companyID);

  const UnitPrototype* soldier = paratroops->GetPrimaryUnitPrototype();
  // The units start with the soldier prototype, not the parachute, so that the modifier and
  // upgrades below are applied to real paratroops.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t unitID = state->AddUnit(std::make_unique<Unit>(), m_companyID);
    state->GetUnit(unitID)->assignPrototype(soldier, false);
  }

  // The load modifier and the upgrades are those of the combatant that ordered the drop.
  company->m_combatantID = m_combatantID;
  const int32_t loadModifier = modifier::GetModifierIndexByName(paratroops->load_modifier);
  if (loadModifier != -1) modifier::ApplyModifierByIndex(loadModifier, *state, m_companyID, modifier::MT_COMPANY, 0);
  state->ApplyUpgradesToCompany(*company, true, 0);
  // The owner is restored once the modifiers are in. With owner 5 and orderer 2, the company
  // belongs to 5, then to 2 during the two calls above, then to 5 again.
  company->m_combatantID = owner;
  state->m_GameStatistics->onCompanyDeployed(m_companyID, m_combatantID);

  const UnitPrototype* parachute = parachutes->GetPrimaryUnitPrototype();
  const common::PointT<float> anchor = state->FindPassablePoint(company->getMapLayerIndex(), m_position.x, m_position.y,
                                                                company->getUnitPrototype()->radius);
  // The soldiers come down around a passable point near the requested one, facing the way the
  // aircraft's first unit faces.
  const Position dropAt{anchor.x, anchor.y, aircraft != nullptr ? aircraft->m_position.heading : m_position.heading};
  const Layout drop = FormationAt(m_companyID, *parachutes, count, dropAt);
  const Shape& dropShape = *drop.getShape(m_companyID);

  // Filled after the upgrades, so it keeps the prototype each soldier has at that moment; the
  // falling order takes this map over.
  std::map<int32_t, const UnitPrototype*> before;
  // Advances only for units that exist, so the formation fills without gaps: of units 11, 12 and
  // 13 with 12 missing, 11 gets slot 0 and 13 gets slot 1.
  int32_t slot = 0;
  for (int32_t unitID : company->m_units) {
    Unit* unit = state->GetUnit(unitID);
    if (unit == nullptr) continue;
    before[unitID] = unit->getPrototype();
    unit->assignPrototype(parachute, false);
    // A place far off that holds only until DropAtFinalDestination sets the real position.
    unit->m_position = {-10000.0f, -10000.0f, 0.0f};
    state->m_trafficCtrlr->setUnitDestination(unitID, dropShape.getUnitPosition(slot++),
                                              TrafficController::kRecomputeFinalDest, anchor);
  }
  // Has to stand between the two loops: the first sets the destinations, and the second reads the
  // final ones computed here.
  state->m_trafficCtrlr->updateFinalDestinations(false);
  for (int32_t unitID : company->m_units)
    if (Unit* unit = state->GetUnit(unitID)) DropAtFinalDestination(*state, *unit);

  Group* group = state->GetGroup(state->AddGroup(std::make_unique<Group>(), -1));
  // The company joins before the orders are built, because the landed order copies the group's
  // company list.
  group->addCompany(m_companyID);

  auto falling = std::make_unique<Parashute>();
  falling->setLayout(drop, true);
  falling->m_prolonged = false;
  falling->setProtoName(m_CompanyProtoName);
  falling->m_combatantID = m_combatantID;
  falling->m_unitPrototypes = std::move(before);
  falling->m_companyPrototype = paratroops;
  falling->m_planeCompanyID = m_planeCompanyID;
  // Pushed first so that falling is the current order and landing waits behind it.
  group->pushOrder(std::move(falling));

  auto landed = std::make_unique<ParashuteLanded>();
  // Same point and heading as the drop, but laid out for the paratroop prototype, so on landing
  // the soldiers move from parachute places to their own formation.
  landed->setLayout(FormationAt(m_companyID, *paratroops, count, dropAt), true);
  landed->m_prolonged = true;
  landed->m_companies = group->m_companies;
  landed->m_combatantID = m_combatantID;
  group->pushOrder(std::move(landed));

  m_initialized = true;
  return 1;
}

// Parashute -----------------------------------------------------------------------------------

void Parashute::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this)
      .Member("m_ProtoName", m_ProtoName)
      .Member("m_combatantID", m_combatantID)
      .Member("m_planeCompanyID", m_planeCompanyID);
  // On saving this is the number of entries; on loading the archive overwrites it.
  auto size = static_cast<int32_t>(m_unitPrototypes.size());
  ar.Member("size", size);
  if (ar.IsLoading()) {
    if (ar.Failed()) return;
    // Checked before the loop, so a damaged count neither creates entries nor clears the map
    // already held.
    if (size < 0 || size > BattleRules::m_nMaxCompanyUnits) {
      ar.MarkFailed("logic::order::Parashute::Serialize", "more soldiers than a company holds");
      return;
    }
    m_unitPrototypes.clear();
    for (int32_t i = 0; i < size && !ar.Failed(); ++i) {
      int32_t key = -1;
      ar.Member("key", key);
      // A failed read must stop here, or the map access below would add an entry under key -1.
      if (ar.Failed()) return;
      // Read into the map's own node, which never moves: a prototype not in the archive yet is
      // filled, or cleared, there when the pass ends.
      ar.Member("Cross(proto)", kv::Cross(m_unitPrototypes[key]));
    }
  } else {
    // Writes key then prototype for each entry, the same sequence the loading branch reads.
    for (auto it = m_unitPrototypes.begin(); it != m_unitPrototypes.end(); ++it) {
      int32_t key = it->first;
      const UnitPrototype* proto = it->second;
      ar.Member("key", key).Member("Cross(it->second)", kv::Cross(proto));
    }
  }
  ar.Member("Cross(m_companyPrototype)", kv::Cross(m_companyPrototype));
}

// ParashuteLanded -----------------------------------------------------------------------------

void ParashuteLanded::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_combatantID", m_combatantID).Member("m_companies", m_companies);
}

// Regroups the landed companies under m_combatantID, then gives each living soldier a place in the
// layout prepared at the drop. Returns 0 only without a combat state.
int32_t ParashuteLanded::initialize(int32_t /*groupID*/) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return 0;
  state->AddGroupOfCompanies(std::vector<int32_t>(m_companies.begin(), m_companies.end()), m_combatantID);
  for (int32_t companyID : m_companies) {
    // Reported before the lookup, so a company that no longer exists is counted as landed too.
    if (state->m_scenarioTracker) state->m_scenarioTracker->paratroopsLanded(m_combatantID, companyID);
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    const Shape& shape = getCompanyShape(companyID);
    const Position centre = company->GetCenterAndDirection();
    // Restarts for each company, since each has its own shape, and skips missing units as the drop
    // does.
    int32_t slot = 0;
    for (int32_t unitID : company->m_units) {
      if (state->GetUnit(unitID) == nullptr) continue;
      state->m_trafficCtrlr->setUnitDestination(unitID, shape.getUnitPosition(slot++),
                                                TrafficController::kRecomputeFinalDest,
                                                common::PointT<float>{centre.x, centre.y});
    }
  }
  // Run once, after the destinations of all companies are set.
  state->m_trafficCtrlr->updateFinalDestinations(false);
  m_initialized = true;
  return 1;
}

}  // namespace logic::order
