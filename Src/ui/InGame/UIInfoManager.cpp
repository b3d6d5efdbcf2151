/*
 * Keeps one winning request per frame: each request competes on priority, and EndFrame moves the
 * winner to the previous slot and reopens the contest at priority -1.
 */
#include "ui/InGame/UIInfoManager.h"

#include "logic/Scenario/ScEvent.h"

void UIInfoManager::EndFrame() {
  m_previous = m_current;
  m_current = Element::None;
  m_priority = -1;
}

void UIInfoManager::RequestPrototype(int32_t priority, int32_t prototype) {
  // On a tie the earlier request stays: after one with priority 5, another 5 is dropped and a 6
  // replaces it.
  if (prototype == -1 || (m_current != Element::None && m_priority >= priority)) return;
  m_prototype = prototype;
  m_current = Element::Prototype;
  m_priority = priority;
}

void UIInfoManager::ShowResources(int32_t /*priority*/, float resources, float resourcesLeft) {
  m_resources = resources;
  m_resourcesLeft = resourcesLeft;
}

void UIInfoManager::ShowScenarioAlerts(const std::vector<std::unique_ptr<logic::ScEventBasic>>& /*events*/,
                                       bool /*hudVisible*/) {}

void UIInfoManager::UpdateFortificationHighlight(bool /*hudVisible*/) {}

void UIInfoManager::AddChatMessage(const kv::kvString& /*text*/, uint32_t /*colour*/) {}

void UIInfoManager::ShowHide(kv::XWin& /*hud*/) {}
