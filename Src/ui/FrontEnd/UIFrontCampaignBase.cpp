/*
 * Builds the screen of a campaign page and keeps its difficulty lists in step with the profile.
 * BuildScreen either runs the script at once or leaves it in m_script for Run. Once the windows
 * exist, onGUICreate fills the lists, UpdatePage selects the stored levels, and StoreChoice writes
 * a choice back. SenderKey tells which campaign's button raised the event being handled, so one
 * handler can serve every key.
 */
#include "ui/FrontEnd/UIFrontCampaignBase.h"

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "ui/FrontEnd/CampaignData.h"
#include "ui/FrontEnd/ScenarioLookup.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XComboBox.h"

UIFrontCampaignBase::UIFrontCampaignBase(UIMainMenu* owner, const kv::kvString& windowName)
    : UIFrontPageBase(owner, windowName), m_keys{kv::kvString(u"usa"), kv::kvString(u"ger")} {}

void UIFrontCampaignBase::BuildScreen(const char16_t* script) {
  // Only the pointer is kept until Run, so the script text must outlive the page's construction,
  // as a literal does.
  m_script = script;
  if (!kv::UICreator::Instance().IsMainThread()) return;
  // Cleared before the script runs, so a later Run does not build the screen twice.
  m_script = nullptr;
  // The windows are created with the menu's (its first drawing), under "frontpages_owner".
  kv::UICreator::Instance().InitUI(this, kv::kvString(script), true);
}

bool UIFrontCampaignBase::Run() {
  if (m_script != nullptr) BuildScreen(m_script);
  return UIFrontPageBase::Run();
}

void UIFrontCampaignBase::LogMissing(const char16_t* format, const kv::kvString& name) { kv::kvLog::Error(kv::RuntimeFormat(format), name.c_str()); }

kv::kvDMNode* UIFrontCampaignBase::DataNode(const char16_t* pattern, const kv::kvString& name) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  return data == nullptr ? nullptr : frontend::FindNamed(*data, pattern, name);
}

int32_t UIFrontCampaignBase::CampaignSetting(const kv::kvString& key, const char16_t* rest, int32_t fallback) {
  const app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr) return fallback;
  // Key "usa" with rest "progress/difficulty" reads "settings/campaigns/usa/progress/difficulty".
  return profile->GetValue(kv::kvString::Format(u"settings/campaigns/%s/%s", key.c_str(), rest), Variant::fromInt(fallback)).toInt();
}

void UIFrontCampaignBase::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  FillDifficultyLists();
  bool anyMissions = false;
  // Counting stops at the first campaign that has missions, since one is enough to enable the
  // button.
  for (const kv::kvString& key : m_keys) anyMissions = anyMissions || CountCampaignMissions(key) > 0;
  if (kv::XWin* button = GetMenuButton()) SetEnabled(*button, anyMissions);
}

bool UIFrontCampaignBase::FillDifficultyLists() {
  static constexpr const char16_t* kLevels[] = {u"MISSION_DIFFICULTY_LOW", u"MISSION_DIFFICULTY_MEDIUM", u"MISSION_DIFFICULTY_HIGH"};
  for (const kv::kvString& key : m_keys) {
    auto* list = KeyControl<kv::XComboBox>(kDifficultyList, key);
    if (list == nullptr) return false;
    list->Clear();
    // The row number and the item data are both the level, 0 to 2, so a stored level can be used
    // directly as a selection.
    for (int32_t level = 0; level < 3; ++level) list->AddItem(app::Localize(kv::kvString(kLevels[level]), true), level);
  }
  return true;
}

void UIFrontCampaignBase::UpdatePage() {
  if (!IsCreated()) return;
  for (const kv::kvString& key : m_keys) {
    auto* list = KeyControl<kv::XComboBox>(kDifficultyList, key);
    if (list == nullptr) return;
    list->SetSelected(StoredDifficulty(key), false);
  }
}

int32_t UIFrontCampaignBase::CurrentSender() const {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  return event != nullptr ? event->sender : -1;
}

kv::kvString UIFrontCampaignBase::SenderKey(const char16_t* pattern, int32_t sender) {
  // Outside a dispatch CurrentSender gives -1, which must not be compared with a control's id.
  if (sender < 0) return kv::kvString();
  for (const kv::kvString& key : m_keys) {
    kv::XWin* button = KeyControl<kv::XWin>(pattern, key);
    if (button == nullptr) return kv::kvString();
    if (button->GetEventerId() == sender) return key;
  }
  return kv::kvString();
}

bool UIFrontCampaignBase::StoreChoice(const kv::kvString& key) {
  auto* list = KeyControl<kv::XComboBox>(kDifficultyList, key);
  if (list == nullptr) return false;
  if (app::Profile* profile = app::Profile::Instance()) {
    // GetSelected gives the row, which FillDifficultyLists made equal to the level that
    // StoredDifficulty reads back.
    profile->SetValue(kv::kvString::Format(u"settings/campaigns/%s/progress/difficulty", key.c_str()), Variant::fromInt(list->GetSelected()));
    profile->SetValue(u"settings/campaigns/current", Variant::fromWString(key));
    // Saved once, after both values are set. Without a profile nothing is stored, yet the result
    // is still true: false stands for a missing list only.
    profile->SaveCurrentProfile();
  }
  return true;
}
