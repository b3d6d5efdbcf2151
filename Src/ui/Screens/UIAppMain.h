#pragma once
// UIAppMain: the game's root window, the one kv::XWinMain on which every screen of the game is a
// direct child. The GUI subsystem gets it from the screen factory once its prerequisites are up
// and calls CreateRenderers once. It
// - loads the game's private fonts from "data/GUI/Fonts" and removes them again at the end;
// - makes the game's own control types for the UI creator (a kv::UIProvider), the plain white
//   picture for every type nobody knows among them;
// - scales the whole interface to the back buffer (Refresh: 1280 x 800 is scale 1);
// - switches between top-level screens: a queue of requests to show or close a screen, a history
//   of screens to go back to, blocking screens that hold later requests and screens that are not
//   returned to, and the music of the screen that becomes current;
// - shows the application hint in one panel ("_HintPanel") wrapped at 200 pixels;
// - passes cursor changes to the engine's GUI renderer.
// - takes the platform's message boxes and the scenes' tool box while it exists
//   (UIAppMessageBox.h).
// - makes the console window and the loading screen (CreateRenderers) and toggles the console on
//   its key: 0x94 always, the grave accent (0x29) with the switch "console" or "cheats" at 1.
// - makes the pause overlay (UIGamePauser) there too; screens cross-fade through UIFader, and no
//   screen is switched while a fade runs.
// Window flag bits the switching reads (the screens set them): kBlocking and kNoHistory.
// Rules: main thread only, every operation. One instance for the program's life. ScheduleShow
// takes only direct children of the main window: any other window is refused with an error
// record, since activating it would leave the switching without a screen it can find again.
#include <cstdint>
#include <vector>

#include "ui/Screens/UIPrivateFonts.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UICommon;
class UIConsole;
class UIOperationStatus;

class UIAppMain : public kv::XWinMain, public kv::UIProvider {
 public:
  // While the current screen has it, pending requests wait; a screen that has it when activated
  // makes the rest of the queue wait for the next frame.
  static constexpr uint32_t kBlocking = 0x40000;
  // A screen that has it is not pushed on the history when another replaces it.
  static constexpr uint32_t kNoHistory = 0x80000;
  // The hint's wrapping width, in GUI pixels.
  static constexpr int32_t kHintWidth = 200;
  // The private fonts' resource folder.
  static constexpr const char16_t* kFontFolder = u"data/GUI/Fonts";

  // The root on the event queue (the main thread's); registers with the UI creator and loads the
  // private fonts.
  explicit UIAppMain(int32_t queue);
  // Destroys the hint and every child, removes the private fonts, leaves the UI creator.
  ~UIAppMain() override;

  // The root when it is the game's main window; null otherwise.
  static UIAppMain* Get();

  // kv::XWinMain: the interface scale, the renderers and skin. True.
  bool CreateRenderers() override;
  // The screen switch, then the base's frame (hover, hint timer, children).
  bool Run() override;
  // The console key (DirectInput codes): 0 when it toggled the console, 1 otherwise.
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  // Draws the tree only while the main window is visible.
  void onDraw() override;
  // The interface scale of the back buffer, then the tree's layout; onSize when it changed.
  void Refresh() override;
  // The application hint: the hint panel's id, -1 for a null or empty text.
  int32_t ShowHint(const char16_t* text, kv::XPoint point) override;
  // Passes a new cursor id (negative as 0) to the engine's GUI renderer. Always -1.
  int32_t SetCursor(int32_t cursorId) override;

  // kv::UIProvider: "<Unknown>" is a plain white sprite; "VideoWnd" the movie window; "FlashSprite", "ShadowLabel",
  // "VerticalTextButton" and "AutoWrappedListBox" the game's common controls; the game's other
  // control types come with their screens. Null for any other type.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // Asks for the screen to become current at the next frame (hidden until then); nothing when it
  // is the current screen and nothing is pending.
  void ScheduleShow(UICommon* screen, bool instant);
  // Asks for the screen to be closed and the previous one brought back; null does nothing. With
  // no screen left to return to, the closed screen is hidden (faded out unless instant).
  void ScheduleBack(UICommon* screen, bool instant);
  // Ends the running cross-fade at once, then cross-fades from one window to the other (UIFader:
  // `to` shown, `from` hidden at the end, with flag 0x100 destroyed); either may be null, both
  // null start nothing. A window under a hidden parent (after the running fade ended) is not
  // faded: it is shown, hidden or destroyed at once.
  void FadeBetween(kv::XWin* from, kv::XWin* to, int32_t flags);
  // The direct child that is the current screen, or null.
  kv::XWin* GetCurrentScreen();
  // Passes the name to the sound system's music switch; false without a sound system.
  bool PlayMusic(const kv::kvString& name);

  // Moves the window to the end of its parent's children (drawn over its siblings; the topmost
  // ones stay last). Nothing without a parent.
  static void MoveToEnd(kv::XWin* window);
  // The scale a back buffer of that size gives (Refresh).
  static float InterfaceScale(int32_t width, int32_t height);

  // Diagnostics and tests.
  int32_t GetCurrentScreenId() const { return m_zCurrentScreen; }
  size_t GetPendingCount() const { return m_lPending.size(); }
  size_t GetHistoryCount() const { return m_lHistory.size(); }
  size_t GetPrivateFontCount() const { return m_fonts.Count(); }
  // How many times the hint panel was laid out for a new text.
  int32_t GetHintLayoutCount() const { return m_hintLayouts; }
  kv::XWin* GetHintPanel() const;
  kv::XWin* GetHintLabel() const;
  int32_t GetLastCursor() const { return m_cursor; }
  // The console window and the loading screen while they exist; null otherwise.
  UIConsole* GetConsole();
  UIOperationStatus* GetOperationStatus();

 private:
  struct Request {
    int32_t id;
    bool instant;
  };

  void ProcessScheduled(kv::XWin* old);
  void ActivateScreen(Request request, kv::XWin* old, kv::XWin* screen);
  void BuildHint();

  std::vector<Request> m_lPending;  // front first; a negative id closes that screen
  std::vector<Request> m_lHistory;  // a stack, pushed and popped at its end
  int32_t m_zCurrentScreen = -1;
  // The hint's windows by id: the tree may destroy them.
  int32_t m_hintPanelId = -1;
  int32_t m_hintLabelId = -1;
  kv::kvFontRef m_HintFont;
  kv::kvString m_lastHint;
  int32_t m_hintLayouts = 0;
  int32_t m_cursor = -1;
  UIPrivateFonts m_fonts;
  // The permanent windows by id: the tree owns them and may destroy them.
  int32_t m_consoleId = -1;
  int32_t m_operationStatusId = -1;
};
