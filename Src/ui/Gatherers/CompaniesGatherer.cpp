/*
 * Turns the battle's companies and groups into records keyed by id, with derived values such as
 * busy state, flags, health and pips. CompaniesBase refreshes its records on every run, while
 * GroupsBase rebuilds its table only after a message. In both, OnMessage just sets a flag, which
 * the next Gather consumes and passes on through SetChanged. Find returns pointers into the
 * gatherer's own containers, so a caller holds the lock for as long as it uses one.
 */
#include "ui/Gatherers/CompaniesGatherer.h"

#include <algorithm>
#include <mutex>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Movement/MoverBase.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForce.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace gatherer {

namespace {

constexpr int32_t kOrderDefault = 0;
constexpr int32_t kOrderMovement = 3;
constexpr int32_t kOrderFortificationOccupy = 11;
constexpr int32_t kAircraftClass = 4;
constexpr int32_t kReinforcementNotControllable = 5;

// True only when all the given bits are set, unlike the plain "!= 0" tests further down: 0x10000
// alone does not hold 0x10001.
bool Holds(uint32_t state, uint32_t bits) { return (state & bits) == bits; }

// The class is the low four bits of the field, so a value of 0x14 gives 4. A null prototype gives
// 0, which does not count as aircraft.
int32_t UnitClass(const logic::UnitPrototype* prototype) { return prototype != nullptr ? prototype->unit_class & 15 : 0; }

// Each message id registered once per process.
int32_t MessageId(const char16_t* name) { return logic::RegisterLogicMessageName(name); }

// Whether the company's group's current order keeps it occupied.
bool IsBusy(logic::CombatState& state, const logic::Company& company, const logic::order::OrderBase& order) {
  switch (order.getTypeId()) {
    case kOrderDefault:
      return false;
    case kOrderMovement: {
      // When the movement cannot be looked up, the company counts as busy. Otherwise its first
      // squad that is a mover decides, and other squads are passed over; with no mover at all it
      // is busy too.
      if (state.m_tactics == nullptr) return true;
      logic::taskforce::TaskForce* force = state.m_tactics->findMovementTaskForce(company.m_companyID);
      if (force == nullptr) return true;
      std::vector<logic::squad::SquadBase*> squads;
      force->getSquadsOfCompany(company.m_companyID, squads);
      for (logic::squad::SquadBase* squad : squads)
        if (dynamic_cast<logic::squad::MoverBase*>(squad) != nullptr) return !squad->IsFinished();
      return true;
    }
    case kOrderFortificationOccupy:
      // Free only once both bits of 0x10001 are set and 0x80 is clear: 0x10001 is free, while
      // 0x10081 and 0x1 are still busy.
      return !(Holds(company.m_companyState, 0x10001) && (company.m_companyState & 0x80) == 0);
    default:
      return true;
  }
}

// The pips of the company's units, in chunks of n units.
void CountPips(const logic::CombatState& state, const logic::Company& company, int32_t maxHP, CompanyInfo& info) {
  info.greenPips = info.yellowPips = info.redPips = 0;
  const int32_t regular = std::max(company.m_regularUnitCount, 1);
  // Chunk is the regular count divided by 7 and rounded up, at least 1, so that large companies
  // share pips. Up to 7 units get one pip each; 10 units give 10 / 7 = 1 with a remainder, so
  // chunks of 2.
  const int32_t chunk = regular / 7 < 1 ? 1 : regular / 7 + (regular % 7 != 0 ? 1 : 0);
  const float max = static_cast<float>(std::max(maxHP, 1));
  auto classify = [&](float ratio) {
    if (ratio > 0.0f && ratio < 0.33f)
      ++info.redPips;
    else if (ratio < 0.66f)
      ++info.yellowPips;
    else
      ++info.greenPips;
  };
  int32_t inChunk = 0;
  float sum = 0.0f;
  for (int32_t id : company.m_units) {
    const logic::Unit* unit = state.GetUnit(id);
    // A unit that is no longer found adds no health but still takes its place in the chunk, which
    // lowers that chunk's ratio.
    sum += unit != nullptr ? static_cast<float>(unit->m_HP) : 0.0f;
    if (++inChunk == chunk) {
      classify(sum / (static_cast<float>(chunk) * max));
      inChunk = 0;
      sum = 0.0f;
    }
  }
  if (inChunk > 0 && sum > 0.0f) classify(sum / (static_cast<float>(inChunk + 1) * max));
  const int32_t pipCount = chunk == 1 ? regular : (regular + 1) / chunk;
  info.emptyPips = pipCount - info.redPips - info.yellowPips - info.greenPips;
}

}  // namespace

CompaniesBase::CompaniesBase() {
  // The ids are a function static, registered when the first instance is made; every instance then
  // subscribes to them itself.
  static const int32_t ids[] = {
      MessageId(u"CS::Group::Add"),          MessageId(u"CS::Group::Remove"),     MessageId(u"CS::Company::Add"),
      MessageId(u"CS::Company::Remove"),     MessageId(u"CS::Company::ChangeState"), MessageId(u"CS::Unit::Add"),
      MessageId(u"CS::Unit::Remove"),        MessageId(u"TF::Initial::Finished"), MessageId(u"CS::Unit::TakeDamage"),
      MessageId(u"CS::Group::OrderChange")};
  for (int32_t id : ids) SubscribeTo(id);
}

void CompaniesBase::OnMessage(int32_t) { m_message = true; }

// Each test can only rule a company out, and a null company is ruled out at once. An owner that
// cannot be found does not block control. Gather stores the negated result as the record's
// disabled mark, which Find uses to hide the company.
bool CompaniesBase::IsControllable(const logic::CombatState& state, const logic::Company* company) {
  if (company == nullptr) return false;
  if (company->GetPrototype()->reinf_type == kReinforcementNotControllable) return false;
  if (UnitClass(company->getUnitPrototype()) == kAircraftClass) return false;
  const logic::Combatant* owner = state.GetCombatant(company->m_combatantID);
  if (owner != nullptr && (owner->m_combatantState & 1) != 0) return false;
  return (company->m_companyState & (logic::Company::kStateWithdrawn | logic::Company::kStateTransported)) == 0;
}

void CompaniesBase::Gather(logic::CombatState& state) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  const size_t before = m_companies.size();
  // Records of companies that have left the battle go first. Only erasing happens between the two
  // size readings, so a different size means that something was removed.
  for (auto it = m_companies.begin(); it != m_companies.end();)
    it = state.GetCompany(it->first) == nullptr ? m_companies.erase(it) : std::next(it);
  bool rosterChanged = m_companies.size() != before;

  for (const auto entry : state.m_companies) {
    const logic::Company* company = entry.second;
    if (company == nullptr) continue;
    // An existing record is kept rather than replaced, because the values of the last run are
    // needed below to detect roster changes and damage.
    const auto [at, added] = m_companies.try_emplace(company->m_companyID);
    CompanyInfo& info = at->second;
    const bool wasDisabled = info.disabled;
    const int32_t wasCombatant = info.combatantID;
    const int32_t wasTransport = info.transportCompanyID;
    const uint32_t bits = company->m_companyState;
    info.companyID = company->m_companyID;
    info.groupID = company->m_groupID;
    info.combatantID = company->m_combatantID;
    info.companyState = bits;
    info.companyPrototype = company->m_pPrototype;
    info.unitPrototype = company->getUnitPrototype();
    info.unitCount = static_cast<int32_t>(company->m_units.size());
    const logic::Company* transport = state.GetCompany(company->m_transportCompany);
    // An id whose company is gone becomes -1, so readers never get a transport that was missing at
    // this run.
    info.transportCompanyID = transport != nullptr ? company->m_transportCompany : -1;
    info.disabled = !IsControllable(state, company);
    if (added || info.disabled != wasDisabled || info.combatantID != wasCombatant ||
        info.transportCompanyID != wasTransport)
      rosterChanged = true;

    const logic::Group* group = state.GetGroup(company->m_groupID);
    const logic::order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr;
    // Without an order only the busy mark and the order type are reset; the formation place keeps
    // its last values.
    if (order != nullptr) {
      const logic::Position& anchor = order->getCompanyShape(company->m_companyID).getPosition();
      info.formationX = anchor.x;
      info.formationY = anchor.y;
      info.formationDirection = anchor.heading;
      info.busy = IsBusy(state, *company, *order);
      info.orderType = order->getTypeId();
    } else {
      info.busy = false;
      info.orderType = -1;
    }
    const logic::Position centre = company->GetCenterAndDirection();
    info.centreX = centre.x;
    info.centreY = centre.y;
    info.direction = centre.heading;

    const int32_t unitClass = UnitClass(info.unitPrototype);
    int32_t flags = 0;
    if (Holds(bits, 0x10001)) flags |= CompanyInfo::kFlagInFortification;
    if ((bits & 0x4) != 0) flags |= CompanyInfo::kFlagLoadOrder;
    // A company counts as aboard through its own state or, while its 0x4 bit is set, through the
    // state of its transport.
    if (Holds(bits, 0x10002) || ((bits & 0x4) != 0 && transport != nullptr && Holds(transport->m_companyState, 0x10002)))
      flags |= CompanyInfo::kFlagAboard;
    if (unitClass == kAircraftClass || (bits & 0x4) != 0) flags |= CompanyInfo::kFlagAircraftOrLoading;
    if (Holds(bits, 0x10002) && (bits & 0x40) == 0 && company->m_transportCompany != -1)
      flags |= CompanyInfo::kFlagInTransportWithCarrier;
    if ((bits & 0x40) != 0 || Holds(bits, 0x10081)) flags |= CompanyInfo::kFlagUnloading;
    info.flags = flags;

    const int32_t maxHP = info.unitPrototype != nullptr ? info.unitPrototype->max_HP : 1;
    float sum = 0.0f;
    for (int32_t id : company->m_units)
      if (const logic::Unit* unit = state.GetUnit(id)) sum += static_cast<float>(unit->m_HP);
    // Health is measured against the full regular strength, so lost units lower the ratio as well
    // as wounds do. With 4 regular units of 100 HP, three survivors at 50 give 150 / 400 = 0.375.
    // Both factors are at least 1 to avoid dividing by zero, and the clamp covers companies above
    // their regular count.
    const float whole = static_cast<float>(std::max(company->m_regularUnitCount, 1)) * static_cast<float>(std::max(maxHP, 1));
    const float ratio = std::clamp(sum / whole, 0.0f, 1.0f);
    // Compares with the ratio of the last run, so it must come before the new one is stored. A
    // fall from 0.80 to 0.75 sets the flash to 10; each later run without such a fall takes one
    // off, while a new fall starts it again at 10.
    if (info.healthRatio - ratio > 0.01f)
      info.damageFlash = 10;
    else if (info.damageFlash > 0)
      --info.damageFlash;
    info.healthRatio = ratio;
    CountPips(state, *company, maxHP, info);
  }
  // Goes up by one per run at most, however many companies changed, and does not depend on any
  // message having arrived.
  if (rosterChanged) ++m_roster;
  if (m_message) {
    SetChanged(true);
    m_message = false;
  }
}

// A disabled company is reported as missing unless the caller asks for those too.
const CompanyInfo* CompaniesBase::Find(int32_t companyID, bool includeDisabled) const {
  auto it = m_companies.find(companyID);
  if (it == m_companies.end() || (!includeDisabled && it->second.disabled)) return nullptr;
  return &it->second;
}

// Meant for runs of lookups in rising id order: it keeps its place in the map and walks up to four
// records forward before falling back to a search. An id below the last one asked for searches at
// once. The kept iterator dies if its record is erased, so a finder must not be used across a
// Gather that removes companies.
const CompanyInfo* CompaniesBase::Finder::Find(int32_t companyID, bool includeDisabled) {
  constexpr int32_t kSteps = 4;
  const auto end = m_companies->end();
  if (companyID < m_last) {
    m_at = m_companies->lower_bound(companyID);
  } else {
    for (int32_t step = 0; step < kSteps && m_at != end && m_at->first < companyID; ++step) ++m_at;
    if (m_at != end && m_at->first < companyID) m_at = m_companies->lower_bound(companyID);
  }
  // Remembered even when the lookup fails, since the iterator already stands at the first record
  // not below this id.
  m_last = companyID;
  if (m_at == end || m_at->first != companyID || (!includeDisabled && m_at->second.disabled)) return nullptr;
  return &m_at->second;
}

// Takes the lock itself, which is recursive, so a caller already holding it may call this too.
// Disabled companies are included, and an unknown id gives 0.
int32_t CompaniesBase::GetFlags(int32_t companyID) const {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  const CompanyInfo* info = Find(companyID, true);
  return info != nullptr ? info->flags : 0;
}

GroupsBase::GroupsBase() {
  static const int32_t ids[] = {MessageId(u"CS::Group::Add"), MessageId(u"CS::Group::Remove"),
                                MessageId(u"CS::Company::Add"), MessageId(u"CS::Company::Remove")};
  for (int32_t id : ids) SubscribeTo(id);
}

void GroupsBase::OnMessage(int32_t) { m_message = true; }

void GroupsBase::Gather(logic::CombatState& state) {
  // With no message since the last run the table stays as it is and no change is signalled.
  if (!m_message) return;
  m_message = false;
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  m_groups.clear();
  for (const auto entry : state.m_groups) {
    const logic::Group* group = entry.second;
    if (group == nullptr || entry.first < 0) continue;
    const auto index = static_cast<size_t>(entry.first);
    // The group id is the index, so gaps stay as null entries: groups 0 and 3 give four slots,
    // with 1 and 2 empty. Negative ids are skipped above because they cannot be an index.
    if (m_groups.size() <= index) m_groups.resize(index + 1);
    auto info = std::make_unique<GroupInfo>();
    info->groupID = entry.first;
    info->combatantID = group->getCombatantId();
    info->companyIDs = group->m_companies;
    m_groups[index] = std::move(info);
  }
  SetChanged(true);
}

// Null both for ids outside the table and for the empty slots inside it. The next rebuild frees
// the records, so a pointer must not be kept past it.
const GroupInfo* GroupsBase::Find(int32_t groupID) const {
  if (groupID < 0 || static_cast<size_t>(groupID) >= m_groups.size()) return nullptr;
  return m_groups[static_cast<size_t>(groupID)].get();
}

}  // namespace gatherer
