/*
 * Runs the sign-in with a saved Internet account. The profile list supplies e-mail and nick, the
 * password box supplies the rest, and GetAccount joins them whenever they are needed. OnStart
 * turns that account into a job tree and gives it to a waiting dialog, whose end comes back
 * through m_finishedEvent to OnLoginStartFinished, where the account is stored and the game taken
 * on, or the engine switched off. Run works beside this in each frame: it carries out a postponed
 * deletion and keeps the start button in step with the input. The control pointers are set
 * together in onGUICreate, so one that is set vouches for the others.
 */
#include "ui/FrontEnd/UIInet_LoginPage.h"

#include <string_view>

#include "app/Localization/Localization.h"
#include "app/Transport/OnlineSession.h"
#include "online/Online/gsAccountJobs.h"
#include "online/Online/gsEngineJobs.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsPeerJobs.h"
#include "online/Online/gsStatJobs.h"
#include "online/Services/gsTexts.h"
#include "platform/Shell/StartProgram.h"
#include "platform/Window/GlWindow.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIInetPageControls.h"
#include "ui/FrontEnd/UIInetProfilesContainer.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIScreenHider.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Data/Variant.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

// Set by the constructor and cleared by the destructor; Current hands it out, so a caller must
// expect null.
UIInet_LoginPage* g_current = nullptr;

// The recovery page's hider: it takes the mouse for a while, so a second click opens nothing.
constexpr float kHiderHold = 5.0f;
constexpr float kHiderFade = 0.3f;

// Null means either that no child has the name or that the child is of another type; onGUICreate
// treats both as a missing control.
template <class T>
T* Control(kv::XWin& parent, const char16_t* name) {
  return dynamic_cast<T*>(parent.FindChildByName(kvString(name), false));
}

bool StartsWith(const kvString& text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

// The event is registered before any login can start, because RunLoginJobs passes its id to the
// dialog. A negative id means no registration, and then no listener is added.
UIInet_LoginPage::UIInet_LoginPage(kv::XWin* parent, const kvString& name) : UICommon(parent, name) {
  g_current = this;
  m_finishedEvent = RegisterEvent(kvString(kFinishedEvent));
  if (kv::kvEventManager* events = kv::kvEventManager::Instance(); events != nullptr && m_finishedEvent >= 0)
    events->AddListener(m_finishedEvent, GetEventerId(), this, &UIInet_LoginPage::OnLoginStartFinished, GetEventQueue());
}

// The comparison matters when a second page was built before this one went: g_current then points
// at the newer page and must stay.
UIInet_LoginPage::~UIInet_LoginPage() {
  // A waiting dialog still open goes with the page as its child and aborts its tree silently.
  if (g_current == this) g_current = nullptr;
}

UIInet_LoginPage* UIInet_LoginPage::Current() { return g_current; }

kv::XWinLua* UIInet_LoginPage::CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) {
  // A null type name is read as an empty one, since a string_view must not be built from a null
  // pointer.
  if (std::string_view(typeName != nullptr ? typeName : "") == "ctrlInetProfiles")
    return new UIInetProfilesContainer(parent, controlName);
  return nullptr;
}

// The controls are looked up into locals first. If one is missing, the method returns before a
// member is set, a listener added or the base class called, so the page stays wholly unbound
// instead of half bound.
void UIInet_LoginPage::onGUICreate() {
  auto* profiles = Control<UIInetProfilesContainer>(*this, u"cntInetProfiles");
  auto* password = Control<kv::XEdit>(*this, u"edtPassword");
  auto* remember = Control<kv::XCheckBox>(*this, u"chkRemember");
  auto* forgot = Control<kv::XButton>(*this, u"btnForgotPassword");
  auto* start = Control<kv::XButton>(*this, u"btnStart");
  auto* notification = Control<kv::XLabel>(*this, u"lblNotification");
  // Pointers of different control types fit one table as const void*, which is enough for the null
  // test; the name is there for the log.
  const std::pair<const void*, const char16_t*> required[] = {
      {profiles, u"cntInetProfiles"}, {password, u"edtPassword"}, {remember, u"chkRemember"},
      {forgot, u"btnForgotPassword"}, {start, u"btnStart"},     {notification, u"lblNotification"}};
  for (const auto& [control, name] : required) {
    if (control == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", name);
      return;
    }
  }
  m_profiles = profiles;
  m_password = password;
  m_remember = remember;
  m_forgot = forgot;
  m_start = start;
  m_notification = notification;
  // A password is never shown, whatever the screen file says.
  inet_page::MaskPassword(m_password);

  struct Binding {
    const char16_t* control;
    const char16_t* event;
    void (UIInet_LoginPage::*handler)();
  };
  const Binding bindings[] = {
      {u"btnAddNewProfile", u"OnClick", &UIInet_LoginPage::OnAddNewProfile},
      {u"chkRemember", u"OnChange", &UIInet_LoginPage::OnRememberChanged},
      {u"btnForgotPassword", u"OnClick", &UIInet_LoginPage::OnForgotPassword},
      {u"cntInetProfiles", u"OnChange", &UIInet_LoginPage::OnProfileSelected},
      {u"btnStart", u"OnClick", &UIInet_LoginPage::OnStart},
      {u"cntInetProfiles", u"OnDblClick", &UIInet_LoginPage::OnStart},
  };
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // The event name is built from the control's own eventer name, such as "<eventer>.OnClick".
  // btnAddNewProfile is not among the required controls, so here a missing one is logged and
  // skipped while the others are still bound.
  for (const Binding& binding : bindings) {
    kv::XWin* control = FindChildByName(kvString(binding.control), false);
    if (control == nullptr) {
      kv::kvLog::Error(u"UI control not found - %s", binding.control);
      continue;
    }
    if (events != nullptr)
      events->AddListener(kvString::Format(u"%s.%s", control->GetEventerName().c_str(), binding.event), GetEventerId(), this,
                          binding.handler, GetEventQueue());
  }
  UICommon::onGUICreate();
}

bool UIInet_LoginPage::Run() {
  if (m_pendingDelete) {
    // The request is copied and cleared before it is carried out, so it runs once and the account
    // outlives the reset.
    const gs::LoginInfo account = *m_pendingDelete;
    m_pendingDelete.reset();
    DeleteProfile(account);
  }
  // m_password is set together with m_start, so this one test covers both.
  if (m_start != nullptr) {
    const InetProfileRecord* profile = GetSelectedProfile();
    inet_page::Enable(m_start, profile != nullptr && IsEmailLengthValid(profile->email) && gs::IsNickValid(profile->nickname) &&
                        IsPasswordLengthValid(m_password->GetText()));
  }
  return UICommon::Run();
}

void UIInet_LoginPage::RefreshPage() {
  if (!IsCreated() || m_profiles == nullptr) return;
  ProfileManager& store = ProfileManager::Instance();
  m_remember->SetChecked(store.GetInetSetting(kvString(ProfileManager::kRememberSetting), Variant::fromInt(0)).toInt() != 0);
  // The box and the label are emptied before the list is refreshed, so a password that a later
  // selection puts into the box stays there.
  m_password->SetText(kvString(), true);
  m_notification->SetText(kvString());
  m_profiles->RefreshProfiles();
}

// The store is saved before the page is refreshed, so the list is rebuilt from what was written.
void UIInet_LoginPage::DeleteProfile(const gs::LoginInfo& account) {
  ProfileManager& store = ProfileManager::Instance();
  store.RemoveProfile(account);
  store.Save();
  RefreshPage();
}

// The pointer leads into the list item, so it must not be kept beyond that item, for instance
// across RefreshPage.
const InetProfileRecord* UIInet_LoginPage::GetSelectedProfile() const {
  if (m_profiles == nullptr) return nullptr;
  const UIInetProfileInfo* item = m_profiles->GetProfileItem(m_profiles->GetSelected());
  return item != nullptr ? &item->GetProfile() : nullptr;
}

// Without a selection the e-mail and nick stay empty, but the password is still taken over.
gs::LoginInfo UIInet_LoginPage::GetAccount() const {
  gs::LoginInfo account;
  if (const InetProfileRecord* profile = GetSelectedProfile()) {
    account.email = profile->email;
    account.nick = profile->nickname;
  }
  if (m_password != nullptr) account.password = m_password->GetText();
  return account;
}

// Earlier lines are kept: with "A" in the label, adding "B" gives "A", a line break and "B". The
// first text gets no leading break.
void UIInet_LoginPage::AppendNotification(const kvString& text) {
  if (text.empty() || m_notification == nullptr) return;
  const kvString line = app::LocalizeIfKey(text);
  const kvString old = m_notification->GetText();
  m_notification->SetText(old.empty() ? kvString::Format(u"%s", line.c_str())
                                      : kvString::Format(u"%s\n%s", old.c_str(), line.c_str()));
}

void UIInet_LoginPage::OnProfileSelected() {
  const InetProfileRecord* profile = GetSelectedProfile();
  if (profile == nullptr || m_password == nullptr) return;
  // The password is looked up by e-mail alone, so profiles that share an e-mail share it too. With
  // none stored, the box keeps its text.
  if (std::optional<kvString> password = ProfileManager::Instance().GetPassword(profile->email))
    m_password->SetText(*password, true);
}

void UIInet_LoginPage::OnRememberChanged() {
  if (m_remember == nullptr) return;
  ProfileManager::Instance().SetInetSetting(kvString(ProfileManager::kRememberSetting),
                                            Variant::fromInt(m_remember->IsChecked() ? 1 : 0));
}

void UIInet_LoginPage::OnStart() {
  // A double click on the list also lands here and does not pass through the button's enabled
  // state, so the selection and a running login are tested again.
  if (GetSelectedProfile() == nullptr || IsLoginRunning()) return;
  m_notification->SetText(kvString());
  const gs::LoginInfo account = GetAccount();
  kvString error;
  if (!ValidateAccountFields(account, true, &error)) {
    AppendNotification(error);
    inet_page::SwitchEngineOff();
    return;
  }
  // The three logins form one batch, which is a single step of the outer queue behind the engine
  // start and the availability check, since they need both.
  auto* logins = new gs::JobBatch();
  logins->AddJob(new gs::JobStatLogin(account))
      ->AddJob(new gs::JobPeerLogin(account, 1))
      ->AddJob(new gs::JobGPLogin(account, true));
  auto* tree = new gs::JobQueue();
  tree->AddJob(new gs::JobInitEngine(app::OnlineSession::kModeInternet))->AddJob(new gs::JobAvailableCheck())->AddJob(logins);
  RunLoginJobs(tree);
}

void UIInet_LoginPage::RunLoginJobs(gs::Job* tree) {
  // The dialog is a child of the page: it owns the tree from here on and destroys itself at its end.
  new UIWaiting(this, kvString(kJobName), tree, true, m_finishedEvent);
}

// The open dialog itself is the state: it is found by the job name given in RunLoginJobs, so there
// is no flag to reset when it destroys itself.
bool UIInet_LoginPage::IsLoginRunning() const {
  return dynamic_cast<UIWaiting*>(const_cast<UIInet_LoginPage*>(this)->FindChildByName(kvString(kJobName), false)) != nullptr;
}

void UIInet_LoginPage::OnLoginStartFinished() {
  const std::optional<kv::kvDataStorage> outcome = inet_page::CurrentOutcome(GetEventQueue());
  if (!outcome) return;
  const kv::kvDataStorage& result = *outcome;
  if (result.GetInt(u"success", 0) != 0) {
    ProfileManager& store = ProfileManager::Instance();
    // This must be read before the box is emptied below, because GetAccount takes the password
    // from there.
    const gs::LoginInfo account = GetAccount();
    store.AddProfile(account);
    if (m_remember->IsChecked()) {
      store.RememberPassword(account);
    } else {
      m_password->SetText(kvString(), true);
      store.ForgetPassword(account.email);
    }
    store.Save();
    inet_page::HandOverToInternetGame(GetParent());
    RefreshPage();
    return;
  }
  // A cancel is the user's own choice and adds no text; it still falls through to switching the
  // engine off.
  if (result.GetInt(u"canceled", 0) == 0) {
    AppendNotification(inet_page::EngineErrorText());
  }
  inet_page::SwitchEngineOff();
}

void UIInet_LoginPage::OnAddNewProfile() {
  auto* front = dynamic_cast<UIFrontInetGame*>(GetParent());
  if (front == nullptr) return;
  front->ShowProfilePage();
  if (auto* button = dynamic_cast<kv::XButton*>(front->GetMenuButton())) button->SetSelected(false);
}

bool UIInet_LoginPage::IsRecoveryAddress(const kvString& address) {
  return StartsWith(address, u"http://") || StartsWith(address, u"https://");
}

// An empty address returns without a log line; the other refusals are logged.
bool UIInet_LoginPage::OpenPasswordRecoveryPage() {
  const kvString address =
      ProfileManager::Instance().GetInetSetting(kvString(ProfileManager::kRecoverySetting), Variant::fromWString(u"")).toWString();
  if (address.empty()) return false;
  if (!IsRecoveryAddress(address)) {
    kv::kvLog::Error(u"UIInet_LoginPage::OpenPasswordRecoveryPage: '%s' is not an http or https address; nothing opens",
                     address.c_str());
    return false;
  }
  if (!platform::DisplayAvailable()) {
    kv::kvLog::Message(u"UIInet_LoginPage::OpenPasswordRecoveryPage: no desktop to open '%s' on", address.c_str());
    return false;
  }
  // The address is one argument of the opener, never a shell's command line.
  if (!platform::StartProgram("xdg-open", {address.ToUtf8()})) {
    kv::kvLog::Error(u"UIInet_LoginPage::OpenPasswordRecoveryPage: xdg-open cannot be started");
    return false;
  }
  return true;
}

void UIInet_LoginPage::OnForgotPassword() {
  OpenPasswordRecoveryPage();
  // The hider is a child of the main screen, not of this page, and it goes up whatever the call
  // above returned.
  if (UIAppMain* main = UIAppMain::Get()) new UIScreenHider(main, kHiderHold, kHiderFade, false, true);
}
