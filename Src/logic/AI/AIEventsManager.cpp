#include "logic/AI/AIEventsManager.h"

namespace logic {

void AIEvent::Serialize(kv::Archive& ar) { ar.Member("m_companyID", m_companyID); }

bool DamageEvent::IsEqual(const AIEvent& other) const {
  const auto* damage = dynamic_cast<const DamageEvent*>(&other);
  return damage && m_companyID == damage->m_companyID && attackerID == damage->attackerID &&
         nDamage == damage->nDamage && lDamageID == damage->lDamageID;
}

void DamageEvent::Serialize(kv::Archive& ar) {
  ar.BaseClass<AIEvent>(*this);
  ar.Member("attackerID", attackerID);
  ar.Member("nDamage", nDamage);
  ar.Member("lDamageID", lDamageID);
}

void AIEventsManager::CompanyEvents::Serialize(kv::Archive& ar) {
  ar.Member("m_vCallback", m_vCallback);
  ar.Member("m_vEvents", m_vEvents);
  if (ar.IsLoading()) {
    m_vCallback.resize(kEventTypes);
    m_vEvents.resize(kEventTypes);
  }
}

void AIEventsManager::SetHandler(int32_t companyID, int32_t eventType, const kv::kvString& name) {
  if (eventType < 0 || eventType >= kEventTypes) return;
  CompanyEvents& record = m_Events[companyID];
  record.m_vCallback.resize(kEventTypes);
  record.m_vEvents.resize(kEventTypes);
  record.m_vCallback[static_cast<size_t>(eventType)] = name;
}

void AIEventsManager::ClearHandler(int32_t companyID, int32_t eventType) {
  auto it = m_Events.find(companyID);
  if (it == m_Events.end() || eventType < 0 || eventType >= kEventTypes) return;
  it->second.m_vCallback[static_cast<size_t>(eventType)].clear();
}

bool AIEventsManager::HasHandler(int32_t companyID, int32_t eventType) const {
  auto it = m_Events.find(companyID);
  if (it == m_Events.end() || eventType < 0 || eventType >= kEventTypes) return false;
  return !it->second.m_vCallback[static_cast<size_t>(eventType)].empty();
}

void AIEventsManager::QueueEvent(int32_t companyID, std::unique_ptr<AIEvent> event) {
  auto it = m_Events.find(companyID);
  if (!event || it == m_Events.end()) return;
  const int32_t type = event->GetType();
  if (type < 0 || type >= kEventTypes) return;
  auto& queued = it->second.m_vEvents[static_cast<size_t>(type)];
  for (const auto& waiting : queued)
    if (waiting->IsEqual(*event)) return;
  queued.push_back(std::move(event));
}

const std::list<std::unique_ptr<AIEvent>>& AIEventsManager::GetEvents(int32_t companyID, int32_t eventType) const {
  static const std::list<std::unique_ptr<AIEvent>> kNone;
  auto it = m_Events.find(companyID);
  if (it == m_Events.end() || eventType < 0 || eventType >= kEventTypes) return kNone;
  return it->second.m_vEvents[static_cast<size_t>(eventType)];
}

void AIEventsManager::Step() {
  for (auto& [company, record] : m_Events)
    for (auto& queued : record.m_vEvents) queued.clear();
}

void AIEventsManager::Serialize(kv::Archive& ar) { ar.Member("m_Events", m_Events); }

}  // namespace logic
