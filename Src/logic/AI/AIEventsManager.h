#pragma once
// logic::AIEventsManager: the per-company hooks through which the computer opponent's scripts hear
// of events (type 0: damage). A company gets a record when a script hooks a global function for
// it; events are queued only for hooked companies, and the damage of one shot on one company is
// folded into one event. At the start of a script step every queued event is handed to its hooked
// function, then the queues are emptied and the records of vanished or unhooked companies go.
// Rules: logic thread only; saved with the common AI data as "m_Events". Hooked names are only
// ever called by name: a loaded name that is not an identifier fails the load.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

struct lua_State;

namespace logic {

class CombatState;

// An event for a company's hooked function; created by class name when loaded.
class AIEvent : public kv::UsingClassFactory<AIEvent> {
 public:
  static constexpr const char* kTypeName = "class logic::AIEvent";
  // The event types.
  static constexpr int32_t kDamage = 0;

  virtual ~AIEvent() = default;
  // "companyID".
  virtual void Serialize(kv::Archive& ar);
  // The event's type, which picks the hook.
  virtual int32_t GetType() const = 0;
  // Calls the global function `name` of the state for this event; errors are dropped.
  virtual int32_t Dispatch(lua_State* state, const std::string& name) = 0;
  // True when other has been folded into this event (the caller then deletes other).
  virtual bool Merge(const AIEvent& other);

  int32_t companyID = -1;  // the company the event happened to
};

// A company took damage.
class DamageEvent : public AIEvent {
 public:
  static constexpr const char* kTypeName = "class logic::DamageEvent";
  // "BaseClass<AIEvent>(*this)", "attackerID", "nDamage", "lDamageID".
  void Serialize(kv::Archive& ar) override;
  int32_t GetType() const override { return kDamage; }
  // name(companyID, {attacker = attackerID, damage = nDamage}) in protected mode.
  int32_t Dispatch(lua_State* state, const std::string& name) override;
  // Same company, attacker and shot: other's damage is added to this one's.
  bool Merge(const AIEvent& other) override;

  int32_t attackerID = -1;  // the attacker's company, -1 when no unit attacked
  int32_t nDamage = 0;
  int32_t lDamageID = 0;    // the shot, 0 when none
};

class AIEventsManager {
 public:
  // Event types a company record can hold; other types are refused.
  static constexpr int32_t kEventTypes = 1;

  struct CompanyEvents {
    // One empty queue and one empty name per event type.
    CompanyEvents();
    std::vector<std::list<std::unique_ptr<AIEvent>>> m_vEvents;  // queued events by event type
    std::vector<kv::kvString> m_vCallback;                       // hooked function by event type
    // "m_vEvents", "m_vCallback". A loaded record's lists are cut to kEventTypes; a name that is
    // not an identifier fails the load.
    void Serialize(kv::Archive& ar);
  };

  AIEventsManager() = default;
  AIEventsManager(const AIEventsManager&) = delete;
  AIEventsManager& operator=(const AIEventsManager&) = delete;

  // Hooks the global function name to the company's events of the type, creating its record.
  void Hook(int32_t companyID, int32_t eventType, const kv::kvString& name);
  // Empties the hooked name; the record and its queue stay until the next Cleanup.
  void Unhook(int32_t companyID, int32_t eventType);
  // Whether the company has a record with a non-empty name for the type.
  bool IsHooked(int32_t companyID, int32_t eventType) const;
  // Queues the event for its company: deleted at once without a record, folded into the first
  // queued event that merges it, else appended.
  void Post(int32_t companyID, std::unique_ptr<AIEvent> event);
  // The events queued for the company and type (empty when none).
  const std::list<std::unique_ptr<AIEvent>>& GetEvents(int32_t companyID, int32_t eventType) const;
  // Hands every queued event to its hooked function in the state, companies in ascending order
  // (a function may hook or unhook during it), then Cleanup against the battle's companies.
  void DispatchAll(lua_State* state, const CombatState* battle);
  // Dispatches the company's type-0 queue with the name it has when it starts.
  void DispatchCompany(lua_State* state, int32_t companyID);
  // Deletes every queued event and erases the records of companies the battle no longer has or
  // whose names are all empty.
  void Cleanup(const CombatState* battle);
  // Drops every record and event.
  void Destroy() { m_Events.clear(); }
  // "m_Events".
  void Serialize(kv::Archive& ar);

 private:
  std::map<int32_t, CompanyEvents> m_Events;  // by company id
};

}  // namespace logic
