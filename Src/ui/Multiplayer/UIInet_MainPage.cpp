/*
 * Shows the player's own data and starts the online actions. Creating the page binds the controls
 * and fills them, and UpdateProfile() refills them when the statistics service reports a change.
 * The two network actions follow one pattern: clear the old error, build a chain of jobs, hand it
 * to a UIWaiting dialog with an event id, and act on the outcome in that event's handler. The
 * handlers change the page on success, and a failed automatch may start the group room join by
 * itself.
 */
#include "ui/Multiplayer/UIInet_MainPage.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/Multiplayer/AutomatchJobs.h"
#include "ui/Multiplayer/GroupRoomJobs.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/OwnProfileBlock.h"
#include "ui/Multiplayer/StatReads.h"
#include "ui/Multiplayer/UIArmyProfileItem.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetSkillLabel.h"
#include "ui/Multiplayer/WaitOutcome.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

namespace {

UIInetGame* InetScreen() { return dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance()); }

}  // namespace

UIInet_MainPage::UIInet_MainPage(kv::XWin* parent) : kv::XWinLua(parent, kv::kvString(kName)) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  m_nGroupRoomJoinedEvent = RegisterPageEvent(u"GroupRoomJoined", &UIInet_MainPage::OnGroupRoomJoined);
  m_nAutomatchFinishedEvent = RegisterPageEvent(u"AutomatchFinished", &UIInet_MainPage::OnAutomatchFinished);
  // Both events lead to the same refill, since ShowProfile() re-reads profile and armies whichever
  // was updated; the order in which they arrive does not matter.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    for (const char16_t* event : {u"StatService.ProfileUpdated", u"StatService.ArmiesUpdated"})
      events->AddListener(kv::kvString(event), GetEventerId(), this, &UIInet_MainPage::UpdateProfile, GetEventQueue());
  }
}

kv::kvString UIInet_MainPage::GetClassName() const { return kv::kvString(u"UIInet_MainPage"); }

int32_t UIInet_MainPage::RegisterPageEvent(const char16_t* eventName, void (UIInet_MainPage::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // The caller then stores -1 as the event id, and no handler is attached.
  if (events == nullptr) return -1;
  const int32_t id = events->RegisterEvent(kv::kvString::Format(u"%s.%s", GetEventerName().c_str(), eventName), GetEventerId());
  events->AddListener(id, GetEventerId(), this, handler, GetEventQueue());
  return id;
}

void UIInet_MainPage::onGUICreate() {
  // The buttons are wired before the engine and label checks, so an early return below leaves them
  // connected.
  ListenToNamedControl(*this, u"btnGamesRoom", u"OnClick", this, &UIInet_MainPage::JoinGroupRoom);
  ListenToNamedControl(*this, u"btnAutomatch", u"OnClick", this, &UIInet_MainPage::Automatch);
  ListenToNamedControl(*this, u"btnFullProfile", u"OnClick", this, &UIInet_MainPage::ShowFullProfile);
  ListenToNamedControl(*this, u"btnLeaderboard", u"OnClick", this, &UIInet_MainPage::ShowLeaderboard);
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  engine->GetPeerWrapper();
  m_pNickname = FindPageControl<kv::XLabel>(*this, u"txtNickname");
  if (m_pNickname == nullptr) return;
  {
    // The block gives up the service's lock as soon as the nick is set, while the engine stays
    // locked until the method returns.
    gs::StatService& stats = engine->GetStatService();
    std::lock_guard<std::recursive_mutex> own(stats.GetLock());
    m_pNickname->SetText(stats.GetOwnNick());
  }
  m_pSkill = FindPageControl<UIInetSkillLabel>(*this, u"txtTacticalSkill");
  if (m_pSkill == nullptr) return;
  auto* place = FindPageControl<kv::XWin>(*this, u"cntArmyProfilesPlace");
  if (place == nullptr) return;
  // Created after the skill label was found, so a non-null first item tells UpdateProfile() that
  // everything it fills is there.
  for (int32_t army = 0; army < kArmies; ++army) m_pArmies[army] = new UIArmyProfileItem(place, army, false);
  kv::XWinLua::onGUICreate();
  UpdateProfile();
}

void UIInet_MainPage::OnStart() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  if (gs::PresenceWrapper* presence = engine->FindPresenceWrapper()) presence->SetStatus(0, nullptr, nullptr);
}

void UIInet_MainPage::UpdateProfile() {
  // The service's events can arrive while the controls are unbound, for example after an early
  // return from onGUICreate().
  if (m_pSkill != nullptr && m_pArmies[0] != nullptr)
    ReadStats([this](gs::Engine& engine, gs::StatService& stats) { ShowProfile(engine, stats); });
}

void UIInet_MainPage::ShowProfile(gs::Engine& engine, gs::StatService& stats) {
  const gs::StatData::ProfileData* profile = nullptr;
  const gs::StatData::ArmiesScopeData* armies = nullptr;
  // Both tables are asked for before either result is judged, so a profile that is not there yet
  // does not hold back the armies.
  const int32_t profileState = stats.RequestProfileData(static_cast<int32_t>(stats.GetOwnProfileId()), &profile, false);
  const int32_t armiesState = stats.RequestArmiesData(&armies, false);
  // The profile is indispensable and carries its own status besides the state of the request.
  // Leaving here keeps the texts already shown and the saved account untouched.
  if (profileState != 3 || profile == nullptr || profile->m_nStatus != 3) return;
  OwnProfileBlock block(*profile);
  m_pSkill->SetText(block.Skill());
  for (int32_t army = 0; army < kArmies; ++army) {
    const gs::StatData::ProfileArmyData* record = profile->GetArmy(army);
    if (record == nullptr) continue;
    // The armies table is optional: without it the item still gets the player's record, with a
    // null table, and a later armies update runs this again.
    const gs::StatData::ArmyData* table = armiesState == 3 && armies != nullptr ? armies->GetArmy(army) : nullptr;
    m_pArmies[army]->SetArmyData(*record, table, block.Ranks());
  }
  block.SaveForLoggedInAccount(engine);
}

void UIInet_MainPage::JoinGroupRoom() {
  // An error text left from an earlier attempt could otherwise be shown for this one.
  ClearOnlineError();
  new UIWaiting(this, kv::kvString(u"JoinGroupRoom"), CreateJoinGroupRoomJob(false), true, m_nGroupRoomJoinedEvent);
}

void UIInet_MainPage::Automatch() {
  ClearOnlineError();
  gs::JobQueue* queue = CreateJoinGroupRoomJob(true);
  auto* batch = new gs::JobBatch();
  batch->AddJob(new JobCheckStagesKeys());
  batch->AddJob(new JobWaitOwnTacticalSkill());
  // The batch is a single entry of the queue, so automatch comes after both of its jobs, and the
  // group room join already in the queue comes before them.
  queue->AddJob(batch);
  queue->AddJob(new JobInetStageAutomatch());
  new UIWaiting(this, kv::kvString(u"Automatch"), queue, true, m_nAutomatchFinishedEvent);
}

void UIInet_MainPage::ShowFullProfile() {
  UIInetGame* screen = InetScreen();
  if (gs::Engine::Instance() == nullptr || screen == nullptr) return;
  int32_t profileId = 0;
  // The id is copied out in the callback, and the page is opened after it has returned.
  ReadStats([&](gs::Engine&, gs::StatService& stats) { profileId = static_cast<int32_t>(stats.GetOwnProfileId()); });
  screen->ShowFullProfilePage(profileId);
}

void UIInet_MainPage::ShowLeaderboard() {
  UIInetGame* screen = InetScreen();
  if (gs::Engine::Instance() != nullptr && screen != nullptr) screen->ShowLeaderboardPage();
}

void UIInet_MainPage::OnGroupRoomJoined() {
  if (!FinishWaitStep(CurrentEventPayload(GetEventQueue()), u"MSG_GROUPROOM_FAILED")) return;
  if (UIInetGame* screen = InetScreen()) screen->ShowNetworkPage();
}

void UIInet_MainPage::OnAutomatchFinished() {
  const kv::kvDataStorage outcome = CurrentEventPayload(GetEventQueue());
  if (outcome.GetInt(u"success", 0) != 0) {
    if (UIInetGame* screen = InetScreen()) screen->ShowClientPage();
    return;
  }
  if (outcome.GetInt(u"canceled", 0) == 0) {
    // The room state is copied into a local so that both locks are released before a warning or a
    // new dialog opens. Without an engine or a peer wrapper it stays false, which leads to the
    // group room message.
    bool inGroupRoom = false;
    if (gs::Engine* engine = gs::Engine::Instance()) {
      gs::LocableGuard hold(*engine);
      if (gs::PeerWrapper* peer = engine->FindPeerWrapper()) {
        gs::LocableGuard own(*peer);
        inGroupRoom = peer->IsInRoom(gs::PeerWrapper::kGroupRoom);
      }
    }
    if (inGroupRoom) {
      // The warning has to come before JoinGroupRoom(), which starts by clearing the error text.
      // The network page is then reached through that join's own handler.
      ShowOnlineWarning(nullptr);
      JoinGroupRoom();
    } else {
      ShowOnlineWarning(u"MSG_GROUPROOM_FAILED");
    }
  }
  // Failed and cancelled waits both end here; with success 0 and canceled 1 this is all that
  // happens.
  ClearOnlineError();
}
