#pragma once
// The two network front pages of the main menu.
//
// UIFrontLANGame ("FrontLANGame", its windows from "Data/GUI/UIMain/FrontPages/UIFrontLANGame.lua"):
// the player's LAN nickname, kept valid (the rule of gs::NormalizeNick) and stored in the user
// setting "settings/multiplayer/lan/nickname" at every edit; its start button switches the online
// engine to the LAN mode, publishes the player for the local network, starts browsing it and
// raises "StartLANGame" through the main menu.
//
// UIFrontInetGame ("FrontInetGame", "Data/GUI/UIMain/FrontPages/UIFrontInetGame.lua"): hosts the
// Internet login and new-profile sub-pages (made by its control provider), shows the login page
// when saved profiles exist and the profile page otherwise, owns the event "StartInetGame" its
// sub-pages raise, and switches the online engine off when it is left outside a game.
//
// Both keep their menu item disabled while the program runs with a non-zero "cheats" switch.
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows are then built on the page's first main-thread Run.
#include <cstdint>

#include "ui/FrontEnd/UIFrontPageBase.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/UICreator.h"

namespace kv {
class XButton;
class XEdit;
}  // namespace kv

class UIFrontLANGame : public UIFrontPageBase {
 public:
  static constexpr const char16_t* kWindowName = u"FrontLANGame";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontLANGame.lua";
  static constexpr const char16_t* kEvent = u"StartLANGame";
  static constexpr const char16_t* kNicknameSetting = u"settings/multiplayer/lan/nickname";
  static constexpr const char16_t* kNicknameEdit = u"edNickname";
  static constexpr const char16_t* kStartButton = u"btnStartLANGame";

  explicit UIFrontLANGame(UIMainMenu* menu);

  // Finds the edit box and the start button, binds their events, shows the default nickname
  // (valid) and disables the item when the campaign "multiplayer" has no missions.
  void onGUICreate() override;
  // The start button enabled exactly for a valid nickname; then the children.
  bool Run() override;
  // The menu item by the "cheats" switch.
  void UpdatePage() override;
  // "StartLANGame", -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;

  // The edit: the text normalised (also when too short), put back silently and stored.
  void OnNicknameChange();
  // The start: nothing for an invalid nickname; a failed switch to the LAN mode (or no online
  // engine) shows the reason in a message box and leaves the page as it was.
  void OnStartLANGame();
  // The caption of the box that says why the start failed.
  static constexpr const char16_t* kFailureCaption = u"$MSG_ERROR_CAPTION";

  // The stored nickname, else the environment's user name ("USERNAME", then "USER"); may be empty.
  static kv::kvString GetDefaultNickname();
  // The nickname into the user setting, and the settings saved.
  static void SaveNickname(const kv::kvString& nickname);

  kv::XEdit* GetNicknameEdit() const { return m_nickname; }
  kv::XButton* GetStartButton() const { return m_start; }

 private:
  // Tells the player on screen why the LAN start failed (a localised text).
  static void ShowStartFailure(const kv::kvString& reason);
  void BuildWindows();

  kv::XEdit* m_nickname = nullptr;
  kv::XButton* m_start = nullptr;
  int32_t m_startEvent = -1;
  bool m_windowsBuilt = false;
};

class UIFrontInetGame : public UIFrontPageBase, public kv::UIProvider {
 public:
  static constexpr const char16_t* kWindowName = u"FrontInetGame";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontInetGame.lua";
  static constexpr const char16_t* kEvent = u"StartInetGame";
  static constexpr const char16_t* kLoginPage = u"pageInetLogin";
  static constexpr const char16_t* kProfilePage = u"pageInetProfile";

  explicit UIFrontInetGame(UIMainMenu* menu);

  // Disables the item when the campaign "multiplayer" has no missions.
  void onGUICreate() override;
  bool Run() override;
  // Outside a game, the online engine switched off.
  void OnPageHide() override;
  // The login sub-page with saved profiles, else the profile sub-page.
  void OnPageShow() override;
  // The shown sub-page chosen again, then the menu item by the "cheats" switch.
  void UpdatePage() override;
  // "StartInetGame", -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  // "FrontPageInetLogin" a UIInet_LoginPage (UIInet_LoginPage.h), "FrontPageInetProfile" a
  // UIInet_ProfilePage; null for any other type.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // The sub-page refreshed, then, unless it is the current one, made the current one: faded in
  // from the old one while the page is shown, switched at once while it is hidden.
  void ShowLoginPage();
  void ShowProfilePage();
  kv::XWin* GetCurrentSubPage() const { return m_current; }

 private:
  void BuildWindows();
  void ShowSubPage(const char16_t* name, void (*refresh)(kv::XWin*));

  int32_t m_startEvent = -1;
  kv::XWin* m_current = nullptr;
  bool m_windowsBuilt = false;
};
