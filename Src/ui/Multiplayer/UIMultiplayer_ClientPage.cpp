/*
 * Shows a joined stage to a client and manages whether its player is ready. Stage keys arrive
 * through onStageKey, which writes the host's choices into the battle parameters and the controls
 * and then withdraws readiness. Run keeps the ready button in step with canBeReady, while setReady
 * changes the state only after sendReady succeeds. Leaving by cancel, kick or a vanished host sets
 * m_bLeft, which makes later stage keys and kicks do nothing.
 */
#include "ui/Multiplayer/UIMultiplayer_ClientPage.h"

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Multiplayer/StagingPageSupport.h"
#include "ui/Multiplayer/UIChat.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Multiplayer/UISlotsContainer.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

// The localised text of the value's entry; empty for a value outside the table.
template <size_t N>
kv::kvString ResourcesText(const char* const (&texts)[N], int32_t value) {
  // The value comes from the host's key, so it is checked before it indexes the table: with three
  // texts, -1 and 3 both give an empty string.
  if (value < 0 || static_cast<size_t>(value) >= N) return kv::kvString();
  return app::LocalizeNarrow(texts[value]);
}

bool StartsWith(const kv::kvString& text, const char16_t* prefix) {
  return std::u16string_view(text).starts_with(prefix);
}

}  // namespace

UIMultiplayer_ClientPage::UIMultiplayer_ClientPage(kv::XWin* parent, const kv::kvString& name,
                                                   logic::COMBAT_PARAMS* params)
    : kv::XWinLua(parent != nullptr ? parent : GameScreenPagePlace(), name) {
  m_pCombatParams = params != nullptr ? params : GameScreenCombatParams();
  // Without passed parameters or a game screen the page falls back to its own, so m_pCombatParams
  // is never null afterwards.
  if (m_pCombatParams == nullptr) m_pCombatParams = &m_ownParams;
  m_pCombatParams->mode = logic::COMBAT_PARAMS::kModeJoin;
  // Fresh parameters name a placeholder scenario: readiness waits for the host's.
  m_pCombatParams->scenario.clear();
}

void UIMultiplayer_ClientPage::OnStart() {
  checkHostPresent();
  onPageStarted();
}

void UIMultiplayer_ClientPage::onGUICreate() {
  // The buttons are bound before the lookups that can return early, so a page with another control
  // missing still gets its cancel handler.
  BindStagingClick(this, u"btnCancel", &UIMultiplayer_ClientPage::onCancelClicked);
  BindStagingClick(this, u"btnReadyStatus", &UIMultiplayer_ClientPage::onReadyClicked);
  auto* caption = FindIMControl<kv::XLabel>(*this, u"txtScenarioName");
  if (caption == nullptr) return;
  auto* slots = FindIMControl<UISlotsContainer>(*this, u"cntSlots");
  if (slots == nullptr) return;
  auto* map = FindIMControl<kv::XSprite>(*this, u"sprMissionMap");
  if (map == nullptr) return;
  auto* ready = FindIMControl<kv::XTextButton>(*this, u"btnReadyStatus");
  if (ready == nullptr) return;
  auto* quantity = FindIMControl<kv::XLabel>(*this, u"txtResourcesQuantity");
  if (quantity == nullptr) return;
  auto* increase = FindIMControl<kv::XLabel>(*this, u"txtResourcesIncrease");
  if (increase == nullptr) return;
  auto* chat = FindIMControl<UIChat>(*this, u"ctrlChat");
  if (chat == nullptr) return;
  // The members are stored only once all lookups have succeeded; until then they stay null, which
  // is why the methods below test them.
  m_txtScenarioName = caption;
  m_cntSlots = slots;
  m_sprMissionMap = map;
  m_btnReadyStatus = ready;
  m_txtResourcesQuantity = quantity;
  m_txtResourcesIncrease = increase;
  m_ctrlChat = chat;

  setReadyButton(false);
  kv::XWinLua::onGUICreate();
  // The stage's keys are applied after the members are stored, since setScenario and the resource
  // methods skip controls that are still null. The slots refresh last, once a scenario has had the
  // chance to set their layout.
  applyStageKeys();
  m_cntSlots->refreshFromStage();
}

bool UIMultiplayer_ClientPage::Run() {
  if (m_btnReadyStatus != nullptr && IsVisibleChain()) SetWindowEnabled(m_btnReadyStatus, canBeReady());
  return kv::XWinLua::Run();
}

bool UIMultiplayer_ClientPage::canBeReady() {
  return !m_pCombatParams->scenario.empty() && m_nReadyBlock <= 0 && !m_bCannotPlay && m_cntSlots != nullptr &&
         m_cntSlots->canStart();
}

void UIMultiplayer_ClientPage::setReady(bool ready) {
  // Only becoming ready is conditional; a player can withdraw even when canBeReady is false.
  if (ready && !canBeReady()) return;
  if (m_bReady != ready && sendReady(ready)) setReadyButton(ready);
}

void UIMultiplayer_ClientPage::onReadyClicked() { setReady(!m_bReady); }

void UIMultiplayer_ClientPage::setReadyButton(bool ready) {
  m_bReady = ready;
  if (m_btnReadyStatus != nullptr)
    m_btnReadyStatus->SetText(app::LocalizeNarrow(ready ? "CLIENT_STATUS_BTN_UNREADY" : "CLIENT_STATUS_BTN_READY"));
}

void UIMultiplayer_ClientPage::dropReadiness() {
  if (m_bReady && sendReady(false)) setReadyButton(false);
}

void UIMultiplayer_ClientPage::adjustReadyBlock(bool raise) {
  // A count lets several reasons overlap: after two raises and one lowering it is 1 and still
  // blocks. Reaching 0 lifts the block but does not restore readiness; the player has to click
  // again.
  m_nReadyBlock += raise ? 1 : -1;
  if (m_nReadyBlock > 0) dropReadiness();
}

void UIMultiplayer_ClientPage::onStageKey(const kv::kvString& name, const kv::kvString& value) {
  if (m_bLeft) return;
  if (name == u"MN") {
    setScenario(value);
  } else if (name == u"RI") {
    showResourcesIncrease(kv::ParseLeadingInt32(value));
  } else if (name == u"RQ") {
    // The rows' keys are matched by prefix, so whatever follows kStatusKey or kRaceKey in the name
    // does not matter here.
    showResourcesQuantity(kv::ParseLeadingInt32(value));
  } else if (StartsWith(name, UISlotsContainer::kStatusKey) || StartsWith(name, UISlotsContainer::kRaceKey)) {
    dropReadiness();
  }
}

void UIMultiplayer_ClientPage::setScenario(const kv::kvString& name) {
  m_pCombatParams->scenario = name;
  kv::kvString caption;
  // The tag stays -1 unless GetScenarioCaption supplies a node id.
  int32_t nodeId = -1;
  GetScenarioCaption(caption, name, nullptr, &nodeId);
  if (m_txtScenarioName != nullptr) {
    m_txtScenarioName->SetText(caption);
    m_txtScenarioName->SetTag(nodeId);
  }
  if (m_sprMissionMap != nullptr) m_sprMissionMap->SetSprite(ScenarioPicturePath(name));
  const int32_t type = GetScenarioGameType(name);
  // A scenario without a known game type leaves the slots in their previous layout.
  if (type != kNoGameType && m_cntSlots != nullptr)
    m_cntSlots->setLayout(GetGameTypeTeams(type), GetGameTypePlayersPerTeam(type));
  dropReadiness();
}

void UIMultiplayer_ClientPage::showResourcesIncrease(int32_t value) {
  // The parameter takes the value as it came, even one outside the text table; the label is then
  // blank.
  m_pCombatParams->resources_increase = value;
  if (m_txtResourcesIncrease != nullptr) m_txtResourcesIncrease->SetText(ResourcesText(kResourcesIncreaseTexts, value));
  dropReadiness();
}

void UIMultiplayer_ClientPage::showResourcesQuantity(int32_t value) {
  m_pCombatParams->resources_quantity = value;
  if (m_txtResourcesQuantity != nullptr) m_txtResourcesQuantity->SetText(ResourcesText(kResourcesQuantityTexts, value));
  dropReadiness();
}

bool UIMultiplayer_ClientPage::checkHostPresent() {
  // Also true once the page has left, so a repeated check neither leaves twice nor shows a second
  // warning.
  if (m_bLeft || !isInStage() || isHostPresent()) return true;
  leaveWithWarning(kv::kvString(u"$MSG_HOST_CLOSED_LOBBY"));
  return false;
}

void UIMultiplayer_ClientPage::onKicked(const kv::kvString& reason) {
  if (m_bLeft) return;
  leaveWithWarning(reason.empty() ? AppTranslateText("MSG_YOU_ARE_KICKED_FROM_ROOM") : reason);
}

void UIMultiplayer_ClientPage::leaveWithWarning(const kv::kvString& text) {
  // Set before leaveStage, so that any stage key or kick arriving while the stage is being left is
  // already ignored.
  m_bLeft = true;
  leaveStage();
  showNetworkPage();
  PostStagingWarning(text);
}

void UIMultiplayer_ClientPage::onCancelClicked() {
  m_bLeft = true;
  leaveStage();
  showNetworkPage();
}

void UIMultiplayer_ClientPage::showNetworkPage() { ShowGameScreenNetworkPage(); }
