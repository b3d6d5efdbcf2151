// The combat state's operations on its tables: adding and removing units, companies, groups and
// combatants, enemies, and moving companies to another owner.
#include <memory>
#include <set>

#include "dsp/Commands/ChangeCombatant.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Orders/Group.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// Each message id is registered on its first use and kept.
void Raise(const char16_t* name, int32_t& id) {
  if (id == 0) id = RegisterLogicMessageName(name);
  PostLogicMessage(id);
}

int32_t g_addUnit = 0;
int32_t g_removeUnit = 0;
int32_t g_addCompany = 0;
int32_t g_removeCompany = 0;
int32_t g_addGroup = 0;
int32_t g_removeGroup = 0;

}  // namespace

// Takes ownership of the unit: the table holds the raw pointer until RemoveUnit deletes it. Ids
// come from a counter that only moves forward here, so a removed unit's id is not handed out again
// by this method. A negative companyID means no company; an unknown one is logged, and the unit is
// still stored.
int32_t CombatState::AddUnit(std::unique_ptr<Unit> unit, int32_t companyID) {
  const int32_t id = m_nextUnitID++;
  Unit* stored = unit.release();
  m_units.InsertAt(id, stored);
  stored->m_unitID = id;
  if (companyID >= 0) {
    if (Company* company = GetCompany(companyID))
      company->AddUnit(id);
    else
      kv::kvLog::ErrorA("%s - no company %d for unit %d", "CombatState::AddUnit", companyID, id);
  }
  Raise(u"CS::AddUnit", g_addUnit);
  return id;
}

void CombatState::RemoveUnit(int32_t unitID) {
  Unit* unit = GetUnit(unitID);
  if (unit == nullptr) return;
  // Looked up now because the unit that names its company is deleted before the company is checked
  // for being empty.
  Company* company = unit->m_companyID >= 0 ? GetCompany(unit->m_companyID) : nullptr;
  if (company != nullptr) company->RemoveUnit(unitID);
  m_grid->removeUnit(unitID);  // it looks the unit up, so before the id is released
  m_units.Release(unitID);
  delete unit;
  modifier::ForgetUnitModifierRecords(*this, unitID);
  // Losing its last unit removes the company, and RemoveCompany may in turn remove an emptied
  // group. Callers must not keep pointers to either across this call.
  if (company != nullptr && company->m_units.empty()) RemoveCompany(company->m_companyID);
  Raise(u"CS::Unit::Remove", g_removeUnit);
}

// A requestedID of -1 takes the next free id. Any other must be free and lie from 0 up to, but not
// including, kRequestedIDBound; if it is taken or too large, the company is stored under an
// automatic id instead. Callers must therefore use the returned id, not the requested one.
int32_t CombatState::AddCompany(std::unique_ptr<Company> company, int32_t combatantID, int32_t requestedID) {
  int32_t id = requestedID;
  if (requestedID == -1) {
    id = m_nextCompanyID;
  } else if (requestedID < -1 || requestedID >= kRequestedIDBound || m_companies.IsPresent(requestedID)) {
    kv::kvLog::ErrorA("%s - invalid companyID %d", "CombatState::AddCompany", requestedID);
    // A negative id cannot hold the company: it is refused rather than lost.
    if (requestedID < -1) return -1;
    return AddCompany(std::move(company), combatantID, -1);
  }
  Company* stored = company.release();
  // After the insertion m_nextCompanyID is moved past every occupied id, because requested ids can
  // lie ahead of it: if it is 3 and 3 is requested while 4 is taken, it becomes 5.
  m_companies.InsertAt(id, stored);
  while (m_companies.IsPresent(m_nextCompanyID)) ++m_nextCompanyID;
  stored->m_companyID = id;
  if (Combatant* combatant = GetCombatant(combatantID))
    combatant->AddCompany(id);
  else if (combatantID != -1)
    kv::kvLog::ErrorA("%s - no combatant %d for company %d", "CombatState::AddCompany", combatantID, id);
  Raise(u"CS::Company::Add", g_addCompany);
  return id;
}

// Cuts the company's ties to partner, tactics, owner and group while it is still stored, and only
// then releases the id and deletes it. It does not delete the company's units itself.
void CombatState::RemoveCompany(int32_t companyID) {
  Company* company = GetCompany(companyID);
  if (company == nullptr) {
    kv::kvLog::ErrorA("%s - invalid companyID %d", "CombatState::RemoveCompany", companyID);
    return;
  }
  // The transport partner lets go of the removed company and stops loading it.
  if (Company* partner = GetCompany(company->m_nLastTransportCompany)) {
    // The partner is changed only if it still points back at this company; it may have been linked
    // to another one since.
    if (partner->m_nLastTransportCompany == companyID) {
      partner->SetTransportCompany(-1, true);
      if (partner->TestStateBits())
        partner->ChangeState(0, Company::kStateLoading | Company::kStateUnloading | Company::kStateLinked);
    }
  }
  m_tactics->onCompanyRemoved(companyID);  // it reads the company, so while it is stored
  if (Combatant* owner = GetCombatant(company->m_combatantID)) owner->RemoveCompany(companyID);
  if (Group* group = GetGroup(company->m_groupID)) {
    group->removeCompany(companyID);
    // RemoveGroup deletes the group, so the pointer is dead after this line.
    if (group->m_companies.empty()) RemoveGroup(group->m_groupID);
  }
  m_companies.Release(companyID);
  delete company;
  Raise(u"CS::Company::Remove", g_removeCompany);
}

int32_t CombatState::AddCombatant(std::unique_ptr<Combatant> combatant) {
  Combatant* stored = combatant.release();
  const int32_t id = m_combatants.Insert(stored);
  stored->m_combatantID = id;
  return id;
}

// Follows the id rules of AddCompany, except that for -1 the table itself picks the id.
int32_t CombatState::AddGroup(std::unique_ptr<Group> group, int32_t requestedID) {
  int32_t id = -1;
  if (requestedID == -1) {
    Group* stored = group.release();
    id = m_groups.Insert(stored);
    stored->m_groupID = id;
  } else if (requestedID < -1 || requestedID >= kRequestedIDBound || m_groups.IsPresent(requestedID)) {
    kv::kvLog::ErrorA("%s - invalid group ID", "CombatState::AddGroup");
    if (requestedID < -1) return -1;
    return AddGroup(std::move(group), -1);
  } else {
    Group* stored = group.release();
    id = m_groups.InsertAt(requestedID, stored);
    stored->m_groupID = id;
  }
  Raise(u"CS::Group::Add", g_addGroup);
  return id;
}

void CombatState::RemoveGroup(int32_t groupID) {
  if (groupID < 0 || groupID >= m_groups.Capacity()) {
    kv::kvLog::ErrorA("%s - invalid group ID %d", "CombatState::RemoveGroup", groupID);
    return;
  }
  // Tactics is told while the group can still be looked up by its id.
  m_tactics->removeGroup(groupID);
  delete GetGroup(groupID);
  m_groups.Release(groupID);
  Raise(u"CS::Group::Remove", g_removeGroup);
}

void CombatState::AddEnemy(int32_t combatantID, int32_t enemyID) {
  if (Combatant* combatant = GetCombatant(combatantID)) combatant->AddEnemy(enemyID);
}

void CombatState::ChangeCompanyCombatant(Company* company, Combatant* from, Combatant* to, Group* group) {
  std::set<int32_t> moved;
  ChangeCompanyCombatant(company, from, to, group, moved);
}

// Moves the company together with those tied to it: first the transport carrying it, then the
// firepoint company of the fortification it occupies. Either combatant may be null, which skips
// that side.
void CombatState::ChangeCompanyCombatant(Company* company, Combatant* from, Combatant* to, Group* group,
                                         std::set<int32_t>& moved) {
  // The set holds the companies already handled in this move. It ends the recursion when companies
  // refer back to each other and keeps each from being moved twice.
  if (company == nullptr || !moved.insert(company->m_companyID).second) return;
  if ((company->m_companyState & Company::kStateTransported) != 0 && company->m_transportCompany != -1) {
    if (Company* transport = GetCompany(company->m_transportCompany))
      ChangeCompanyCombatant(transport, from, to, group, moved);
  }
  if (const LFortificationHouse* house = m_poFortificationManager->getCompanyFortification(company->m_companyID)) {
    // The firepoint company changes its owner but is given no group, whereas the transport above
    // joins the same group as the company.
    if (Company* fortCompany = GetCompany(house->m_nFirepointCompanyID))
      ChangeCompanyCombatant(fortCompany, from, to, nullptr, moved);
  }
  if (group != nullptr) group->addCompany(company->m_companyID);
  if (from != nullptr) from->RemoveCompany(company->m_companyID);
  if (to != nullptr) to->AddCompany(company->m_companyID);
  auto* command = new dsp::cmd::ChangeCombatant();
  command->m_unitsID = company->m_units;
  // Without a new owner the command carries -1.
  command->m_newCombatant = to ? to->m_combatantID : -1;
  dsp::CmdQueue::getInstance()->PushLocked(command);
}

}  // namespace logic
