#include "ui/FrontEnd/UIMainMenu.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "app/Profile/Profile.h"
#include "logic/Game/LGameBase.h"
#include "online/Online/gsNetLayerSteam.h"
#include "platform/Shell/StartProgram.h"
#include "platform/System/MessageBox.h"

#include "app/Lights/Lightfx.h"
#include "ui/FrontEnd/UIFrontCredits.h"
#include "ui/FrontEnd/UIFrontDeathmatch.h"
#include "ui/FrontEnd/UIFrontEndJobs.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIFrontNewCampaign.h"
#include "ui/FrontEnd/UIFrontOptions.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIFrontResumeCampaign.h"
#include "ui/FrontEnd/UIFrontSaveLoad.h"
#include "ui/FrontEnd/UIFrontSingleScenario.h"
#include "ui/FrontEnd/UIFrontSurvival.h"
#include "ui/FrontEnd/UIFrontTutorial.h"
#include "ui/FrontEnd/UISlideShow.h"
#include "ui/FrontEnd/UISponger.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIJobs.h"
#include "ui/Screens/UIMovieWrapper.h"
#include "ui/Screens/UIScreenHider.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinServices.h"

namespace {

std::atomic<UIMainMenu*> g_instance{nullptr};
// The page the last item click showed: a window id, so that a page gone with its menu is never
// touched again.
int32_t s_lastPageId = -1;
// The intro movies play on the program's first menu only.
bool s_firstRun = true;  // main thread

constexpr const char16_t* kReturnEvent = u"ReturnToMainMenu";
constexpr uint32_t kFakeItemFlags = 0x1408;

kv::XWinLua* AsLua(kv::XWin* window) { return dynamic_cast<kv::XWinLua*>(window); }

// The pressed look of a page item (the selected state of the toolkit's buttons).
bool Latched(kv::XWin* button) {
  kv::XWinLua* lua = AsLua(button);
  return lua != nullptr && (lua->GetState() & kv::XButton::kSelected) != 0;
}

void Latch(kv::XWin* button, bool on) {
  if (kv::XWinLua* lua = AsLua(button))
    lua->SetState(on ? (lua->GetState() | kv::XButton::kSelected) : (lua->GetState() & ~kv::XButton::kSelected));
}

bool IsCandidate(const kv::XWin* button) {
  return button != nullptr && (button->GetFlags() & kv::XWin::kDisabled) == 0 &&
         (button->GetFlags() & kv::XWin::kVisible) != 0 && button->GetTag() >= 0;
}

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

bool IsVisible(const kv::XWin* window) { return window != nullptr && (window->GetFlags() & kv::XWin::kVisible) != 0; }

kv::kvString ClickEvent(const kv::XWin& button) { return kv::kvString::Format(u"%s.%s", button.GetEventerName().c_str(), u"OnClick"); }

float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }

float IdlePeriod() { return static_cast<float>(ui::GetInterfaceConsoleVariables().main_menu_intro_movie_period.Get()); }

constexpr int32_t kKeyEscape = 1;
constexpr float kReportTimeoutSeconds = 60.0f;
constexpr int32_t kDemoButtons = 19;

// The web site opens only as an http or https address: it is a setting, and the desktop's opener
// would run anything else it is handed.
bool IsWebAddress(const std::string& address) {
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != 0) || (wayland != nullptr && *wayland != 0);
}

}  // namespace

UIMainMenu::UIMainMenu() : UIMainMenu(kv::kvString(kScript)) { CreateFrontPages(); }

UIMainMenu::UIMainMenu(const kv::kvString& script) : UICommon(nullptr, kv::kvString(u"UIMainMenu")), m_script(script) {
  // Hidden until the main window's switching shows it.
  ModifyFlags(0, kVisible);
  g_instance.store(this);
  RegisterPageEvents({kReturnEvent});
  m_returnEvent = UICommon::GetEventId(kv::kvString(kReturnEvent));
  // The front pages are made here, in the menu's order, each bound with AddPage.
  if (kv::UICreator::Instance().IsMainThread()) Build();
}

UIMainMenu::~UIMainMenu() {
  UIMainMenu* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
  // Pages never hung into the tree belong to nobody else.
  for (UIFrontPageBase* page : m_unbound)
    if (page->GetParent() == nullptr) page->Destroy();
}

void UIMainMenu::CreateFrontPages() {
  // The game's front pages, in the order of the menu column.
  AddPage(new UIFrontResumeCampaign(this));
  AddPage(new UIFrontNewCampaign(this));
  AddPage(new UIFrontSingleScenario(this));
  AddPage(new UIFrontDeathmatch(this));
  AddPage(new UIFrontSurvival(this));
  AddPage(new UIFrontLANGame(this));
  AddPage(new UIFrontInetGame(this));
  AddPage(new UIFrontTutorial(this));
  AddPage(new UIFrontLoad(this));
  AddPage(new UIFrontSave(this));
  AddPage(new UIFrontOptions(this));
  AddPage(new UIFrontCredits(this));
}

UIMainMenu* UIMainMenu::GetInstance() { return g_instance.load(); }

kv::kvString UIMainMenu::GetClassName() const { return kv::kvString(u"UIMainMenu"); }

void UIMainMenu::Build() {
  m_built = true;
  kv::UICreator::Instance().InitUI(this, m_script, true);
  for (const char16_t* name : {kPagesOwner, kPagesFrame, kMainPagesOwner, kMainPagesFrame, kBackground}) Control(name);
  // Bound as soon as the windows exist, not at the first layout: a battle started from the
  // start-up scripts never shows the menu, yet the in-game menu borrows its "Main menu" button.
  BindControls();
  for (UIFrontPageBase* page : m_unbound) BindPage(page);
  m_unbound.clear();
  // A damaged screen file can leave the menu without a single item: no page to open and no way
  // out, only the background (or black) until the window is closed.
  bool usable = FindChildByName(kv::kvString(u"btnQUIT"), false) != nullptr;
  for (const UIFrontPageBase* page : m_pages)
    usable = usable || (page->GetMenuButton() != nullptr && page->GetMenuButton()->GetWindowName() != kFakeItem);
  m_unusable = !usable;
  // The first update refreshes every page and shows none.
  AddJob(new UIJob_UpdateContent(kShowNoPage));
}

bool UIMainMenu::Run() {
  if (!m_built && kv::UICreator::Instance().IsMainThread()) Build();
  UIAppMain* main = UIAppMain::Get();
  if (main == nullptr || GetParent() == nullptr) return UICommon::Run();
  // The program's first frame with the menu in the main window plays the intro, then shows the
  // menu. A battle started from the start-up scripts exists already (or has asked for its own
  // screens); the menu then waits until it returns, without the intro.
  if (m_unusable) {
    // Reported and left once, when the menu would first be shown.
    if (GetParent() == main && !m_reportedUnusable &&
        (s_firstRun || (main->GetCurrentScreen() == nullptr && main->GetPendingCount() == 0 &&
                        logic::GetCurrentGame() == nullptr))) {
      m_reportedUnusable = true;
      s_firstRun = false;
      kv::kvLog::Error(u"UIMainMenu: the screen '%s' made no menu item (see its errors above); the program ends",
                       m_script.c_str());
      platform::ShowMessageBox(app::Localize(kv::kvString(u"MSG_ERROR_MAIN_MENU_TEXT")).c_str(),
                               app::Localize(kv::kvString(u"MSG_ERROR_CAPTION")).c_str(),
                               platform::MessageBoxIcon::Error);
      app::MainProcess::Quit();
    }
    return UICommon::Run();
  }
  if (s_firstRun && GetParent() == main) {
    s_firstRun = false;
    if (main->GetCurrentScreen() == nullptr && main->GetPendingCount() == 0 && logic::GetCurrentGame() == nullptr) {
      // A distribution without one of the logos leaves it out quietly.
      for (const char16_t* movie : kIntroMovies)
        if (ResourceExists(kv::kvString(movie))) UIMovieWrapper::PlayMovie(movie, UIMovieWrapper::kAllowSkip);
      main->ScheduleShow(this, true);
      main->SetCursor(0);
      CheckUpdates(GetEventQueue());
    }
  }
  if ((GetFlags() & kVisible) != 0) {
    if (kv::XWin* presentation = kv::XWin::FindById(m_presentationId)) SetVisible(presentation, true);
    const float now = Now();
    if (now > m_idleDeadline) {
      UIMovieWrapper::PlayMovie(kIdleMovie, UIMovieWrapper::kAllowSkip | UIMovieWrapper::kLooped);
      m_idleDeadline = now + IdlePeriod();
    }
  } else {
    RestartIdleTime();
    // The battle has ended or been left (its mode is gone) and no other screen is shown or on its
    // way: the player is back at the main menu. A restart keeps its mode, so the menu does not
    // show between the two battles.
    if (!s_firstRun && main->GetCurrentScreen() == nullptr && main->GetPendingCount() == 0 &&
        logic::GetCurrentGame() == nullptr) {
      main->ScheduleShow(this, false);
      AddJob(new UIJob_UpdateContent(0));
    }
  }
  return UICommon::Run();
}

void UIMainMenu::ResetFirstRun() { s_firstRun = true; }

void UIMainMenu::SkipIntro() { s_firstRun = false; }

void UIMainMenu::RestartIdleTime() { m_idleDeadline = Now() + IdlePeriod(); }

int32_t UIMainMenu::onMouseMove(kv::XPoint point, kv::XPoint delta) {
  RestartIdleTime();
  UICommon::onMouseMove(point, delta);
  return 1;
}

int32_t UIMainMenu::onKeyDown(int32_t key, int32_t modifiers) {
  if (key == kKeyEscape && modifiers == 0 && IsVisible(FindChildByName(kv::kvString(kPagesFrame), false)))
    AddJob(new UIJob_UpdateContent(kShowNoPage | kKeepPages));
  RestartIdleTime();
  return 1;
}

kv::XWinLua* UIMainMenu::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (typeName == nullptr) return nullptr;
  const std::string type(typeName);
  if (type == "MMSponger") return new UISponger(parent, controlName, this);
  // The page-change video of a menu made before (or without) the main window, which makes the
  // program's other video windows.
  if (type == "VideoWnd") return new XVideoWnd(parent, controlName);
  return nullptr;
}

void UIMainMenu::BindControls() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  auto bind = [&](const char16_t* name, void (UIMainMenu::*method)()) {
    kv::XWin* button = FindChildByName(kv::kvString(name), false);
    if (button == nullptr) {
      kv::kvLog::Error(u"UI control not found - %s", name);
      return;
    }
    if (events != nullptr) events->AddListener(ClickEvent(*button), GetEventerId(), this, method, GetEventQueue());
  };
  bind(u"btnQUIT", &UIMainMenu::onQuitPressed);
  bind(u"btnMainMenu", &UIMainMenu::onMainMenuPressed);
  // Each required control missing ends the binding there.
  kv::XWin* presentation = Control(kPresentation);
  if (presentation == nullptr) return;
  m_presentationId = presentation->GetId();
  kv::XWin* video = Control(kPageVideo);
  if (video == nullptr) return;
  m_videoId = video->GetId();
  BindDemoButtons();
  auto* uri = dynamic_cast<kv::XTextButton*>(Control(u"btnURI"));
  if (uri == nullptr) return;
  if (const app::Profile* profile = app::Profile::Instance())
    uri->SetText(profile->GetValue(kWebSiteSetting, Variant::fromWString(u"")).toWString());
  if (events != nullptr) events->AddListener(ClickEvent(*uri), GetEventerId(), this, &UIMainMenu::onUriPressed, GetEventQueue());
  auto* version = dynamic_cast<kv::XStaticText*>(Control(kVersionText));
  if (version == nullptr) return;
  version->SetText(VersionText(kv::kvCommandLine::Instance().GetBuild()));
}

kv::kvString UIMainMenu::VersionText(const kv::kvString& build) {
  std::u16string text(build.c_str());
  const size_t cut = text.find_last_of(u".,");
  if (cut != std::u16string::npos) text.erase(cut);
  return kv::kvString(text.c_str());
}

bool UIMainMenu::CheckUpdates(int32_t queue) { return ReportVersion(kv::kvCommandLine::Instance().GetBuild(), queue); }

bool UIMainMenu::ReportVersion(const kv::kvString& build, int32_t queue) {
  app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr) return false;
  if (profile->GetValue(kVersionSetting, Variant::fromWString(u"")).toWString() == build) return false;
  // Stored and saved before any request: each build is reported at most once per user.
  profile->SetValue(kVersionSetting, Variant::fromWString(build));
  profile->SaveCurrentProfile();
  const kv::kvString host = profile->GetValue(kStatisticsHostSetting, Variant::fromWString(u"")).toWString();
  app::HttpClient* client = app::HttpClient::Instance();
  if (host.empty() || client == nullptr) return false;
  const int32_t id = client->CreateRequest(app::HttpClient::kPost, host, kv::kvString(kReportPath), false);
  if (id == -1) return false;
  const uint64_t steam = GetLocalSteamId();
  client->AddRequestParam(id, u"app-version", Variant::fromWString(build));
  client->AddRequestParam(id, u"steam-account", Variant::fromWString(kv::kvString::FromUtf8(std::to_string(steam))));
  client->AddRequestParam(id, u"lang-id", Variant::fromWString(app::Localize(kv::kvString(u"APP_LANG"), true)));
  // The answer is not read; a failed report changes nothing.
  if (client->SendRequest(id, queue, kReportTimeoutSeconds)) return true;
  client->CancelRequest(id);
  return false;
}

void UIMainMenu::onQuitPressed() {
  kv::kvLog::Message(u"UIMainMenu: quit from the menu");
  app::MainProcess::Quit();
}

void UIMainMenu::onMainMenuPressed() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->PostEvent(m_returnEvent, GetEventerId(), nullptr, 0);
}

void UIMainMenu::onUriPressed() {
  const app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr) return;
  const std::string address = profile->GetValue(kWebSiteSetting, Variant::fromWString(u"")).toWString().ToUtf8();
  if (!IsWebAddress(address)) {
    kv::kvLog::Error(u"UIMainMenu: the web site is no http or https address - %s", kv::kvString::FromUtf8(address).c_str());
    return;
  }
  if (!HasDisplay()) {
    kv::kvLog::Message(u"UIMainMenu: web site %s (no display to open it on)", kv::kvString::FromUtf8(address).c_str());
    return;
  }
  if (!platform::StartProgram("xdg-open", {address}))
    kv::kvLog::Error(u"UIMainMenu: cannot open the web site %s", kv::kvString::FromUtf8(address).c_str());
}

void UIMainMenu::BindDemoButtons() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  for (int32_t n = 1; n <= kDemoButtons; ++n) {
    kv::XWin* button = FindChildByName(kv::kvString::Format(u"btn_MainMenu_Demo%d", n), false);
    if (button == nullptr) return;
    if (events != nullptr)
      events->AddListener(ClickEvent(*button), GetEventerId(), this, &UIMainMenu::onDemoButtonPressed, GetEventQueue());
    button->SetTag(n);
  }
}

void UIMainMenu::onDemoButtonPressed() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender == nullptr) return;
  switch (sender->GetTag()) {
    case 1:
      InvokeEvent(FindEvent(kv::kvString(u"StartCampaign")), nullptr, 0);
      break;
    case 2:
      UIMovieWrapper::PlayMovie(u"data/Video/Demo/E3_Trailer.bik", UIMovieWrapper::kAllowSkip);
      break;
    case 3:
      UIMovieWrapper::PlayMovie(u"data/Video/Demo/Tank_mini_movie.bik", UIMovieWrapper::kAllowSkip);
      break;
    case 4:
      UIMovieWrapper::PlayMovie(u"data/Video/Demo/Aircraft_mini_movie.bik", UIMovieWrapper::kAllowSkip);
      break;
    case 5:
      new UISlideShow(kv::kvString(u"Data/GUI/Demo/UnitCards"), 1024, 850, 25);
      break;
    case 6:
      new UISlideShow(kv::kvString(u"Data/GUI/Demo/Wallpapers"), 1600, 1200, 9);
      break;
    default:
      break;
  }
}

kv::XWin* UIMainMenu::Control(const char16_t* name) const {
  kv::XWin* window = const_cast<UIMainMenu*>(this)->FindChildByName(kv::kvString(name), false);
  if (window == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return window;
}

void UIMainMenu::Show(const char16_t* name, bool visible) const {
  SetVisible(const_cast<UIMainMenu*>(this)->FindChildByName(kv::kvString(name), false), visible);
}

kv::XWin* UIMainMenu::FakeItem() {
  if (kv::XWin* found = FindChildByName(kv::kvString(kFakeItem), true)) return found;
  kv::XWin* item = new kv::XButton(this, kv::kvString(kFakeItem));
  item->ModifyFlags(kFakeItemFlags, kVisible);
  return item;
}

void UIMainMenu::AddPage(UIFrontPageBase* page) {
  if (page == nullptr) return;
  m_pages.push_back(page);
  if (m_built) {
    BindPage(page);
  } else {
    m_unbound.push_back(page);
  }
}

void UIMainMenu::BindPage(UIFrontPageBase* page) {
  // A page made before the windows goes under "frontpages_owner"; without it (a broken screen
  // file) the page still belongs to the menu's tree.
  if (page->GetParent() == nullptr) {
    kv::XWin* owner = FindChildByName(kv::kvString(kPagesOwner), false);
    (owner != nullptr ? owner : this)->InsertChild(page, true);
  }
  kv::XWin* button = FindChildByName(kv::kvString::Format(u"btn_On%s", page->GetWindowName().c_str()), false);
  if (button == nullptr) button = FakeItem();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(ClickEvent(*button), GetEventerId(), this, &UIMainMenu::onMenuItemPressed, GetEventQueue());
  SetVisible(page, false);
  page->SetMenuButton(button);
}

int32_t UIMainMenu::GetEventId(const kv::kvString& eventName) const {
  if (eventName == kReturnEvent) return m_returnEvent;
  for (const UIFrontPageBase* page : m_pages) {
    const int32_t id = page->GetEventId(eventName);
    if (id != -1) return id;
  }
  return -1;
}

bool UIMainMenu::GetMusicName(kv::kvString& name) {
  name = kv::kvString(u"main_menu");
  return true;
}

void UIMainMenu::OnUpdateContent(int32_t flags) {
  if (app::Lightfx* lights = kv::SubsystemRegistry::Find<app::Lightfx>()) lights->PlayEffect(6, 0);
  const bool mainPageOpen = IsVisible(FindChildByName(kv::kvString(kMainPagesFrame), false));
  Show(kBackground, !mainPageOpen);
  Show(kPagesFrame, !mainPageOpen);
  Show(u"main_menu_items_container", true);
  Show(u"ingame_menu_items_container", false);
  if (mainPageOpen) return;
  UIFrontPageBase* first = nullptr;
  UIFrontPageBase* selected = nullptr;
  for (UIFrontPageBase* page : m_pages) {
    if ((flags & kKeepPages) == 0) page->UpdatePage();
    kv::XWin* button = page->GetMenuButton();
    if (IsCandidate(button)) {
      if (first == nullptr) first = page;
      if (Latched(button)) selected = page;
    }
    SetVisible(page, false);
    Latch(button, false);
  }
  UIFrontPageBase* shown = selected != nullptr ? selected : first;
  if (shown == nullptr || (flags & kShowNoPage) != 0) {
    Show(kPagesFrame, false);
    return;
  }
  SetVisible(shown, true);
  Latch(shown->GetMenuButton(), true);
}

void UIMainMenu::onMenuItemPressed() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender == nullptr) return;
  UIFrontPageBase* before = nullptr;
  UIFrontPageBase* after = nullptr;
  for (UIFrontPageBase* page : m_pages) {
    if (Latched(page->GetMenuButton())) before = page;
    if (page->GetMenuButton() == sender) after = page;
  }
  for (UIFrontPageBase* page : m_pages) Latch(page->GetMenuButton(), page == after);
  if (before == after) return;
  if (before == nullptr && s_lastPageId >= 0) {
    before = dynamic_cast<UIFrontPageBase*>(kv::XWin::FindById(s_lastPageId));
    // Only a page of this menu: another menu's page may have taken the id's place.
    if (before != nullptr && before->GetOwner() != this) before = nullptr;
  }
  if (before != nullptr) before->OnPageHide();
  if (after != nullptr) after->OnPageShow();
  Show(kPagesFrame, after != nullptr);
  AddJob(new UIJob_LockScreen(true));
  if (after != nullptr) AddJob(new UIJob_ChangeVisibility(after, true));
  AddJob(new UIJob_ShowVideo(kv::XWin::FindById(m_videoId)));
  if (before != nullptr && before != after) AddJob(new UIJob_ChangeVisibility(before, false));
  if (after != nullptr) AddJob(new UIJob_ChangeVisibility(after, true));
  AddJob(new UIJob_LockScreen(false));
  s_lastPageId = after != nullptr ? after->GetId() : -1;
  RestartIdleTime();
}

void UIMainMenu::SelectPage(const kv::kvString& windowName) {
  for (UIFrontPageBase* page : m_pages) {
    if (page->GetWindowName() != windowName) continue;
    kv::XWin* button = page->GetMenuButton();
    if (button == nullptr || (button->GetFlags() & kDisabled) != 0) return;
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->PostEventByName(ClickEvent(*button), button->GetEventerId(), nullptr, 0);
    return;
  }
}

void UIMainMenu::InvokeEvent(int32_t eventId, const void* payload, uint32_t size) {
  UIAppMain* main = UIAppMain::Get();
  if ((GetFlags() & kVisible) != 0) {
    // From the menu: an invisible cover takes the mouse while the windows slide away.
    UIScreenHider* guard = main != nullptr ? new UIScreenHider(main, 1.5f, 0.3f, false, true) : nullptr;
    auto* disappear = new UIJob_DisappearMainMenu(this);
    disappear->AddMover(FindChildByName(kv::kvString(kBackground), false), 0.0f, -3.0f);
    disappear->AddMover(FindChildByName(kv::kvString(kPagesFrame), false), 2.0f, 0.0f);
    AddJob(disappear);
    AddJob(new UIJob_ChangeVisibility(FindChildByName(kv::kvString(kBackground), false), false));
    AddJob(new UIJob_ChangeVisibility(FindChildByName(kv::kvString(kPagesFrame), false), false));
    // It goes with them (hidden, it removes itself), before the event: the page the answer shows
    // (the campaign's briefing, the menu again) takes a click from its first frame, which the
    // cover's own 2.1 s of the wall clock would otherwise swallow without a trace.
    if (guard != nullptr) AddJob(new UIJob_ChangeVisibility(guard, false));
  } else if (main != nullptr) {
    // From inside a battle: black while the battle goes.
    new UIScreenHider(main, 4.0f, 0.3f, true, false);
    new UIScreenHider(main, 1.5f, 0.3f, false, true);
  }
  AddJob(new UIJob_InvokeEvent(eventId, payload, size, this));
}

void UIMainMenu::ShowMainPage(kv::XWin* page) {
  kv::XWin* owner = Control(kMainPagesOwner);
  if (page == nullptr || owner == nullptr) return;
  if (kv::XWin* parent = page->GetParent()) parent->RemoveChild(page);
  owner->InsertChild(page, true);
  UIAppMain* main = UIAppMain::Get();
  if (main != nullptr && (GetFlags() & kVisible) == 0) main->ScheduleShow(this, true);
  kv::XWin* frame = FindChildByName(kv::kvString(kMainPagesFrame), false);
  if (main != nullptr) {
    AddJob(new UIJob_AppearUI(frame));
  } else {
    AddJob(new UIJob_ChangeVisibility(frame, true));
  }
}

void UIMainMenu::CloseMainPage(kv::XWin* page) {
  AddJob(new UIJob_LockScreen(true));
  auto* disappear = new UIJob_DisappearMainMenu(this);
  disappear->AddMover(FindChildByName(kv::kvString(kMainPagesFrame), false), 2.0f, 0.0f);
  AddJob(disappear);
  AddJob(new UIJob_ChangeVisibility(FindChildByName(kv::kvString(kMainPagesFrame), false), false));
  AddJob(new UIJob_AppearUI(FindChildByName(kv::kvString(kBackground), false)));
  AddJob(new UIJob_AppearUI(FindChildByName(kv::kvString(kPagesFrame), false)));
  AddJob(new UIJob_RemoveUI(page));
  AddJob(new UIJob_UpdateContent(0));
  AddJob(new UIJob_LockScreen(false));
}

void UIMainMenu::ShowIngameItems() {
  Show(u"main_menu_items_container", false);
  Show(u"ingame_menu_items_container", true);
  Show(kPagesFrame, true);
}

void UIMainMenu::HideIngameItems() {
  for (const char16_t* name : {u"main_menu_items_container", u"ingame_menu_items_container", kPagesFrame, kBackground})
    Show(name, false);
}
