/*
 * Ties an object to one eventer id at the event manager: naming it takes the id, its events
 * register under that name, and unregistering or destruction gives the id back.
 */
#include "zorez/Events/kvEventer.h"

#include "zorez/Events/kvEventManager.h"

namespace kv {

kvEventer::~kvEventer() { Unregister(); }

int32_t kvEventer::GetEventId(const kvString& /*eventName*/) const { return -1; }

bool kvEventer::SetName(void* object, const kvString& name) {
  // Runs before the manager check, so even a failed call gives up the old id.
  Unregister();
  kvEventManager* manager = kvEventManager::Instance();
  if (!manager) return false;
  m_eventerId = manager->RegisterEventer(object, name);
  return m_eventerId != -1;
}

int32_t kvEventer::RegisterEvent(const kvString& eventName) {
  kvEventManager* manager = kvEventManager::Instance();
  if (!manager || m_eventerId == -1) return -1;
  // With eventer name "Ok", "OnClick" becomes "Ok.OnClick".
  const kvString full = manager->GetEventerName(m_eventerId) + u"." + eventName;
  return manager->RegisterEvent(full, m_eventerId);
}

void kvEventer::Unregister() {
  if (m_eventerId == -1) return;
  if (kvEventManager* manager = kvEventManager::Instance()) manager->UnregisterEventer(m_eventerId);
  m_eventerId = -1;
}

}  // namespace kv
