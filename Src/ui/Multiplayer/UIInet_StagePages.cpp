/*
 * Collects the options for creating or joining a game and turns them into a job run by a waiting
 * dialog. Each page finds and wires its controls in onGUICreate, and its confirm button starts the
 * dialog on the page's parent before the page destroys itself. CreateStageJob is shared with the
 * network page, which calls it directly when no options are asked for. The finish event id given
 * to a page is passed on to the dialog, so the outcome goes to the page's creator.
 */
#include "ui/Multiplayer/UIInet_StagePages.h"

#include "online/Online/gsPeerJobs.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Screens/UISlider.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using gs::PeerWrapper;

constexpr const char16_t* kFadeIn = u"alpha_begin: 0; alpha_end:1; duration:0.25; endless:0";
constexpr const char16_t* kFadeOut = u"alpha_begin: 1; alpha_end:0; duration:0.15; endless:1";

// Parse has to come before Start, as the description supplies the range and duration.
void Fade(kv::XWin& window, const char16_t* description) {
  auto* effect = new kv::kvEffect();
  effect->Parse(kv::kvString(description));
  effect->Start();
  window.SetEffect(effect);
}

// Publishes one description key in the staging room and as the local player's group-room key.
void Publish(PeerWrapper& peer, const kv::kvString& nick, const char16_t* key, const kv::kvString& value) {
  peer.SetRoomKey(PeerWrapper::kStagingRoom, key, value.c_str());
  peer.SetKey(PeerWrapper::kGroupRoom, nick.c_str(), key, value.c_str());
}

}  // namespace

void MaskPasswordBox(kv::XEdit* box) {
  if (box != nullptr && box->GetPasswordChar() == 0) box->SetPasswordChar(kPasswordMask);
}

// The keys are published during this call, while the room is created later, when the returned
// queue runs.
gs::Job* CreateStageJob(const kv::kvString& name, bool ranked, const kv::kvString& password) {
  const bool published = ReadPeer([&](PeerWrapper& peer) {
    gs::Engine::Instance()->ClearError();
    const kv::kvString nick = peer.GetNick();
    kv::kvString encoded;
    EncodeWideBase64Star(encoded, name);
    Publish(peer, nick, u"GN", encoded);
    Publish(peer, nick, u"GR", kv::kvString::Format(u"%d", ranked ? 1 : 0));
    // Other players learn only that a password exists: "abc" publishes "1" and an empty one "0".
    // The text itself goes to the create job.
    Publish(peer, nick, u"GP", kv::kvString::Format(u"%d", password.empty() ? 0 : 1));
    return true;
  });
  // Returning before the queue is built means there is nothing to release on failure.
  if (!published) return nullptr;
  auto* queue = new gs::JobQueue();
  // Creation is queued ahead of the ready job, since the host can be marked ready only in a room
  // that exists.
  queue->AddJob(new gs::JobInetStageCreate(0, password))->AddJob(new gs::JobInetStageReady(true));
  return queue;
}

UIInet_CreateStagePage::UIInet_CreateStagePage(kv::XWin* parent, int32_t finishedEvent)
    : kv::XWinLua(parent, kv::kvString(kName)), m_nFinishedEvent(finishedEvent) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

// The five controls are looked up before anything else. If one is missing, the page returns with
// no listeners attached and without the base's creation step.
void UIInet_CreateStagePage::onGUICreate() {
  m_edStageName = FindPageControl<kv::XEdit>(*this, u"edStageName");
  if (m_edStageName == nullptr) return;
  m_chkPassworded = FindPageControl<kv::XCheckBox>(*this, u"chkPassworded");
  if (m_chkPassworded == nullptr) return;
  m_edPassword = FindPageControl<kv::XEdit>(*this, u"edPassword");
  if (m_edPassword == nullptr) return;
  m_chkRanked = FindPageControl<kv::XCheckBox>(*this, u"chkRanked");
  if (m_chkRanked == nullptr) return;
  m_btnCreate = FindPageControl<kv::XButton>(*this, u"btnCreate");
  if (m_btnCreate == nullptr) return;
  MaskPasswordBox(m_edPassword);
  ListenToNamedControl(*this, u"chkPassworded", u"OnChange", this, &UIInet_CreateStagePage::OnPasswordedChanged);
  ListenToNamedControl(*this, u"btnCreate", u"OnClick", this, &UIInet_CreateStagePage::Create);
  ListenToNamedControl(*this, u"btnClose", u"OnClick", this, &UIInet_CreateStagePage::OnCloseClicked);
  ListenToNamedControl(*this, u"btnClose2", u"OnClick", this, &UIInet_CreateStagePage::OnCloseClicked);
  m_edStageName->SetFocus();
  m_chkPassworded->SetChecked(false);
  // Hidden explicitly to agree with the unchecked box, so the starting state does not rest on a
  // change event.
  m_edPassword->ModifyFlags(0, kVisible);
  m_chkRanked->SetChecked(true);
  kv::XWinLua::onGUICreate();
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    engine->GetPeerWrapper();
  }
  ReadPeer([this](PeerWrapper& peer) {
    m_edStageName->SetText(PeerWrapper::ToDisplayNick(peer.GetNick()), false);
    return true;
  });
  if (auto* frame = dynamic_cast<kv::XSprite*>(FindChildByName(kv::kvString(u"window"), false))) new UIPopuper(frame);
}

// Showing the box also empties it, so a password typed before unchecking does not reappear when
// the box is checked again.
void UIInet_CreateStagePage::OnPasswordedChanged() {
  if (m_chkPassworded == nullptr || m_edPassword == nullptr) return;
  if (m_chkPassworded->IsChecked()) {
    m_edPassword->ModifyFlags(kVisible, 0);
    m_edPassword->SetFocus();
    m_edPassword->SetText(kv::kvString(), false);
    Fade(*m_edPassword, kFadeIn);
  } else {
    m_edPassword->ModifyFlags(0, kVisible);
    Fade(*m_edPassword, kFadeOut);
  }
}

void UIInet_CreateStagePage::Create() {
  if (m_edStageName != nullptr && m_chkPassworded != nullptr && m_edPassword != nullptr && m_chkRanked != nullptr) {
    // The checkbox decides, not the text: "abc" left in the hidden box still gives an empty
    // password and an open game.
    const kv::kvString password = m_chkPassworded->IsChecked() ? m_edPassword->GetText() : kv::kvString();
    // A null job starts no dialog, yet the page closes all the same. The dialog is parented beside
    // this page because the page is destroyed next.
    if (gs::Job* job = CreateStageJob(m_edStageName->GetText(), m_chkRanked->IsChecked(), password))
      new UIWaiting(GetParent(), kv::kvString(u"CreateStage"), job, true, m_nFinishedEvent);
  }
  Destroy();
}

void UIInet_CreateStagePage::OnCloseClicked() { Destroy(); }

// The name is kept by value, because the caller's string is a local that is gone before the player
// presses the button.
UIInet_JoinStagePage::UIInet_JoinStagePage(kv::XWin* parent, const kv::kvString& gameName, int32_t finishedEvent)
    : kv::XWinLua(parent, kv::kvString(kName)), m_sGameName(gameName), m_nFinishedEvent(finishedEvent) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

void UIInet_JoinStagePage::onGUICreate() {
  m_edPassword = FindPageControl<kv::XEdit>(*this, u"edPassword");
  // Without the password box no button is wired, and the base's creation step is skipped.
  if (m_edPassword == nullptr) return;
  MaskPasswordBox(m_edPassword);
  m_edPassword->SetFocus();
  ListenToNamedControl(*this, u"btnJoin", u"OnClick", this, &UIInet_JoinStagePage::Join);
  ListenToNamedControl(*this, u"btnClose", u"OnClick", this, &UIInet_JoinStagePage::OnCloseClicked);
  ListenToNamedControl(*this, u"btnClose2", u"OnClick", this, &UIInet_JoinStagePage::OnCloseClicked);
  kv::XWinLua::onGUICreate();
}

void UIInet_JoinStagePage::Join() {
  if (m_edPassword != nullptr) {
    // Clears an earlier error so that it is not still set when the join begins.
    if (gs::Engine* engine = gs::Engine::Instance()) engine->ClearError();
    new UIWaiting(GetParent(), kv::kvString(u"JoinStage"), new gs::JobInetStageJoin(m_sGameName, m_edPassword->GetText()),
                  true, m_nFinishedEvent);
  }
  Destroy();
}

void UIInet_JoinStagePage::OnCloseClicked() { Destroy(); }
