#pragma once
// UIMultiplayer_HostPage: the page of the copy that hosts a stage. The host chooses the game type
// (which gives the scenario list and the rows' layout), the scenario and the two resources
// settings, sees the rows fill, chats and starts the battle once the container allows it.
// Network-neutral: a network's variant supplies the pure operations (publishing each setting to
// the stage, closing it, starting), the container class "ctrlSlotsContainer" and the chat panel
// "ctrlChat" through its kv::UIProvider, and binds its online events (stage commands go to
// HandleCantPlayCommand with the page's chat panel).
// Every change is a request: the list shows the new value only once the stage took it, and then
// a transparent blocker takes the input for a moment. Settings are kept between runs in the
// profile section of the class ("GameType", "ResourcesIncrease", "ResourcesQuantity" and
// "Scenario"). The page keeps the battle parameters (the game screen's unless the variant hands
// others) in step with every accepted setting.
// Create modes: 0 from the network page's create button (the stored game type), 1 from a
// placeholder stage (game type 0, the second row a medium computer at the first scenario).
// Rules: main thread only; list changes arrive through the event queue.
#include <cstdint>

#include "logic/Game/CombatParams.h"
#include "zorez/XWin/XWinLua.h"

class UIChat;
class UISlotsContainer;
namespace kv {
class kvDMNode;
class XButton;
class XComboBox;
class XListBox;
class XSprite;
}  // namespace kv

class UIMultiplayer_HostPage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScreenFunction = u"Data/GUI/Outgame/Multiplayer/UIHostClientPage.lua:InitUIHost";
  static constexpr const char16_t* kNoScenario = u"<unexisting>";
  static constexpr int32_t kGameTypeCount = 2;
  static constexpr int32_t kCreateFromButton = 0;
  static constexpr int32_t kCreateFromPlaceholder = 1;
  // The second row's status in create mode 1: a computer of medium level.
  static constexpr int32_t kPlaceholderOpponent = 3;

  // Under the parent (null: the game screen's page place); the parameters null: the game screen's.
  // Sets the parameters' mode to host.
  UIMultiplayer_HostPage(kv::XWin* parent, const kv::kvString& name, int32_t createMode,
                         logic::COMBAT_PARAMS* params = nullptr);
  ~UIMultiplayer_HostPage() override = default;

  virtual void startCombat() = 0;
  virtual void closeStage() = 0;
  virtual bool publishGameType(int32_t gameType) = 0;
  virtual bool publishScenario(const kv::kvString& name) = 0;
  virtual bool publishResourcesIncrease(int32_t value) = 0;
  virtual bool publishResourcesQuantity(int32_t value) = 0;
  // The container's answer; a variant may add its own conditions.
  virtual bool canStart();

  // Finds and binds the controls (all or nothing from "lbGameType" on), then fills the lists.
  void onGUICreate() override;
  // While visible: btnStart follows canStart.
  bool Run() override;

  int32_t getGameType() const;
  // The scenario last published (the stored "Scenario"), kNoScenario when none.
  static kv::kvString getLastScenario();
  void onGameTypeChanged();
  void onScenarioChanged();
  void onResourceIncreaseChanged();
  void onResourceQuantityChanged();
  void refillScenarios();
  void applyScenarioDefaults();
  void onCancelClicked();
  void onStartClicked();

  // The profile section of the page's settings.
  static kv::kvString ProfileSection();

  logic::COMBAT_PARAMS* GetCombatParams() const { return m_pCombatParams; }
  UISlotsContainer* GetSlots() const { return m_cntSlots; }
  UIChat* GetChat() const { return m_ctrlChat; }
  kv::XComboBox* GetGameTypeList() const { return m_lbGameType; }
  kv::XListBox* GetScenarioList() const { return m_lbScenarios; }
  kv::XSprite* GetMissionMap() const { return m_sprMissionMap; }
  kv::XButton* GetStartButton() const { return m_btnStart; }
  kv::XComboBox* GetResourcesIncreaseList() const { return m_cbResourcesIncrease; }
  kv::XComboBox* GetResourcesQuantityList() const { return m_cbResourcesQuantity; }
  int32_t GetCreateMode() const { return m_nCreateMode; }
  int32_t GetLastGameType() const { return m_nLastGameType; }

 protected:
  // The game screen's network page (the variants' screen; nothing without one).
  virtual void showNetworkPage();

 private:
  void onResourceChanged(kv::XComboBox* list, bool (UIMultiplayer_HostPage::*publish)(int32_t),
                         int32_t logic::COMBAT_PARAMS::*field, const char16_t* setting);
  // The node of the selected scenario item; null for none.
  kv::kvDMNode* SelectedScenarioNode() const;

  kv::XSprite* m_sprMissionMap = nullptr;
  kv::XComboBox* m_lbGameType = nullptr;
  kv::XListBox* m_lbScenarios = nullptr;
  kv::XButton* m_btnStart = nullptr;
  kv::XComboBox* m_cbResourcesIncrease = nullptr;
  kv::XComboBox* m_cbResourcesQuantity = nullptr;
  UIChat* m_ctrlChat = nullptr;
  UISlotsContainer* m_cntSlots = nullptr;
  int32_t m_nLastGameType = -1;
  int32_t m_nCreateMode;
  bool m_bScenarioDefaultsPending = true;
  logic::COMBAT_PARAMS* m_pCombatParams;
  logic::COMBAT_PARAMS m_ownParams;  // when there is no game screen
};
