/*
 * Shows how far each campaign has been played and lets the player continue it. A refresh takes the
 * data lock, walks the campaign keys, reads the stored mission index of each and fills that
 * campaign's panel from its campaign and scenario nodes; the menu button then follows whether one
 * of them could be continued. A click finds its campaign key from the event's sender, stores the
 * choice and raises the page's event through the main menu.
 */
#include "ui/FrontEnd/UIFrontResumeCampaign.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

constexpr const char16_t* kEventName = u"ContinueCampaign";
constexpr const char16_t* kContinueButton = u"btnContinueCampaign_%s";

void SetVisible(kv::XWin& window, bool visible) { window.ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible); }

// A node without the value yields "untitled", which goes through Localize like a stored key.
kv::kvString LocalizedValue(kv::kvDMNode& node, std::u16string_view path) {
  return app::Localize(node.GetValueByPath(path, Variant::fromWString(u"untitled")).toWString(), true);
}

}  // namespace

UIFrontResumeCampaign::UIFrontResumeCampaign(UIMainMenu* owner) : UIFrontCampaignBase(owner, kv::kvString(kWindowName)) {
  m_event = RegisterEvent(kv::kvString(kEventName));
  BuildScreen(kScript);
}

int32_t UIFrontResumeCampaign::GetEventId(const kv::kvString& eventName) const { return eventName == kEventName ? m_event : -1; }

void UIFrontResumeCampaign::InitValue(const char* key, const kv::variant& value) {
  // A string_view must not be built from a null pointer, so a null key becomes an empty name,
  // matches neither branch and goes to the base.
  const std::string_view name(key != nullptr ? key : "");
  if (name == "unknown_mission_sprite") {
    m_unknownMissionSprite = value.AsString();
  } else if (name == "recource_dir") {
    m_resourceDir = value.AsString();
  } else {
    UIFrontCampaignBase::InitValue(key, value);
  }
}

void UIFrontResumeCampaign::onGUICreate() {
  for (const kv::kvString& key : GetCampaignKeys()) BindClick(kContinueButton, key, &UIFrontResumeCampaign::onContinueCampaign);
  UIFrontCampaignBase::onGUICreate();
  UpdatePage();
}

void UIFrontResumeCampaign::UpdatePage() {
  if (!IsCreated()) return;
  bool continuable = false;
  {
    // Held for the whole refresh: the logic thread writes the campaign and scenario nodes.
    std::optional<kv::kvDataManager::DataLockGuard> hold;
    // The optional lets the guard be taken only when a data manager exists; it is released at the
    // end of this block, before the menu button and the base page are refreshed.
    if (kv::kvDataManager* data = kv::kvDataManager::Instance()) hold.emplace(*data);
    // The flag is only ever raised, so one continuable campaign is enough. A false return leaves
    // the menu button as it was and skips the base refresh.
    for (const kv::kvString& key : GetCampaignKeys())
      if (!RefreshCampaign(key, continuable)) return;
  }
  if (kv::XWin* button = GetMenuButton()) SetEnabled(*button, continuable);
  UIFrontCampaignBase::UpdatePage();
}

bool UIFrontResumeCampaign::RefreshCampaign(const kv::kvString& key, bool& continuable) {
  kv::XWin* button = KeyControl<kv::XWin>(kContinueButton, key);
  if (button == nullptr) return false;
  const int32_t mission = CampaignSetting(key, u"progress/mission", 0);
  const bool inProgress = mission > 0;
  SetEnabled(*button, inProgress);

  kv::XWin* panel = KeyControl<kv::XWin>(u"campaign_bk_%s", key);
  if (panel == nullptr) return false;
  kv::XWin* progress = Control<kv::XWin>(panel, kv::kvString(u"progress_bk"));
  // Each lookup runs only if the one before succeeded, so the single test of the last pointer
  // covers all three, and no panel part changes visibility unless all were found.
  kv::XWin* disabled = progress != nullptr ? Control<kv::XWin>(panel, kv::kvString::Format(u"campaign_disabled_%s", key.c_str())) : nullptr;
  kv::XWin* client = disabled != nullptr ? Control<kv::XWin>(panel, kv::kvString::Format(u"client_bk_%s", key.c_str())) : nullptr;
  if (client == nullptr) return false;
  SetVisible(*progress, inProgress);
  SetVisible(*disabled, !inProgress);
  SetVisible(*client, inProgress);
  if (!inProgress) return true;

  kv::kvDMNode* campaign = DataNode(kCampaignNode, key);
  // Missing data, unlike a missing control, returns true: the remaining campaigns are still
  // refreshed, and this one does not count as continuable.
  if (campaign == nullptr) {
    kv::kvLog::Error(u"UIFrontResumeCampaign::onActivate(): There is no %s campaign node in campaigns.xml!", key.c_str());
    return true;
  }
  kv::kvDMNodeCollection missions;
  if (kv::kvDMNode* list = campaign->GetChild(u"missions")) list->FindNodes(u"mission", missions);
  const int32_t count = static_cast<int32_t>(missions.Count());
  if (count == 0) return true;

  auto* progressText = Control<kv::XStaticText>(panel, kv::kvString(u"lbMissionProgress"));
  if (progressText == nullptr) return false;
  // The last list entry stands for the finished campaign. With 5 entries, mission 2 shows "2/4"
  // and mission 4 shows the finished text.
  progressText->SetText(mission == count - 1 ? app::Localize(kv::kvString(u"SELECT_CAMPING_FINISHED"), true)
                                             : kv::kvString::Format(u"%d/%d", mission, count - 1));
  progressText->Refresh();

  // Keeps the lookup inside the list when the stored index is past its end: with 5 entries, 7
  // becomes 4. The empty list has already returned, so the upper bound is never below the lower
  // one.
  const int32_t shown = std::clamp(mission, 0, count - 1);
  const kv::kvString scenarioName = missions.getItem(static_cast<uint32_t>(shown))->getValue().toWString();
  kv::kvDMNode* scenario = DataNode(u"/root/game/scenarios/*/scenario[@name='%s']", scenarioName);
  if (scenario == nullptr) {
    kv::kvLog::Error(u"UIFrontResumeCampaign::onActivate(): There is no such scenario: %s!", scenarioName.c_str());
    return true;
  }
  auto* title = Control<kv::XTextButton>(panel, kv::kvString(u"btnMissionTitle"));
  if (title == nullptr) return false;
  title->SetText(LocalizedValue(*scenario, u"UI/caption"));
  title->Refresh();
  auto* description = Control<kv::XStaticText>(panel, kv::kvString(u"lbMissionDescription"));
  if (description == nullptr) return false;
  description->SetText(LocalizedValue(*scenario, u"UI/description_preview"));
  description->Refresh();
  auto* picture = Control<kv::XSprite>(panel, kv::kvString(u"sprMissionSprite"));
  if (picture == nullptr) return false;
  const kv::kvString own = kv::kvString::Format(u"%s/%s.dds", m_resourceDir.c_str(), scenarioName.c_str());
  // A scenario without a picture of its own gets the shared one from the same folder.
  picture->SetSprite(ResourceExists(own) ? own : kv::kvString::Format(u"%s/%s", m_resourceDir.c_str(), m_unknownMissionSprite.c_str()));
  // Reached only once title, description and picture are all set, so an earlier exit never enables
  // the menu button on this campaign's account.
  continuable = true;
  return true;
}

void UIFrontResumeCampaign::onContinueCampaign() {
  const kv::kvString key = SenderKey(kContinueButton, CurrentSender());
  // Without a known sender, or when the choice could not be stored, the event is not raised.
  if (key.empty() || !StoreChoice(key)) return;
  GetOwner()->InvokeEvent(m_event, nullptr, 0);
}
