#pragma once
// UIMultiplayer_ClientPage: the page of a copy that joined another copy's stage. It shows what the
// host chose (the stage keys "MN" scenario, "RI" and "RQ" resources) and writes it into the
// battle parameters, shows the rows, the stage chat and the ready button, and returns to the
// network page when the player cancels, is kicked or the host goes.
// Readiness: the button is enabled only while a scenario is known, no reason blocks it (the block
// count), this copy can play with the host, and the container's rows are complete in the
// parameters. Every change of the host's (scenario, resources, a row's status or race) and a raised
// block drop it, and the host is told; a ready state that could not be sent is not taken.
// Network-neutral: a network's variant supplies the pure operations and feeds the page
// (onStageKey, checkHostPresent, onKicked, HandleCantPlayCommand with the page's chat panel).
// Once the page is left the stage, later member updates change nothing.
// Rules: main thread only.
#include <cstdint>

#include "logic/Game/CombatParams.h"
#include "ui/Multiplayer/UIStartOnSwitch.h"
#include "zorez/XWin/XWinLua.h"

class UIChat;
class UISlotsContainer;
namespace kv {
class XLabel;
class XSprite;
class XTextButton;
}  // namespace kv

class UIMultiplayer_ClientPage : public kv::XWinLua, public UIStartOnSwitch {
 public:
  static constexpr const char16_t* kScreenFunction = u"Data/GUI/Outgame/Multiplayer/UIHostClientPage.lua:InitUIClient";

  // Under the parent (null: the game screen's page place); the parameters null: the game screen's.
  // Sets the parameters' mode to join, with no scenario known yet.
  UIMultiplayer_ClientPage(kv::XWin* parent, const kv::kvString& name, logic::COMBAT_PARAMS* params = nullptr);
  ~UIMultiplayer_ClientPage() override = default;

  virtual bool canBeReady();
  virtual bool isHostPresent() = 0;
  virtual bool isInStage() = 0;
  virtual void onCombatStart(const kv::kvString& sender) = 0;
  virtual void leaveStage() = 0;
  virtual bool sendReady(bool ready) = 0;
  virtual void applyStageKeys() = 0;
  virtual void onPageStarted() = 0;

  // UIStartOnSwitch: checkHostPresent, then onPageStarted.
  void OnStart() override;
  void onGUICreate() override;
  // While visible: btnReadyStatus follows canBeReady.
  bool Run() override;

  // A game key of the stage.
  void onStageKey(const kv::kvString& name, const kv::kvString& value);
  void onKicked(const kv::kvString& reason);
  // True while the host is there (or the page is in no stage); otherwise leaves for the network
  // page with "$MSG_HOST_CLOSED_LOBBY".
  bool checkHostPresent();
  void adjustReadyBlock(bool raise);
  void setScenario(const kv::kvString& name);
  void showResourcesIncrease(int32_t value);
  void showResourcesQuantity(int32_t value);
  void setReady(bool ready);
  void setReadyButton(bool ready);
  void onCancelClicked();
  void onReadyClicked();

  bool IsReady() const { return m_bReady; }
  int32_t GetReadyBlock() const { return m_nReadyBlock; }
  logic::COMBAT_PARAMS* GetCombatParams() const { return m_pCombatParams; }
  UISlotsContainer* GetSlots() const { return m_cntSlots; }
  UIChat* GetChat() const { return m_ctrlChat; }
  kv::XTextButton* GetReadyButton() const { return m_btnReadyStatus; }
  kv::XLabel* GetScenarioName() const { return m_txtScenarioName; }
  kv::XLabel* GetResourcesIncreaseLabel() const { return m_txtResourcesIncrease; }
  kv::XLabel* GetResourcesQuantityLabel() const { return m_txtResourcesQuantity; }
  kv::XSprite* GetMissionMap() const { return m_sprMissionMap; }

  // A variant sets it when this copy cannot play with the host (another version).
  bool m_bCannotPlay = false;

 protected:
  // The game screen's network page (the variants' screen; nothing without one).
  virtual void showNetworkPage();

 private:
  void dropReadiness();
  // Leaves the stage for the network page and shows the warning.
  void leaveWithWarning(const kv::kvString& text);

  kv::XSprite* m_sprMissionMap = nullptr;
  kv::XLabel* m_txtScenarioName = nullptr;
  kv::XLabel* m_txtResourcesQuantity = nullptr;
  kv::XLabel* m_txtResourcesIncrease = nullptr;
  kv::XTextButton* m_btnReadyStatus = nullptr;
  UIChat* m_ctrlChat = nullptr;
  UISlotsContainer* m_cntSlots = nullptr;
  int32_t m_nReadyBlock = 0;
  bool m_bReady = false;
  bool m_bLeft = false;
  logic::COMBAT_PARAMS* m_pCombatParams;
  logic::COMBAT_PARAMS m_ownParams;  // when there is no game screen
};
