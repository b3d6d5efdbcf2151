// The account page's online roads: the nick query of an existing account, its start, a further
// nick (the dialog is UIInet_NewNickPage.h), a new account's creation and start, and their ends.
#include "app/Process/gsLocable.h"
#include "app/Transport/OnlineSession.h"
#include "online/Online/gsAccountJobs.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsEngineJobs.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsPeerJobs.h"
#include "online/Online/gsPresenceWrapper.h"
#include "online/Online/gsStatJobs.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/FrontEnd/UIInetPageControls.h"
#include "ui/FrontEnd/UIInetSubPages.h"
#include "ui/FrontEnd/UIInet_NewNickPage.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XListBox.h"

namespace {

using kv::kvString;

// The common head of the online roads. The caller owns the returned tree, appends its own jobs
// behind these two and gives it away through RunJobs.
gs::JobQueue* EngineOnline() {
  auto* tree = new gs::JobQueue();
  tree->AddJob(new gs::JobInitEngine(app::OnlineSession::kModeInternet))->AddJob(new gs::JobAvailableCheck());
  return tree;
}

// A missing value reads as 0, so an outcome without either entry is neither a success nor a cancel
// and is treated as a failure.
bool Succeeded(const kv::kvDataStorage& outcome) { return outcome.GetInt(u"success", 0) == 1; }
bool Canceled(const kv::kvDataStorage& outcome) { return outcome.GetInt(u"canceled", 0) == 1; }

}  // namespace

// Used for an existing and for a new account alike; the batch goes into a queue as one step.
gs::Job* UIInet_ProfilePage::LoginBatch(const gs::LoginInfo& account) {
  auto* logins = new gs::JobBatch();
  logins->AddJob(new gs::JobStatLogin(account))
      ->AddJob(new gs::JobPeerLogin(account, 1))
      ->AddJob(new gs::JobGPLogin(account, true));
  return logins;
}

void UIInet_ProfilePage::RunJobs(const char16_t* name, gs::Job* tree, int32_t finishedEvent) {
  // The dialog is a child of the page: it owns the tree and destroys itself at its end.
  new UIWaiting(this, kvString(name), tree, true, finishedEvent);
}

// Changes the store only; the callers save afterwards, together with their change to the profile.
void UIInet_ProfilePage::RememberOrForget(const gs::LoginInfo& account, bool remember) {
  ProfileManager& store = ProfileManager::Instance();
  if (remember) {
    store.RememberPassword(account);
  } else {
    store.ForgetPassword(account.email);
  }
}

// The nick is needed only for starting. The nick query and the new-nick dialog pass false, since
// the account may have no nick to choose yet. On failure the reason is already in the label, so
// callers just return.
std::optional<gs::LoginInfo> UIInet_ProfilePage::CheckedExistAccount(bool nickRequired) {
  const gs::LoginInfo account = GetExistAccount();
  kvString error;
  if (ValidateAccountFields(account, nickRequired, &error)) return account;
  AppendExistNotification(error);
  return std::nullopt;
}

void UIInet_ProfilePage::ExistLogin() {
  if (IsWaiting()) return;
  ResetExistLogin();
  const std::optional<gs::LoginInfo> account = CheckedExistAccount(false);
  if (!account) return;
  gs::JobQueue* tree = EngineOnline();
  tree->AddJob(new gs::JobGetNicks(*account));
  RunJobs(kExistLoginJob, tree, m_loginEvent);
}

// Adds the nicks found to the list and does not clear it first. Past the early returns, each way
// through ends with the engine off.
void UIInet_ProfilePage::TakeNickQuery() {
  const std::optional<kv::kvDataStorage> outcome = inet_page::CurrentOutcome(GetEventQueue());
  gs::Engine* engine = gs::Engine::Instance();
  if (!outcome || engine == nullptr) return;
  gs::LocableGuard hold(engine, true);
  // A failed query and a success without a presence wrapper both give null here; unless canceled,
  // both show the engine's error text.
  gs::PresenceWrapper* presence = Succeeded(*outcome) ? engine->FindPresenceWrapper() : nullptr;
  if (presence != nullptr && m_nicks != nullptr) {
    {
      // The presence lock is held only while the nicks are copied into the list; the engine's lock
      // stays until the end, so the wrapper is used under both.
      gs::LocableGuard presenceHold(presence, true);
      for (const kvString& nick : presence->GetUniqueNickList()) m_nicks->AddTextItem(nick, 0);
    }
    if (m_nicks->GetCount() > 0) m_nicks->SetSelected(0, false);
    const gs::LoginInfo account = GetExistAccount();
    RememberOrForget(account, inet_page::IsChecked(m_existRemember));
    ProfileManager& store = ProfileManager::Instance();
    store.TouchProfile(account);
    store.Save();
    m_bLoggedIn = true;
    // An account without unique nicks still counts as logged in; the text explains the empty list.
    if (m_nicks->GetCount() == 0) AppendExistNotification(kvString(kNoUniqueNicks));
  } else if (!Canceled(*outcome)) {
    AppendExistNotification(kvString(engine->GetErrorText()));
  }
  // The nick query does not stay logged in.
  engine->SetMode(app::OnlineSession::kModeOff);
}

void UIInet_ProfilePage::OnExistLoginFinished() { TakeNickQuery(); }

void UIInet_ProfilePage::OnExistCreateNick() {
  const std::optional<kv::kvDataStorage> outcome = inet_page::CurrentOutcome(GetEventQueue());
  // The query returns the full set of nicks, and TakeNickQuery appends. With 3 nicks listed and 4
  // returned, the list would show 7 without this. After a failure the old nicks stay.
  if (outcome && Succeeded(*outcome) && m_nicks != nullptr) m_nicks->Clear();
  TakeNickQuery();
}

void UIInet_ProfilePage::ExistNewNick() {
  if (IsWaiting()) return;
  ClearExistNotification();
  // The dialog gets e-mail and password only, and the event through which its jobs report to this
  // page.
  if (const std::optional<gs::LoginInfo> account = CheckedExistAccount(false))
    new UIInet_NewNickPage(this, account->email, account->password, m_createNickEvent);
}

void UIInet_ProfilePage::ExistStart() {
  // GetSelected is negative without a selection, and a start needs a chosen nick.
  if (m_nicks == nullptr || m_nicks->GetSelected() < 0 || IsWaiting()) return;
  ClearExistNotification();
  const std::optional<gs::LoginInfo> account = CheckedExistAccount(true);
  if (!account) return;
  gs::JobQueue* tree = EngineOnline();
  tree->AddJob(LoginBatch(*account));
  RunJobs(kExistStartJob, tree, m_startEvent);
}

void UIInet_ProfilePage::NewCreateNStart() {
  if (IsWaiting()) return;
  ClearNewNotification();
  const gs::LoginInfo account = GetNewAccount();
  kvString error;
  if (!ValidateAccountFields(account, true, &error)) {
    AppendNewNotification(error);
    inet_page::SwitchEngineOff();
    return;
  }
  gs::JobQueue* tree = EngineOnline();
  // The creation stands before the logins in the queue, because they sign in to the account it
  // makes.
  tree->AddJob(new gs::JobCreateAccount(account, true))->AddJob(LoginBatch(account));
  RunJobs(kNewCreateNStartJob, tree, m_newStartEvent);
}

// Shared end of both starts; the flag picks the account, the remember box and the label. Success
// returns early so that the shutdown at the bottom is not reached.
void UIInet_ProfilePage::FinishStart(bool existing) {
  const std::optional<kv::kvDataStorage> outcome = inet_page::CurrentOutcome(GetEventQueue());
  if (!outcome) return;
  if (Succeeded(*outcome)) {
    const gs::LoginInfo account = existing ? GetExistAccount() : GetNewAccount();
    ProfileManager& store = ProfileManager::Instance();
    store.AddProfile(account);
    RememberOrForget(account, inet_page::IsChecked(existing ? m_existRemember : m_newRemember));
    // Saved before the hand-over, so the profile is stored by the time the game takes on.
    store.Save();
    // The engine stays in Internet mode with its three logins for the Internet game.
    inet_page::HandOverToInternetGame(GetParent());
    return;
  }
  if (!Canceled(*outcome)) {
    // The text is fetched before ClearError below can wipe it.
    const kvString error = inet_page::EngineErrorText();
    if (existing) {
      AppendExistNotification(error);
    } else {
      AppendNewNotification(error);
    }
  }
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  // One lock spans the clearing and the mode change, so no other holder of the lock comes in
  // between.
  gs::LocableGuard hold(engine, true);
  if (existing) engine->ClearError();
  engine->SetMode(app::OnlineSession::kModeOff);
}

void UIInet_ProfilePage::OnExistStartFinished() { FinishStart(true); }
void UIInet_ProfilePage::OnNewCreateNStartFinished() { FinishStart(false); }
