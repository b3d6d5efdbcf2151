// The company, price, mixed-company and group modifiers.
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/ModifierCopies.h"
#include "logic/Units/PrototypeModifiers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Log/kvLog.h"

namespace logic::modifier {

namespace {

// The company prototype a copy descends from (its data name); the dummy when there is none.
const CompanyPrototype& DataPrototype(const CompanyPrototype& copy) { return *GetCompanyPrototype(copy.m_baseName, true); }

// Raises one interface rating of the copy by value; a rise of more than 1 over the data
// prototype's rating is logged under the modifier's name.
void RaiseRating(const kv::kvString& modifier, CompanyPrototype& copy, float CompanyInterfaceInformation::*rating,
                 const char16_t* ratingName, float value) {
  // The sum is stored whatever its size; the check below only writes a record and clamps nothing.
  // The comparison is with the data prototype and not with the prototype this copy was made from,
  // so the rises of stacked modifiers add up. From a data rating of 0.5, a first rise of 0.75
  // gives 1.25 and no record; a second gives 2.0, which is 1.5 above the data, and is logged.
  copy.m_info.*rating += value;
  const CompanyPrototype& data = DataPrototype(copy);
  if (copy.m_info.*rating - data.m_info.*rating > 1.0f)
    kv::kvLog::Error(u"Modifier: [%s] range overflow. (([%s].Info.%s - [%s].Info.%s) > 1.0f)", modifier.c_str(),
                     copy.name.c_str(), ratingName, data.name.c_str(), ratingName);
}

// Fixes the second argument, so that the lookup fits the one-name callback that RemakeCopies
// takes.
const CompanyPrototype* CompanyByName(const kv::kvString& name) { return GetCompanyPrototype(name, true); }

// A group that names itself, directly or through other groups, would recurse without end: the
// inner call is skipped with an error record.
class GroupEntry {
 public:
  // m_entered is taken from the flag before the body raises it, so only the outermost entry of a
  // group counts as entered.
  explicit GroupEntry(bool& busy, const kv::kvString& name) : m_busy(busy), m_entered(!busy) {
    if (m_entered) m_busy = true;
    else kv::kvLog::Error(u"GroupModifier [%s] contains itself; the inner call is skipped.", name.c_str());
  }
  // Only the entry that raised the flag lowers it. If a refused inner entry lowered it too, the
  // outer loop would go on unguarded and its next self-reference would recurse.
  ~GroupEntry() {
    if (m_entered) m_busy = false;
  }
  // A copy would lower the flag when it is destroyed, while the first entry is still running.
  GroupEntry(const GroupEntry&) = delete;
  GroupEntry& operator=(const GroupEntry&) = delete;
  bool Entered() const { return m_entered; }

 private:
  bool& m_busy;
  bool m_entered;
};

}  // namespace

// ----- CompanyPrototypeModifier -------------------------------------------------------------------

bool CompanyPrototypeModifier::Load(kv::kvDMNode* node, const kv::kvString& name) {
  // Only the four rating classes use the value.
  const bool rating = typeid(*this) != typeid(CompanyPrototypeModifier) && typeid(*this) != typeid(RemovePassengerModifier);
  // typeid(*this) gives the dynamic class, so this one Load serves the derived modifiers. A new
  // derived class counts as a rating class unless it is excluded above.
  m_value = ReadFactor(node, name, rating);
  m_name = name;
  return true;
}

// For a company, the company is switched to the copy and its units are told by command. For a
// prototype id, only the copy is made, and its id is left as the last modified one for the caller
// to pick up. Other targets are ignored.
void CompanyPrototypeModifier::Apply(CombatState& state, int32_t targetId, int32_t target, int32_t) {
  Company* company = nullptr;
  const CompanyPrototype* source = nullptr;
  if (target == MT_COMPANY) {
    company = state.GetCompany(targetId);
    if (company == nullptr) return;
    source = company->GetPrototype();
  } else if (target == MT_COMPANY_PROTOTYPE) {
    source = GetCompanyPrototypeByID(static_cast<uint32_t>(targetId));
  } else {
    return;
  }
  CloneStatus status;
  const CompanyPrototype* copy =
      FindOrMakeCopy(source, m_name, status, [this](CompanyPrototype& fresh) { ModifyCompanyPrototype(fresh); });
  // Has to come before the lines below, which read both source and copy.
  if (status == CloneStatus::kNoSource) return;
  // The name of the source is kept, not that of the copy: on loading, Serialize passes these names
  // to RemakeCopies, which makes the copies again from them.
  AppendOnce(m_prototypeNames, source->name);
  SetLastModifiedCompanyPrototypeId(copy->prototypeID);
  if (company == nullptr) return;
  company->SetPrototype(copy);
  // The units are not changed here. Each gets a queued command that carries ids rather than
  // pointers.
  for (int32_t unitID : company->m_units) {
    auto* command = new dsp::cmd::AssignCompanyPrototype();
    command->m_unitID = unitID;
    command->m_PrototypeID = copy->prototypeID;
    dsp::CmdQueue::getInstance()->PushLocked(command);
  }
}

bool CompanyPrototypeModifier::Serialize(kv::Archive& ar, bool firstPass) {
  // The names must be read before RemakeCopies uses them below. Saving ends after this step, while
  // loading runs RemakeCopies in each pass and returns its result.
  if (firstPass && !ar.Failed()) kv::Detail::SerializeItem(ar, m_prototypeNames);
  if (ar.IsSaving()) return true;
  return RemakeCopies<CompanyPrototype>(m_prototypeNames, m_name, CompanyByName,
                                        [this](CompanyPrototype& fresh) { ModifyCompanyPrototype(fresh); });
}

void UICompanyArmorModifier::ModifyCompanyPrototype(CompanyPrototype& copy) {
  RaiseRating(m_name, copy, &CompanyInterfaceInformation::armor, u"armor", m_value);
}

void UICompanyFirepowerModifier::ModifyCompanyPrototype(CompanyPrototype& copy) {
  RaiseRating(m_name, copy, &CompanyInterfaceInformation::firepower, u"firepower", m_value);
}

void UICompanyMobilityModifier::ModifyCompanyPrototype(CompanyPrototype& copy) {
  RaiseRating(m_name, copy, &CompanyInterfaceInformation::mobility, u"mobility", m_value);
}

void UICompanyRangeModifier::ModifyCompanyPrototype(CompanyPrototype& copy) {
  RaiseRating(m_name, copy, &CompanyInterfaceInformation::range, u"range", m_value);
}

void RemovePassengerModifier::ModifyCompanyPrototype(CompanyPrototype& copy) {
  // The unit copy is entered in the store like every other copy, so that it is owned, found again
  // and archived with the units that get it.
  CloneStatus status;
  // Clears one class bit and leaves the others: 0x103 becomes 0x003. During Apply this runs inside
  // the FindOrMakeCopy call that makes the company copy, so the two calls are nested.
  const UnitPrototype* unit = FindOrMakeCopy(copy.GetPrimaryUnitPrototype(), m_name, status,
                                             [](UnitPrototype& fresh) { fresh.unit_class &= ~0x100; });
  // The pointer and the name are replaced together, so that they keep naming the same unit
  // prototype.
  copy.m_pPrimaryUnit = unit;
  copy.primary_unit = unit->name;
}

// ----- PriceModifier ------------------------------------------------------------------------------

bool PriceModifier::Load(kv::kvDMNode* node, const kv::kvString& name) {
  m_value = ReadFactor(node, name);
  m_name = name;
  return true;
}

void PriceModifier::Apply(CombatState& state, int32_t targetId, int32_t target, int32_t) {
  if (target != MT_PRICE || !state.m_scenarioTracker) return;
  const CompanyPrototype* prototype = GetCompanyPrototypeByID(static_cast<uint32_t>(targetId));
  // A data prototype and its modified copies share m_baseName, so once one of them has been
  // handled the others are skipped. Keyed by name instead, the factor would be passed on again for
  // each copy.
  if (m_reinfNameSet.count(prototype->m_baseName) != 0) return;
  state.m_scenarioTracker->ScaleReinforcementPrice(prototype->m_baseName, m_value);
  m_reinfNameSet.insert(prototype->m_baseName);
}

bool PriceModifier::Serialize(kv::Archive& ar, bool firstPass) {
  // The set is archived with the factor; without it, a modifier applied again after loading would
  // pass its factor on a second time.
  if (firstPass) ar.Member("m_value", m_value).Member("m_reinfNameSet", m_reinfNameSet).Member("m_name", m_name);
  return true;
}

// ----- MixedCompany -------------------------------------------------------------------------------

bool MixedCompany::Load(kv::kvDMNode* node, const kv::kvString&) {
  kv::kvDMNodeCollection units;
  node->FindNodes(u"items/unit", units);
  for (kv::kvDMNode* unit : units) {
    // Neither attribute is required. A missing count becomes 0, and Apply passes over such an
    // entry without using up a unit.
    const kv::kvString* prototype = unit->GetAttribute(u"prototype");
    const kv::kvString* count = unit->GetAttribute(u"count");
    m_units.emplace_back(GetUnitPrototype(prototype != nullptr ? *prototype : kv::kvString(), true),
                         count != nullptr ? Variant::fromWString(*count).toInt() : 0);
  }
  return true;
}

void MixedCompany::Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) {
  if (target != MT_COMPANY) return;
  const Company* company = state.GetCompany(targetId);
  if (company == nullptr) return;
  // Works on a copy of the ids, so the walk does not depend on m_units staying unchanged while
  // prototypes are assigned.
  const std::vector<int32_t> units(company->m_units.begin(), company->m_units.end());
  size_t next = 0;
  // The entries take units in list order, with next running on across them. With counts 2 and 3
  // and four units, the first two get the first prototype and the other two the second; with six
  // units, the last keeps what it has.
  for (const auto& [prototype, count] : m_units) {
    // The cast makes a negative count a very large one, so that entry takes all the remaining
    // units. An id without a unit still uses up its place.
    for (uint32_t taken = 0; taken < static_cast<uint32_t>(count) && next < units.size(); ++taken, ++next)
      if (Unit* unit = state.GetUnit(units[next])) unit->assignPrototype(prototype, keepHitPoints != 0);
    if (next >= units.size()) return;
  }
}

// ----- GroupModifier ------------------------------------------------------------------------------

bool GroupModifier::Load(kv::kvDMNode* node, const kv::kvString& name) {
  m_name = name;
  kv::kvDMNodeCollection members;
  node->FindNodes(u"items/modifier", members);
  for (kv::kvDMNode* member : members) {
    const kv::kvString* memberName = member->GetAttribute(u"name");
    // Only the name is kept. Members are looked up at each use, so they need not be loaded before
    // the group.
    m_memberNames.push_back(memberName != nullptr ? *memberName : kv::kvString());
  }
  return true;
}

void GroupModifier::Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) {
  // The entry must stay a named local: its destructor frees m_busy on every way out of the
  // function.
  GroupEntry entry(m_busy, m_name);
  if (!entry.Entered()) return;
  // Members are applied in list order, and a name that finds no modifier is skipped.
  for (const kv::kvString& name : m_memberNames)
    if (ModifierBase* member = FindModifierByName(name.c_str())) member->Apply(state, targetId, target, keepHitPoints);
  if (target != MT_FORTIFICATION || !state.m_poFortificationManager) return;
  std::vector<int32_t> indexes;
  // Gives one index per member name, in the same order, with no name left out.
  for (const kv::kvString& name : m_memberNames) indexes.push_back(GetModifierIndexByName(name));
  state.m_poFortificationManager->setGroupModifierPrototypes(m_index, indexes);
}

void GroupModifier::Revert(CombatState& state, int32_t targetId, int32_t target) {
  if (target != MT_UNIT) return;
  GroupEntry entry(m_busy, m_name);
  if (!entry.Entered()) return;
  // Goes backwards through the list, so that what Apply did last is undone first.
  for (auto it = m_memberNames.rbegin(); it != m_memberNames.rend(); ++it)
    if (ModifierBase* member = GetModifierByIndex(GetModifierIndexByName(*it)))
      member->RevertAndForget(state, targetId, MT_UNIT);
}

bool GroupModifier::IsApplied(CombatState& state, int32_t targetId, int32_t target) {
  // Only units are checked; for another target the answer is true without asking the members.
  if (target != MT_UNIT) return true;
  GroupEntry entry(m_busy, m_name);
  // The false travels up through the member check below, so a group that reaches itself is not
  // reported as applied.
  if (!entry.Entered()) return false;
  for (const kv::kvString& name : m_memberNames) {
    ModifierBase* member = GetModifierByIndex(GetModifierIndexByName(name));
    if (member == nullptr || !member->IsApplied(state, targetId, MT_UNIT)) return false;
  }
  // Reached when every member is found and applied, and also for a group with no members.
  return true;
}

}  // namespace logic::modifier
