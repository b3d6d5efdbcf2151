/*
 * Gives each front-end screen an eventer name and a table of event ids, filled once at
 * construction and searched by name whenever an event is raised. Attaching goes the other way: a
 * command posted with the screen's inbox, which the screen's owner later drains.
 */
#include "ui/InGame/UICommon.h"

#include <utility>

#include "zorez/Events/kvEventManager.h"

UICommon::UICommon(const kv::kvString& name, std::initializer_list<const char16_t*> events) {
  // If naming fails the table stays empty, so every lookup gives -1 and Raise returns false.
  if (!SetName(this, name)) return;
  for (const char16_t* event : events) m_events.emplace_back(event, RegisterEvent(event));
}

int32_t UICommon::GetEventId(const kv::kvString& eventName) const {
  for (const auto& [name, id] : m_events)
    if (name == eventName) return id;
  return -1;
}

bool UICommon::Raise(const kv::kvString& eventName, const kv::kvString& payload) {
  kv::kvEventManager* manager = kv::kvEventManager::Instance();
  const int32_t id = GetEventId(eventName);
  if (manager == nullptr || id < 0) return false;
  // The size is in bytes and includes the terminator: "abc" posts (3 + 1) * 2 = 8.
  manager->PostEvent(id, GetEventerId(), payload.c_str(), static_cast<uint32_t>((payload.size() + 1) * 2));
  return true;
}

// lock() yields null for a screen no shared_ptr owns, and the post is then skipped.
void UICommon::PostAttach() { PostAttachScreen(weak_from_this().lock()); }

UIMainMenu::UIMainMenu()
    : UICommon(u"UIMainMenu",
               {u"StartSingleGame", u"LoadReplay", u"StartSingleScenario", u"StartDeathmatch", u"StartSurvival",
                u"StartCampaign", u"ContinueCampaign", u"StartLANGame", u"StartInetGame", u"StartTutorial",
                u"LoadGame", u"SaveGame", u"ReturnToMainMenu"}) {}

UICampaign::UICampaign() : UICommon(u"UICampaign", {u"StartCombat", u"UpdateCombatParam"}) {}

UILANGame::UILANGame(int32_t /*kind*/) : UICommon(u"UILANGame", {u"StartCombat"}) {}

UIInetGame::UIInetGame(int32_t /*kind*/) : UICommon(u"UIInetGame", {u"StartCombat"}) {}

void PostAttachScreen(std::shared_ptr<UICommon> screen) {
  if (!screen) return;
  // Bound before the call, since the move could empty screen before another argument read it.
  ScreenInbox& inbox = screen->m_inbox;
  PostAttachCommand(std::move(screen), inbox, "PostAttachScreen");
}
