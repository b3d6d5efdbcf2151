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
#include <cstdint>
#include <vector>

#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"

class UIFrontPageBase;

class UIMainMenu : public UICommon {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/UIMain/_init.lua";
  static constexpr const char16_t* kPagesOwner = u"frontpages_owner";
  static constexpr const char16_t* kPagesFrame = u"frontpages_environment";
  static constexpr const char16_t* kMainPagesOwner = u"mainpages_owner";
  static constexpr const char16_t* kMainPagesFrame = u"mainpages_environment";
  static constexpr const char16_t* kBackground = u"main_menu_background";
  static constexpr const char16_t* kFakeItem = u"fake_menu_item";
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
  // menu is shown), then the event is posted with a copy of the payload from the menu's eventer.
  void InvokeEvent(int32_t eventId, const void* payload, uint32_t size);
  // Moves the screen under "mainpages_owner" and fades "mainpages_environment" in.
  void ShowMainPage(kv::XWin* page);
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
  void Show(const char16_t* name, bool visible) const;

  kv::kvString m_script;
  std::vector<UIFrontPageBase*> m_pages;
  std::vector<UIFrontPageBase*> m_unbound;  // not in the tree: made before the windows existed, or no owner window
  int32_t m_returnEvent = -1;
  bool m_built = false;
};
