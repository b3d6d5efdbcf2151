#include "ui/FrontEnd/UIFrontNetGames.h"

#include <cstdlib>
#include <string_view>

#include "app/Process/gsLocable.h"
#include "app/Profile/Profile.h"
#include "app/Random/SingletonRandom.h"
#include "logic/Game/LGameBase.h"
#include "online/Online/gsEngine.h"
#include "online/Services/gsTexts.h"
#include "ui/FrontEnd/CampaignData.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/FrontEnd/UIInetSubPages.h"
#include "ui/FrontEnd/UIInet_LoginPage.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/Variant.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"

namespace {

using kv::kvString;

constexpr const char16_t* kMultiplayerCampaign = u"multiplayer";
constexpr int32_t kPlayerNumbers = 32768;  // "player%d" draws 0..32767

void Enable(kv::XWin* window, bool enabled) {
  if (window != nullptr) window->ModifyFlags(enabled ? 0u : kv::XWin::kDisabled, enabled ? kv::XWin::kDisabled : 0u);
}

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// The network pages are closed while the program runs with the developers' switch.
bool CheatsOn() { return UIFrontPageBase::GetCommandLine().GetOption("cheats").AsInt() != 0; }

// Without multiplayer missions there is nothing to play; the menu's first update opens the item
// again by the switch alone.
void DisableWithoutMissions(kv::XWin* button) {
  if (CountCampaignMissions(kvString(kMultiplayerCampaign)) == 0) Enable(button, false);
}

kvString EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? kvString::FromUtf8(value) : kvString();
}

// The windows from the page's Lua file: laid out and created with the menu's tree when the menu
// creates them, created at once when the page is built after that.
void InitPage(kv::XWinLua& page, const char16_t* script) {
  kv::UICreator::Instance().InitUI(&page, kvString(script), !page.IsCreated());
}

}  // namespace

// --- the LAN page ---

UIFrontLANGame::UIFrontLANGame(UIMainMenu* menu) : UIFrontPageBase(menu, kvString(kWindowName)) {
  m_startEvent = RegisterEvent(kvString(kEvent));
  if (kv::UICreator::Instance().IsMainThread()) BuildWindows();
}

void UIFrontLANGame::BuildWindows() {
  m_windowsBuilt = true;
  InitPage(*this, kScript);
}

void UIFrontLANGame::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  auto* nickname = dynamic_cast<kv::XEdit*>(FindChildByName(kvString(kNicknameEdit), false));
  auto* start = dynamic_cast<kv::XButton*>(FindChildByName(kvString(kStartButton), false));
  if (nickname == nullptr || start == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", nickname == nullptr ? kNicknameEdit : kStartButton);
    return;
  }
  m_nickname = nickname;
  m_start = start;
  Listen(*m_nickname, u"OnChange", this, &UIFrontLANGame::OnNicknameChange);
  Listen(*m_start, u"OnClick", this, &UIFrontLANGame::OnStartLANGame);

  kvString name = GetDefaultNickname();
  if (name.empty()) name = kvString::Format(u"player%d", app::SingletonRandom::Instance().NextInRange(0, kPlayerNumbers));
  if (!gs::IsNickValid(name)) gs::NormalizeNick(name);
  m_nickname->SetText(name, false);
  DisableWithoutMissions(GetMenuButton());
}

bool UIFrontLANGame::Run() {
  if (!m_windowsBuilt && kv::UICreator::Instance().IsMainThread()) BuildWindows();
  if (m_start != nullptr) Enable(m_start, m_nickname != nullptr && gs::IsNickValid(m_nickname->GetText()));
  return UIFrontPageBase::Run();
}

void UIFrontLANGame::UpdatePage() { Enable(GetMenuButton(), !CheatsOn()); }

int32_t UIFrontLANGame::GetEventId(const kvString& eventName) const { return eventName == kEvent ? m_startEvent : -1; }

kvString UIFrontLANGame::GetDefaultNickname() {
  kvString name;
  if (const app::Profile* profile = app::Profile::Instance())
    name = profile->GetValue(kvString(kNicknameSetting), Variant::fromWString(u"")).toWString();
  // "USERNAME" names the user on Windows; "USER" is the same variable here.
  if (name.empty()) name = EnvironmentText("USERNAME");
  if (name.empty()) name = EnvironmentText("USER");
  return name;
}

void UIFrontLANGame::SaveNickname(const kvString& nickname) {
  app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr) return;
  if (!profile->SetValue(kvString(kNicknameSetting), Variant::fromWString(nickname))) {
    kv::kvLog::Error(u"UIFrontLANGame::SaveNickname: no setting %s", kNicknameSetting);
    return;
  }
  profile->SaveCurrentProfile();
}

void UIFrontLANGame::OnNicknameChange() {
  if (m_nickname == nullptr) return;
  kvString name = m_nickname->GetText();
  // A short name is kept as typed (normalised) so the player can go on typing.
  gs::NormalizeNick(name);
  if (name != m_nickname->GetText()) m_nickname->SetText(name, false);
  SaveNickname(name);
}

void UIFrontLANGame::ShowStartFailure(const kvString& reason) {
  // The log holds the engine's own record; the player is told on screen why nothing starts.
  ShowAppMessageBox(reason.c_str(), kFailureCaption, XAppMessageBox::kIconExclamation);
}

void UIFrontLANGame::OnStartLANGame() {
  if (m_nickname == nullptr) return;
  const kvString nickname = m_nickname->GetText();
  if (!gs::IsNickValid(nickname)) return;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) {
    kv::kvLog::Error(u"UIFrontLANGame::OnStartLANGame: there is no online engine");
    ShowStartFailure(GameSpyAvailabilityMessageKey(gs::kAvailabilityUnavailable));
    return;
  }
  gs::LocableGuard guard(engine, true);
  if (!engine->SetMode(app::OnlineSession::kModeLAN)) {
    // The engine's kept failure says why (read under its lock); the box runs a modal loop, so
    // the lock is not held through it.
    const kvString reason = engine->HasError() ? kvString(engine->GetErrorText())
                                               : GameSpyAvailabilityMessageKey(gs::kAvailabilityUnavailable);
    guard.Unlock();
    ShowStartFailure(reason);
    return;
  }
  gs::QRWrapper* report = engine->GetQRWrapper();
  report->SetKey(gs::QRWrapper::kUniqueIdKey, engine->GetUniqueId());
  report->SetKey(0, nickname);
  report->SetKey(2, kvString(gs::GetHostStatusName(0)));
  engine->GetSBWrapper()->Start();
  // The engine's lock is not held through the menu's leave transition.
  guard.Unlock();
  if (UIMainMenu* menu = GetOwner()) menu->InvokeEvent(m_startEvent, nullptr, 0);
}

// --- the Internet page ---

UIFrontInetGame::UIFrontInetGame(UIMainMenu* menu) : UIFrontPageBase(menu, kvString(kWindowName)) {
  m_startEvent = RegisterEvent(kvString(kEvent));
  if (kv::UICreator::Instance().IsMainThread()) BuildWindows();
}

void UIFrontInetGame::BuildWindows() {
  m_windowsBuilt = true;
  InitPage(*this, kScript);
}

void UIFrontInetGame::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  DisableWithoutMissions(GetMenuButton());
}

bool UIFrontInetGame::Run() {
  if (!m_windowsBuilt && kv::UICreator::Instance().IsMainThread()) BuildWindows();
  return UIFrontPageBase::Run();
}

int32_t UIFrontInetGame::GetEventId(const kvString& eventName) const { return eventName == kEvent ? m_startEvent : -1; }

kv::XWinLua* UIFrontInetGame::CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) {
  const std::string_view type(typeName != nullptr ? typeName : "");
  if (type == "FrontPageInetLogin") return new UIInet_LoginPage(parent, controlName);
  if (type == "FrontPageInetProfile") return new UIInet_ProfilePage(parent, controlName);
  return nullptr;
}

void UIFrontInetGame::OnPageShow() {
  if (ProfileManager::Instance().HasProfiles()) {
    ShowLoginPage();
  } else {
    ShowProfilePage();
  }
}

void UIFrontInetGame::UpdatePage() {
  OnPageShow();
  Enable(GetMenuButton(), !CheatsOn());
}

void UIFrontInetGame::OnPageHide() {
  // From the in-game menu the running match keeps its online mode.
  {
    logic::CurrentGameLock hold;
    if (logic::GetCurrentGame() != nullptr) return;
  }
  if (gs::Engine* engine = gs::Engine::Instance()) engine->SetMode(app::OnlineSession::kModeOff);
}

void UIFrontInetGame::ShowLoginPage() {
  ShowSubPage(kLoginPage, [](kv::XWin* window) {
    if (auto* page = dynamic_cast<UIInet_LoginPage*>(window)) page->RefreshPage();
  });
}

void UIFrontInetGame::ShowProfilePage() {
  ShowSubPage(kProfilePage, [](kv::XWin* window) {
    if (auto* page = dynamic_cast<UIInet_ProfilePage*>(window)) page->RefreshPage();
  });
}

void UIFrontInetGame::ShowSubPage(const char16_t* name, void (*refresh)(kv::XWin*)) {
  kv::XWin* window = FindChildByName(kvString(name), false);
  if (window == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", name);
    return;
  }
  refresh(window);
  if (window == m_current) return;
  // A fade only where the player sees it: the page's own showing and the menu's content updates
  // come while it is hidden, and a fade then would cut short the fade the screen is running.
  UIAppMain* main = UIAppMain::Get();
  if (main != nullptr && IsVisibleChain()) {
    main->FadeBetween(m_current, window, 0);
  } else {
    SetVisible(m_current, false);
    SetVisible(window, true);
  }
  m_current = window;
}
