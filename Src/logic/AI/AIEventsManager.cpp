/*
 * Collects events per company and passes them to Lua functions by name. Post puts an event into
 * its company's queue, and DispatchAll later walks the companies, lets DispatchCompany empty each
 * queue into the hooked function, and ends with Cleanup. Each record keeps its queues and its
 * function names in two vectors indexed by the same event type, so both must stay kEventTypes
 * long. Outside loading, only Hook creates a record, so a company must be hooked before its events
 * are kept.
 */
#include "logic/AI/AIEventsManager.h"

#include <lua.hpp>

#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Scenario/Script/LuaState.h"
#include "zorez/Script/kvLuaMachine.h"

namespace logic {

void AIEvent::Serialize(kv::Archive& ar) { ar.Member("companyID", companyID); }

// The default folds nothing, so a type that does not override this queues each of its events
// separately.
bool AIEvent::Merge(const AIEvent&) { return false; }

void DamageEvent::Serialize(kv::Archive& ar) {
  ar.BaseClass<AIEvent>(*this);
  ar.Member("attackerID", attackerID);
  ar.Member("nDamage", nDamage);
  ar.Member("lDamageID", lDamageID);
}

// Company 5 hit by company 7 with shot 12 for 30 and then for 20 ends as one event with damage 50;
// another shot id keeps its own event. Id 0 is compared like any other.
bool DamageEvent::Merge(const AIEvent& other) {
  const auto* damage = dynamic_cast<const DamageEvent*>(&other);
  if (!damage || companyID != damage->companyID || attackerID != damage->attackerID ||
      lDamageID != damage->lDamageID)
    return false;
  // Wraps like the 32-bit sum it stands for rather than overflowing.
  nDamage = static_cast<int32_t>(static_cast<uint32_t>(nDamage) + static_cast<uint32_t>(damage->nDamage));
  return true;
}

int32_t DamageEvent::Dispatch(lua_State* state, const std::string& name) {
  if (name.empty() || state == nullptr) return 0;
  const int top = lua_gettop(state);
  lua_getglobal(state, name.c_str());
  lua_pushnumber(state, companyID);
  lua_createtable(state, 0, 2);
  lua_pushnumber(state, attackerID);
  // The value just pushed is at -1, so the table is at -2; the call pops the value and leaves the
  // table on top as the second argument.
  lua_setfield(state, -2, "attacker");
  lua_pushnumber(state, nDamage);
  lua_setfield(state, -2, "damage");
  // A failing hook (or a name that is no function) only stops itself; its error is dropped.
  const kv::kvLuaMachine::CallScope call(state);
  lua_pcall(state, 2, 0, 0);
  // A failed call leaves its error message on the stack. Going back to the saved top removes it,
  // so repeated failures do not fill the stack.
  lua_settop(state, top);
  return 0;
}

AIEventsManager::CompanyEvents::CompanyEvents() : m_vEvents(kEventTypes), m_vCallback(kEventTypes) {}

void AIEventsManager::CompanyEvents::Serialize(kv::Archive& ar) {
  ar.Member("m_vEvents", m_vEvents);
  ar.Member("m_vCallback", m_vCallback);
  if (!ar.IsLoading()) return;
  // The resize also fills up lists that were saved shorter, so later code can index by a checked
  // event type without testing the size.
  m_vEvents.resize(kEventTypes);
  m_vCallback.resize(kEventTypes);
  for (const kv::kvString& name : m_vCallback) {
    // An empty name means that nothing is hooked and is accepted.
    if (!name.empty() && !LuaState::IsIdentifier(name.ToNarrow())) {
      ar.MarkFailed("logic::AIEventsManager::CompanyEvents::Serialize", "hooked name is not an identifier");
      return;
    }
  }
}

void AIEventsManager::Hook(int32_t companyID, int32_t eventType, const kv::kvString& name) {
  if (eventType < 0 || eventType >= kEventTypes) return;
  // The index operator creates a missing record, which is why the type is checked first: a refused
  // type leaves no empty record behind. Hooking again replaces the name and keeps the waiting
  // events.
  m_Events[companyID].m_vCallback[static_cast<size_t>(eventType)] = name;
}

void AIEventsManager::Unhook(int32_t companyID, int32_t eventType) {
  auto it = m_Events.find(companyID);
  if (it == m_Events.end() || eventType < 0 || eventType >= kEventTypes) return;
  it->second.m_vCallback[static_cast<size_t>(eventType)].clear();
}

bool AIEventsManager::IsHooked(int32_t companyID, int32_t eventType) const {
  auto it = m_Events.find(companyID);
  if (it == m_Events.end() || eventType < 0 || eventType >= kEventTypes) return false;
  return !it->second.m_vCallback[static_cast<size_t>(eventType)].empty();
}

// The manager owns the event from here on, so each early return deletes it.
void AIEventsManager::Post(int32_t companyID, std::unique_ptr<AIEvent> event) {
  auto it = m_Events.find(companyID);
  if (!event || it == m_Events.end()) return;
  const int32_t type = event->GetType();
  if (type < 0 || type >= kEventTypes) return;
  auto& queued = it->second.m_vEvents[static_cast<size_t>(type)];
  // The first waiting event that accepts the new one keeps its place in the queue; the new one is
  // deleted on return.
  for (const auto& waiting : queued)
    if (waiting->Merge(*event)) return;
  queued.push_back(std::move(event));
}

const std::list<std::unique_ptr<AIEvent>>& AIEventsManager::GetEvents(int32_t companyID, int32_t eventType) const {
  // A shared empty list gives the returned reference something lasting to point to when there is
  // no queue.
  static const std::list<std::unique_ptr<AIEvent>> kNone;
  auto it = m_Events.find(companyID);
  if (it == m_Events.end() || eventType < 0 || eventType >= kEventTypes) return kNone;
  return it->second.m_vEvents[static_cast<size_t>(eventType)];
}

void AIEventsManager::DispatchAll(lua_State* state, const CombatState* battle) {
  // A copy: hooked functions may hook or unhook companies meanwhile.
  std::vector<int32_t> companies;
  companies.reserve(m_Events.size());
  for (const auto& entry : m_Events) companies.push_back(entry.first);
  // An id whose record has gone by its turn is skipped by the lookup in DispatchCompany. A company
  // hooked during the loop is not in the copy and gets no call in this round.
  for (int32_t company : companies) DispatchCompany(state, company);
  Cleanup(battle);
}

void AIEventsManager::DispatchCompany(lua_State* state, int32_t companyID) {
  auto it = m_Events.find(companyID);
  if (it == m_Events.end()) return;
  // This is a copy, so if the first call replaces or clears the hook, the remaining events still
  // go to the old function.
  const std::string name = it->second.m_vCallback[AIEvent::kDamage].ToNarrow();
  // The queue is moved out first: a hook that posts or hooks cannot change what is visited, and
  // the events are gone after the dispatch whatever the hook did.
  std::list<std::unique_ptr<AIEvent>> queue = std::move(it->second.m_vEvents[AIEvent::kDamage]);
  // A moved-from list is valid but its content is unspecified; clearing makes it certainly empty.
  it->second.m_vEvents[AIEvent::kDamage].clear();
  for (const auto& event : queue) event->Dispatch(state, name);
}

void AIEventsManager::Cleanup(const CombatState* battle) {
  for (auto it = m_Events.begin(); it != m_Events.end();) {
    // Queues of records that stay are emptied too, so an event posted by a hook during the
    // dispatch does not reach the next round.
    for (auto& queue : it->second.m_vEvents) queue.clear();
    bool hooked = false;
    for (const kv::kvString& name : it->second.m_vCallback) hooked = hooked || !name.empty();
    // Without a battle no company counts as alive, and all records are erased.
    const bool alive = battle != nullptr && battle->GetCompany(it->first) != nullptr;
    // Erasing invalidates the iterator, so the loop steps on with the one erase returns.
    it = (hooked && alive) ? std::next(it) : m_Events.erase(it);
  }
}

void AIEventsManager::Serialize(kv::Archive& ar) { ar.Member("m_Events", m_Events); }

}  // namespace logic
