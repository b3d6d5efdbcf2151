#pragma once
// UIMainMenu: the game's one main menu. Its windows come from the Lua screen
// "data/GUI/UIMain/_init.lua": the menu column with an item "btn_On<page>" per front page, the
// page area "frontpages_owner" in its frame "frontpages_environment", the place of a main page
// (the campaign, LAN and Internet screens) "mainpages_owner" in "mainpages_environment", and the
// background "main_menu_background". It shows one front page at a time, latching that page's
// item, and is the address through which the pages send their start requests to the logic: the
// logic resolves every front-end event name through the menu (GetEventId) and listens to it.
//
// Rules:
// - Made on the logic thread (the screen factory) or the main thread; the Lua screen runs on the
//   main thread only, so off it the windows are built in the first Run. The pages are made in the
//   constructor (their events must exist when the logic binds its listeners) and hung under
//   "frontpages_owner" once it exists.
// - Everything else on the main thread; other threads queue content updates (QueueEvent).
// - The pages are windows of the menu's tree; the page list only points at them.
// - The version report goes to the host of the setting kStatisticsHostSetting only; empty (the
//   default) makes no request. The version is stored and saved first either way.
#include <cstdint>
#include <limits>
#include <vector>

#include "app/Profile/ServiceHostSettings.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/UICreator.h"

class UIFrontPageBase;

class UIMainMenu : public UICommon, public kv::UIProvider {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/UIMain/_init.lua";
  static constexpr const char16_t* kPagesOwner = u"frontpages_owner";
  static constexpr const char16_t* kPagesFrame = u"frontpages_environment";
  static constexpr const char16_t* kMainPagesOwner = u"mainpages_owner";
  static constexpr const char16_t* kMainPagesFrame = u"mainpages_environment";
  static constexpr const char16_t* kBackground = u"main_menu_background";
  static constexpr const char16_t* kFakeItem = u"fake_menu_item";
  static constexpr const char16_t* kPageVideo = u"skcrech_video";
  static constexpr const char16_t* kPresentation = u"presentation_gui";
  static constexpr const char16_t* kVersionText = u"txtAppVersion";
  // Settings: the last build reported, the statistics host (empty: no report), the web site.
  static constexpr const char16_t* kVersionSetting = u"settings/application/version";
  static constexpr const char16_t* kStatisticsHostSetting = app::kStatisticsHostSetting;
  static constexpr const char16_t* kWebSiteSetting = u"settings/application/web_site";
  static constexpr const char16_t* kReportPath = u"action/check_updates";
  // The movies of the program's first menu, in order, and the one replayed after the idle time.
  static constexpr const char16_t* kIntroMovies[] = {u"data/video/Halberd.bik", u"data/video/Kelvane.bik",
                                                     u"data/video/Nvidia.bik", u"data/video/Alienware.bik",
                                                     u"data/video/Local/Intro.bik"};
  static constexpr const char16_t* kIdleMovie = u"data/video/Intro.bik";
  // Content-update flags: show no page; do not refresh the pages.
  static constexpr int32_t kShowNoPage = 0x1000000;
  static constexpr int32_t kKeepPages = 0x2000000;

  // The menu of the game's screen file with the game's front pages, in the menu's order.
  UIMainMenu();
  // The menu of another screen file without pages (tests add their own).
  explicit UIMainMenu(const kv::kvString& script);
  ~UIMainMenu() override;

  // The current main menu; null when there is none.
  static UIMainMenu* GetInstance();

  kv::kvString GetClassName() const override;
  bool Run() override;
  // Light effect 6; the frames by whether a main page is open; then, unless a main page is open,
  // every page refreshed (unless kKeepPages) and the latched page shown again, else the first
  // page whose item is enabled, visible and has a tag of 0 or more (none with kShowNoPage).
  void OnUpdateContent(int32_t flags) override;
  bool GetMusicName(kv::kvString& name) override;
  // Input over the menu restarts the idle time; Escape without modifiers closes the open page.
  int32_t onMouseMove(kv::XPoint point, kv::XPoint delta) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  // "MMSponger" makes a UISponger owned by this menu, "VideoWnd" an XVideoWnd; nothing else.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // The build text shown: everything from its last '.' or ',' on removed ("1.2.3.4" -> "1.2.3").
  static kv::kvString VersionText(const kv::kvString& build);
  // The version report: nothing for the build already stored; otherwise the build is stored and
  // saved, then (with a host set) "action/check_updates" is sent with "app-version",
  // "steam-account" and "lang-id", on the queue, with a 60 s time-out; the answer is not read.
  // True when a request was sent.
  static bool CheckUpdates(int32_t queue);
  // The same for a given build text.
  static bool ReportVersion(const kv::kvString& build, int32_t queue);
  // The idle replay's deadline (toolkit wall clock).
  float GetIdleDeadline() const { return m_idleDeadline; }
  // The program's first menu plays the intro again (tests of several menus in one process).
  static void ResetFirstRun();
  // The intro counts as played: the next menu shows at once (tests that start at the menu).
  static void SkipIntro();

  // "ReturnToMainMenu" is the menu's own; any other name is asked of each page in list order.
  // -1 when nobody raises it.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  int32_t FindEvent(const kv::kvString& eventName) const { return GetEventId(eventName); }

  // Binds the page to its item "btn_On<name>" (or the hidden, disabled "fake_menu_item"), hides it
  // and appends it to the page list. A page made before the windows exist is bound when they do.
  void AddPage(UIFrontPageBase* page);
  const std::vector<UIFrontPageBase*>& GetPages() const { return m_pages; }
  // Acts as a click on the item of the page of that window name; nothing for no such page or a
  // disabled item.
  void SelectPage(const kv::kvString& windowName);
  // Leaves the menu with the event: the background and the page frame are hidden first (while the
  // menu is shown, an invisible cover keeps the mouse off them until they are), then the event is
  // posted with a copy of the payload from the menu's eventer.
  void InvokeEvent(int32_t eventId, const void* payload, uint32_t size);
  // Moves the screen under "mainpages_owner" and fades "mainpages_environment" in.
  void ShowMainPage(kv::XWin* page);
  // The in-game menu's item column instead of the menu's, with the page frame; and all hidden.
  void ShowIngameItems();
  void HideIngameItems();
  // Closes the main page and brings the menu back with a content update.
  void CloseMainPage(kv::XWin* page);

  // A window of the menu by name (any depth); logs "UIInit: control not found - %s" when missing.
  kv::XWin* Control(const char16_t* name) const;
  bool IsBuilt() const { return m_built; }

 private:
  void Build();
  void CreateFrontPages();
  void BindPage(UIFrontPageBase* page);
  kv::XWin* FakeItem();
  void onMenuItemPressed();
  void onQuitPressed();
  void onMainMenuPressed();
  void onUriPressed();
  void onDemoButtonPressed();
  void BindDemoButtons();
  // Binds "btnQUIT", "btnMainMenu", the demo buttons, "btnURI" and "txtAppVersion" once the
  // windows exist (built, not yet laid out); a missing "presentation_gui", "skcrech_video",
  // "btnURI" or "txtAppVersion" ends the binding there (logged).
  void BindControls();
  void RestartIdleTime();
  void Show(const char16_t* name, bool visible) const;

  kv::kvString m_script;
  std::vector<UIFrontPageBase*> m_pages;
  std::vector<UIFrontPageBase*> m_unbound;  // not in the tree: made before the windows existed, or no owner window
  int32_t m_returnEvent = -1;
  int32_t m_presentationId = -1;
  int32_t m_videoId = -1;
  float m_idleDeadline = std::numeric_limits<float>::max();
  bool m_built = false;
  // Built without the quit button or any page's item (a damaged screen file): the menu is not
  // shown; where it would first show, the fault is logged, a message box says so and the program
  // ends through the normal shutdown.
  bool m_unusable = false;
  bool m_reportedUnusable = false;
};
