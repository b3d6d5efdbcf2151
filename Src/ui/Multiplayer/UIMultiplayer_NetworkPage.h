#pragma once
// UIMultiplayer_NetworkPage: the first page of a multiplayer screen, the common base of the LAN and
// Internet network pages. It lists the games that can be joined ("ctrlStages") and the players
// that can be seen ("ctrlPlayers") beside a chat panel ("ctrlChat"), with the buttons
// "btnStageCreate" and "btnStageJoin". Every frame each button is enabled exactly while its
// action is possible. Joining the placeholder row creates a game instead (create mode 1; the
// button's creation is mode 0), and the mode goes on to the host page.
// Creating and joining run as job trees inside the waiting dialog (UIWaiting), which posts one of
// the page's own events ("<page>.<event>", ListenToPageEvent) when the tree ends; the finish
// handlers then switch the screen to its host or client page, show a warning box whose text is
// the localised reason, a line break and the online engine's collected error text, or (when the
// player cancelled) nothing. The engine's error text is cleared after every finish, so an old
// error is never shown twice.
// A missing control stops the creation at that control ("UIInit: control not found - %s"); the
// page still runs and its buttons stay as they are.
// Rules: main thread only.
#include <cstdint>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XWinLua.h"

class UIChat;
class UIMultiplayerPlayersList;
class UIMultiplayerStagesList;
namespace kv {
class XButton;
}

class UIMultiplayer_NetworkPage : public kv::XWinLua {
 public:
  static constexpr int32_t kCreateByButton = 0;
  static constexpr int32_t kCreateByPlaceholder = 1;
  // The style of the warning boxes (an exclamation mark and OK).
  static constexpr int32_t kWarningStyle = 48;

  UIMultiplayer_NetworkPage(kv::XWin* parent, const kv::kvString& name);

  // Binds the controls (see above), disables the join button, binds the clicks, marks the page as
  // having hints and runs the toolkit's creation step; false when a control was missing.
  void onGUICreate() override;
  // The buttons follow CanJoinStage and CanCreateStage, then the children run.
  bool Run() override;

  virtual void CreateStage() = 0;
  virtual void JoinStage() = 0;
  virtual bool CanCreateStage() = 0;
  // A selected row that can be joined.
  virtual bool CanJoinStage();

  void OnCreateClicked();
  void OnJoinClicked();

  kv::XButton* GetJoinButton() const { return m_pJoinButton; }
  kv::XButton* GetCreateButton() const { return m_pCreateButton; }
  UIMultiplayerStagesList* GetStagesList() const { return m_pStagesList; }
  UIMultiplayerPlayersList* GetPlayersList() const { return m_pPlayersList; }
  UIChat* GetChat() const { return m_pChat; }
  int32_t GetCreateMode() const { return m_nCreateMode; }

 protected:
  // Registers "<page>.<event>" with the page as its sender, binds the handler and returns the id.
  template <class Page>
  int32_t ListenToPageEvent(const char16_t* eventName, void (Page::*handler)()) {
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    if (events == nullptr) return -1;
    const kv::kvString fullName = kv::kvString::Format(u"%s.%s", GetEventerName().c_str(), eventName);
    const int32_t id = events->RegisterEvent(fullName, GetEventerId());
    events->AddListener(id, GetEventerId(), static_cast<Page*>(this), handler, GetEventQueue());
    return id;
  }
  // The outcome of the waiting dialog's event being handled: "success" and "canceled" (0 when
  // missing). Without success it shows the warning (reason key, then the engine's error text;
  // no key: the error text alone) unless cancelled, and clears the engine's error text either
  // way. True on success.
  bool FinishStep(const char16_t* reasonKey);
  // The payload of the event being handled (empty when none).
  kv::kvDataStorage CurrentPayload() const;
  // Whether the controls were all found.
  bool IsBound() const { return m_pChat != nullptr; }
  static void ClearEngineError();

  kv::XButton* m_pJoinButton = nullptr;
  kv::XButton* m_pCreateButton = nullptr;
  UIMultiplayerStagesList* m_pStagesList = nullptr;
  UIMultiplayerPlayersList* m_pPlayersList = nullptr;
  UIChat* m_pChat = nullptr;
  int32_t m_nCreateMode = kCreateByButton;
};
