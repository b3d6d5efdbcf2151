#pragma once
// logic::AIEventsManager: the per-company hooks through which the computer opponent's scripts hear
// of events (type 0: damage). A company gets a record when a script names a handler for it; events
// are queued only for companies with a record, and an event equal to one already queued is dropped.
// The script side takes the queued events in its per-run step.
// Rules: logic thread only; saved with the common AI data as "m_Events".
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace logic {

// An event for a company's script handler; created by class name when loaded.
class AIEvent : public kv::UsingClassFactory<AIEvent> {
 public:
  static constexpr const char* kTypeName = "class logic::AIEvent";
  // The event types.
  static constexpr int32_t kDamage = 0;

  virtual ~AIEvent() = default;
  // The event's type, which picks the handler.
  virtual int32_t GetType() const { return -1; }
  // Whether other stands for the same happening.
  virtual bool IsEqual(const AIEvent& other) const { return GetType() == other.GetType() && m_companyID == other.m_companyID; }
  // "m_companyID".
  virtual void Serialize(kv::Archive& ar);

  int32_t m_companyID = -1;  // the company the event is about
};

// A company took damage.
class DamageEvent : public AIEvent {
 public:
  static constexpr const char* kTypeName = "class logic::DamageEvent";
  int32_t GetType() const override { return kDamage; }
  bool IsEqual(const AIEvent& other) const override;
  // "BaseClass<AIEvent>(*this)", "attackerID", "nDamage", "lDamageID".
  void Serialize(kv::Archive& ar) override;

  int32_t attackerID = -1;  // the attacker's company, -1 when no unit attacked
  int32_t nDamage = 0;
  int32_t lDamageID = 0;
};

class AIEventsManager {
 public:
  // Event types a company record can hold; other types are refused.
  static constexpr int32_t kEventTypes = 1;

  struct CompanyEvents {
    std::vector<kv::kvString> m_vCallback;                          // handler name by event type
    std::vector<std::list<std::unique_ptr<AIEvent>>> m_vEvents;     // queued events by event type
    // "m_vCallback", "m_vEvents".
    void Serialize(kv::Archive& ar);
  };

  // Names the company's handler of the event type, creating its record; replaces an older name.
  void SetHandler(int32_t companyID, int32_t eventType, const kv::kvString& name);
  // Empties the handler name; nothing for a company without a record.
  void ClearHandler(int32_t companyID, int32_t eventType);
  // Whether the company has a record with a non-empty name for the type.
  bool HasHandler(int32_t companyID, int32_t eventType) const;
  // Queues the event for its company unless the company has no record or an equal event waits.
  void QueueEvent(int32_t companyID, std::unique_ptr<AIEvent> event);
  // The events queued for the company and type (empty when none).
  const std::list<std::unique_ptr<AIEvent>>& GetEvents(int32_t companyID, int32_t eventType) const;
  // The per-run step at the start of a script run: the events queued since the last run are
  // dropped, so that they are not kept (and saved) for ever; the handler names stay.
  void Step();
  // Drops every record and event.
  void Destroy() { m_Events.clear(); }
  // "m_Events". A loaded record's lists are cut to kEventTypes.
  void Serialize(kv::Archive& ar);

 private:
  std::map<int32_t, CompanyEvents> m_Events;  // by company id
};

}  // namespace logic
