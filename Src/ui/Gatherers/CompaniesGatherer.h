#pragma once
// gatherer::CompaniesBase and gatherer::GroupsBase: the copies of the battle's companies (one
// record per company, with its health pips, flags and formation) and of its groups that the
// player's interface reads; both listen to the logic messages that tell them something changed.
// Rules: constructed while the battle's message bus is bound (they subscribe to it); Gather on the
// logic thread; Find and every read of the records under GetLock on the main thread, GetFlags
// locks by itself. The message flags are touched on the logic thread only.
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/LogicMessages.h"
#include "ui/Gatherers/GathererBase.h"

namespace logic {
class Company;
class CompanyPrototype;
class UnitPrototype;
}  // namespace logic

namespace gatherer {

struct CompanyInfo {
  static constexpr int32_t kPipCapacity = 7;
  // Interface flags.
  static constexpr int32_t kFlagAircraftOrLoading = 0x1;
  static constexpr int32_t kFlagLoadOrder = 0x4;
  static constexpr int32_t kFlagUnloading = 0x8;
  static constexpr int32_t kFlagInTransportWithCarrier = 0x10;
  static constexpr int32_t kFlagAboard = 0x20;
  static constexpr int32_t kFlagInFortification = 0x40;

  int32_t pipCapacity = kPipCapacity;
  int32_t companyID = -1;
  bool disabled = false;
  int32_t groupID = -1;
  int32_t combatantID = -1;
  int32_t transportCompanyID = -1;
  int32_t unitCount = 0;
  int32_t damageFlash = 0;
  float healthRatio = 1.0f;
  int32_t greenPips = 0;
  int32_t yellowPips = 0;
  int32_t redPips = 0;
  int32_t emptyPips = 0;
  float formationX = 0.0f;
  float formationY = 0.0f;
  float formationDirection = 0.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float direction = 0.0f;
  uint32_t companyState = 0;
  int32_t flags = 0;
  const logic::CompanyPrototype* companyPrototype = nullptr;
  const logic::UnitPrototype* unitPrototype = nullptr;
  bool busy = false;
  // The type id of the group's current order (logic::order::OrderTypeId); -1 without a group or
  // an order. Read by the input script's "order" step.
  int32_t orderType = -1;
};

class CompaniesBase : public GathererBase, public logic::MessageSubscriber {
 public:
  CompaniesBase();
  void Gather(logic::CombatState& state) override;
  void OnMessage(int32_t id) override;

  // The company's record, null when it has none or, without includeDisabled, when it is disabled.
  // Under the lock.
  const CompanyInfo* Find(int32_t companyID, bool includeDisabled) const;
  // The record's interface flags, 0 without a record; locks by itself.
  int32_t GetFlags(int32_t companyID) const;
  // Whether the player may command the company (the rules the records' disabled flag follows).
  static bool IsControllable(const logic::CombatState& state, const logic::Company* company);
  const std::map<int32_t, CompanyInfo>& GetCompanies() const { return m_companies; }
  // Grows whenever a record is added or removed, or a record's disabled flag, combatant or
  // transport changes: while it stays, the records found before are where they were and the same
  // companies are shown for the same sides. Under the lock.
  uint64_t GetRosterVersion() const { return m_roster; }

  // Finds the records of a run of ids as Find does, each search going on from where the previous
  // one ended (a few steps along the records before it searches from the root): a run of
  // ascending ids costs one walk of the records. Under the lock, for one run (a gather in between
  // leaves it stale).
  class Finder {
   public:
    explicit Finder(const CompaniesBase& companies)
        : m_companies(&companies.m_companies), m_at(m_companies->begin()) {}
    const CompanyInfo* Find(int32_t companyID, bool includeDisabled);

   private:
    const std::map<int32_t, CompanyInfo>* m_companies;
    std::map<int32_t, CompanyInfo>::const_iterator m_at;  // the first record not below m_last
    int32_t m_last = std::numeric_limits<int32_t>::min();
  };

 private:
  bool m_message = true;
  std::map<int32_t, CompanyInfo> m_companies;
  uint64_t m_roster = 0;
};

struct GroupInfo {
  int32_t groupID = -1;
  int32_t combatantID = -1;
  std::list<int32_t> companyIDs;
};

class GroupsBase : public GathererBase, public logic::MessageSubscriber {
 public:
  GroupsBase();
  void Gather(logic::CombatState& state) override;
  void OnMessage(int32_t id) override;

  // The group's record or null. Under the lock.
  const GroupInfo* Find(int32_t groupID) const;
  // Indexed by group id; free slots are null. Under the lock.
  const std::vector<std::unique_ptr<GroupInfo>>& GetGroups() const { return m_groups; }

 private:
  bool m_message = true;
  std::vector<std::unique_ptr<GroupInfo>> m_groups;
};

}  // namespace gatherer
