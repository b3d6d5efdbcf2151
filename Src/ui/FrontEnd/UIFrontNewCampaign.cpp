#include "ui/FrontEnd/UIFrontNewCampaign.h"

#include <utility>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

constexpr const char16_t* kEventName = u"StartCampaign";
constexpr const char16_t* kStartButton = u"btnStartCampaign_%s";
constexpr const char16_t* kTutorialSetting = u"settings/tutorial/completed";

UIFrontNewCampaign::Question& Answerer() {
  static UIFrontNewCampaign::Question question;
  return question;
}

kv::kvString Text(kv::kvDMNode& node, std::u16string_view path, const kv::kvString& fallback) {
  return node.GetValueByPath(path, Variant::fromWString(fallback)).toWString();
}

// A shown text of the campaign: a key of the language file shows its text; any other value, a
// display text, shows as stored (nothing is reported for it).
kv::kvString Shown(kv::kvDMNode& node, std::u16string_view path, const kv::kvString& fallback) {
  return app::Localize(Text(node, path, fallback), false);
}

}  // namespace

UIFrontNewCampaign::UIFrontNewCampaign(UIMainMenu* owner) : UIFrontCampaignBase(owner, kv::kvString(kWindowName)) {
  m_event = RegisterEvent(kv::kvString(kEventName));
  BuildScreen(kScript);
}

int32_t UIFrontNewCampaign::GetEventId(const kv::kvString& eventName) const { return eventName == kEventName ? m_event : -1; }

void UIFrontNewCampaign::SetQuestion(Question question) { Answerer() = std::move(question); }

int32_t UIFrontNewCampaign::Ask(const kv::kvString& text, const kv::kvString& caption) {
  if (Answerer()) return Answerer()(text, caption, kQuestionStyle);
  return ShowAppMessageBox(text.c_str(), caption.c_str(), kQuestionStyle);
}

void UIFrontNewCampaign::onGUICreate() {
  for (const kv::kvString& key : GetCampaignKeys()) BindCampaign(key);
  UIFrontCampaignBase::onGUICreate();
}

void UIFrontNewCampaign::BindCampaign(const kv::kvString& key) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* campaign = DataNode(kCampaignNode, key);
  if (campaign == nullptr) return;
  BindClick(kStartButton, key, &UIFrontNewCampaign::onStartCampaign);
  kv::XWin* panel = KeyControl<kv::XWin>(u"camping_bk_%s", key);
  if (panel == nullptr) return;
  auto* title = Control<kv::XTextButton>(panel, kv::kvString(u"btnCampingTitle"));
  if (title == nullptr) return;
  title->SetText(Shown(*campaign, u"UI/caption", key));
  auto* description = Control<kv::XStaticText>(panel, kv::kvString(u"lbCampingDescription"));
  if (description == nullptr) return;
  description->SetText(Shown(*campaign, u"UI/description", key));
  auto* picture = Control<kv::XSprite>(panel, kv::kvString(u"sprCampaignSprite"));
  if (picture == nullptr) return;
  const kv::kvString sprite = Text(*campaign, u"UI/sprite", kv::kvString());
  picture->SetSprite(sprite.empty() ? kv::kvString(u"texture:Data/GUI/white.dds; mode:none, src-rect:0|0|16|16")
                                    : kv::kvString::Format(u"texture: %s, mode:none", sprite.c_str()));
}

void UIFrontNewCampaign::UpdatePage() {
  if (!IsCreated()) return;
  for (const kv::kvString& key : GetCampaignKeys()) {
    kv::XWin* button = KeyControl<kv::XWin>(kStartButton, key);
    if (button == nullptr) return;
    const bool open = CampaignSetting(key, u"progress/mission", 0) >= 0;
    SetEnabled(*button, open);
    // A closed campaign shows as closed: no start button (a disabled one drawn as the skin draws
    // it looked like a button that does nothing) and no difficulty to choose, nor its caption
    // (a screen may leave that label out).
    SetShown(*button, open);
    if (kv::XWin* list = KeyControl<kv::XWin>(kDifficultyList, key)) SetShown(*list, open);
    if (kv::XWin* label = FindChildByName(kv::kvString::Format(u"lbDifficulty_%s", key.c_str()), false))
      SetShown(*label, open);
  }
  UIFrontCampaignBase::UpdatePage();
}

bool UIFrontNewCampaign::OfferTutorial() {
  app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr || !profile->GetValue(kTutorialSetting, Variant::fromWString(u"")).toWString().empty()) return true;
  // Stored before asking: the offer comes once, whatever the answer.
  profile->SetValue(kTutorialSetting, Variant::fromWString(u"Aborted"));
  profile->SaveCurrentProfile();
  if (Ask(app::Localize(kv::kvString(u"MSG_ASK_TUTORIAL_TEXT"), true), app::Localize(kv::kvString(u"MSG_ASK_TUTORIAL_TITLE"), true)) != kYes)
    return true;
  GetOwner()->SelectPage(kv::kvString(u"FrontTutorial"));
  return false;
}

void UIFrontNewCampaign::onStartCampaign() {
  // Taken first: a question's modal loop dispatches other events meanwhile.
  const int32_t sender = CurrentSender();
  if (!OfferTutorial()) return;
  const kv::kvString key = SenderKey(kStartButton, sender);
  if (key.empty()) return;
  if (CampaignSetting(key, u"progress/mission", 0) > 0 &&
      Ask(kv::kvString(u"$MSG_CAMPING_RESTART_CONFIRMATION_TEXT"), kv::kvString(u"$MSG_CAMPING_RESTART_CONFIRMATION_CAPTION")) != kYes)
    return;
  if (app::Profile* profile = app::Profile::Instance()) {
    const kv::kvString path = kv::kvString::Format(u"settings/campaigns/%s", key.c_str());
    // Without defaults to refill it from, clearing the branch would only lose the progress.
    if (profile->HasNode(path) && !profile->ResetBranch(path)) {
      kv::kvLog::Error(u"UIFrontNewCampaign::onStartCampaign: no default settings for the campaign %s", key.c_str());
      return;
    }
  }
  if (!StoreChoice(key)) return;
  GetOwner()->InvokeEvent(m_event, nullptr, 0);
}
