#pragma once
// logic::LeMainMenu: the logic side of the main menu, the first child of the logic thread's root
// entry. Its start creates the main-menu screen and listens to the screen's 13 requests; each
// request becomes a new game mode, a load, a save, a replay or the return to the menu. The game
// modes hang beside it under the root.
// Rules: created, started, ticked and destroyed on the logic thread; the handlers run there, in
// the event dispatch of a logic turn. The screen is shared with the interface, never deleted here.
#include <cstdint>
#include <memory>

#include "app/Process/hrxLogicEntry.h"

namespace app {
class FrontEndScreen;
}

namespace logic {

class LeMainMenu : public hrxLogicEntry {
 public:
  // Milliseconds every handler but the replay's waits before it acts.
  static constexpr uint32_t kHandlerDelayMs = 500;
  // The screen's event that returns it to the menu page, and its value.
  static constexpr int32_t kEventReturn = 3;

  explicit LeMainMenu(hrxLogicEntry* parent) : hrxLogicEntry(parent, u"LeMainMenu") {}
  kv::kvString GetClassName() const override { return u"logic::LeMainMenu"; }
  // Creates the screen, listens to its requests in their fixed order, has it attached. True.
  bool onInitInstance() override;

  // The requests (logic thread; each reads the event being dispatched).
  void OnStartSingleGame();
  void OnStartSkirmish();
  void OnStartCampaign();
  void OnStartMultiplayer();
  void OnStartTutorial();
  void OnLoadReplay();
  void OnLoadGame();
  void OnSaveGame();
  void OnReturnToMainMenu();

  // The screen; null when the interface made none.
  app::FrontEndScreen* GetScreen() const { return m_screen.get(); }
  // Tests shorten the handlers' wait.
  void SetHandlerDelay(uint32_t ms) { m_handlerDelayMs = ms; }

 private:
  // The handlers' wait.
  void Pause() const;
  // Ends the current game mode, if any, and queues the screen's return to the menu.
  void ReturnToMenu();

  std::shared_ptr<app::FrontEndScreen> m_screen;
  uint32_t m_handlerDelayMs = kHandlerDelayMs;
};

}  // namespace logic
