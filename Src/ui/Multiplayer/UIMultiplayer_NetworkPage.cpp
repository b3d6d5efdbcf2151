/*
 * Connects the page's controls to two actions, creating a stage and joining one, whose work the
 * derived pages supply. Binding happens once during creation; from then on Run refreshes both
 * buttons from the same conditions that the click handlers test again. A join click ends in either
 * action, depending on the selected row.
 */
#include "ui/Multiplayer/UIMultiplayer_NetworkPage.h"

#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/UIChat.h"
#include "ui/Multiplayer/UIMultiplayerPlayersList.h"
#include "ui/Multiplayer/UIMultiplayerStagesList.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Multiplayer/WaitOutcome.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"

UIMultiplayer_NetworkPage::UIMultiplayer_NetworkPage(kv::XWin* parent, const kv::kvString& name)
    : kv::XWinLua(parent, name) {}

void UIMultiplayer_NetworkPage::onGUICreate() {
  // A repeated creation call skips this block, so the click handlers are not registered a second
  // time.
  if (!IsBound()) {
    auto* stages = FindPageControl<UIMultiplayerStagesList>(*this, u"ctrlStages");
    if (stages == nullptr) return;
    auto* players = FindPageControl<UIMultiplayerPlayersList>(*this, u"ctrlPlayers");
    if (players == nullptr) return;
    auto* create = FindPageControl<kv::XButton>(*this, u"btnStageCreate");
    if (create == nullptr) return;
    auto* join = FindPageControl<kv::XButton>(*this, u"btnStageJoin");
    if (join == nullptr) return;
    auto* chat = FindPageControl<UIChat>(*this, u"ctrlChat");
    if (chat == nullptr) return;
    // The members are set after the last lookup has succeeded, which is why IsBound can answer for
    // all five by testing m_pChat alone.
    m_pStagesList = stages;
    m_pPlayersList = players;
    m_pCreateButton = create;
    m_pJoinButton = join;
    m_pChat = chat;
    SetWindowEnabled(m_pJoinButton, false);
    ListenToNamedControl(*this, u"btnStageCreate", u"OnClick", this, &UIMultiplayer_NetworkPage::OnCreateClicked);
    ListenToNamedControl(*this, u"btnStageJoin", u"OnClick", this, &UIMultiplayer_NetworkPage::OnJoinClicked);
    ListenToNamedControl(*this, u"ctrlStages", u"OnDblClick", this, &UIMultiplayer_NetworkPage::OnJoinClicked);
  }
  ModifyFlags(kHasHint, 0);
  kv::XWinLua::onGUICreate();
}

bool UIMultiplayer_NetworkPage::Run() {
  if (IsBound()) {
    SetWindowEnabled(m_pJoinButton, CanJoinStage());
    SetWindowEnabled(m_pCreateButton, CanCreateStage());
  }
  return kv::XWinLua::Run();
}

bool UIMultiplayer_NetworkPage::CanJoinStage() {
  UIMultiplayerStageInfo* stage = m_pStagesList != nullptr ? m_pStagesList->GetSelectedStage() : nullptr;
  return stage != nullptr && stage->CanJoin();
}

void UIMultiplayer_NetworkPage::OnCreateClicked() {
  if (!CanCreateStage()) return;
  m_nCreateMode = kCreateByButton;
  CreateStage();
}

void UIMultiplayer_NetworkPage::OnJoinClicked() {
  // A double click on the list arrives here without passing through the join button, so its
  // disabled state does not cover this path. The test also guarantees that the selected stage is
  // not null below.
  if (!CanJoinStage()) return;
  if (!m_pStagesList->GetSelectedStage()->IsServerEntry()) {
    // Set before CreateStage so that the mode is already in place when the derived page's creation
    // starts.
    m_nCreateMode = kCreateByPlaceholder;
    CreateStage();
    return;
  }
  JoinStage();
}

void UIMultiplayer_NetworkPage::ClearEngineError() { ClearOnlineError(); }

kv::kvDataStorage UIMultiplayer_NetworkPage::CurrentPayload() const { return CurrentEventPayload(GetEventQueue()); }

bool UIMultiplayer_NetworkPage::FinishStep(const char16_t* reasonKey) { return FinishWaitStep(CurrentPayload(), reasonKey); }
