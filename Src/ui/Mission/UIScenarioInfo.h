#pragma once
// The mission's objectives in the player's HUD:
// - UIScenarioInfo ("objectiveContainer"): one UIObjectiveButton per "combat/objectives/item" of
//   the scenario's data node, hidden until the gathered objective state is 3 (shown). State
//   changes are taken in objective order up to the first objective newly shown, and none while a
//   title flies in. A click on an objective posts the panel's "ShowObjectiveInfo" event with the
//   item's "luaFunction" (the logic runs it in the mission script).
// - UIObjectiveButton: the objective's title and, while the objective has a timer, the remaining
//   time ("%02d:%02d"), which counts smoothly toward a raised (or more than 3 s lowered) value
//   within 2 s of the step clock.
// - UIObjectiveVisualizer: the newly shown objective's title, large, over the battle: it stays for
//   "live_time" seconds, then flies to its button in "disappear_time" seconds, and the button
//   shows. A title that has no flight time (0 or less) lands at once. It is hidden, and stands
//   still, while a movie screen exists. One at a time.
// Lua: the buttons' initialisers "data/GUI/Game/UICombatantHuman.lua:InitUIObjectiveButtonCtrl_main"
// and "..._addition" (children "lbText", "lbTimerText", "timerPanel", and "clickPanel" for the
// click), the visualizers' "InitUIObjectiveVisualizerMain" and "...Addition" (child "txtTitle").
// Rules: main thread. The gathered objectives are read under the gatherer's lock; the scenario's
// nodes under the data lock. The panel owns its buttons (children); a visualizer is a child of the
// root window and ends itself.
#include <cstdint>
#include <map>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XWinLua.h"

namespace gatherer {
class CombatProperties;
}
namespace kv {
class XLabel;
class XPanel;
}  // namespace kv

class UIObjectiveButton : public kv::XButton {
 public:
  static constexpr int32_t kMain = 1;
  static constexpr int32_t kAdditional = 2;
  static constexpr int32_t kStateShown = 3;
  static constexpr int32_t kStateBuilt = 4;

  // Runs the initialiser of the kind.
  UIObjectiveButton(kv::XWin* parent, int32_t kind);
  // A visualizer flying this button's title in closes.
  ~UIObjectiveButton() override;

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // Finds "lbText", "lbTimerText" and "timerPanel" and lets the mouse through them.
  void onGUICreate() override;
  // The children, then a state change: shown (a fly-in, or at once while another flies) or hidden.
  bool Run() override;
  // Counts the timer toward its value, shows it, then draws the button.
  void onDraw() override;

  // Only while the title is empty: the localised key becomes the title.
  void SetTitle(const kv::kvString& key);
  void SetTimer(int32_t ms);
  void ClearTimer();
  // A state from the gatherer: stored, and the change noted, when it differs.
  void TakeState(int32_t state);

  int32_t GetKind() const { return m_kind; }
  int32_t GetObjectiveState() const { return m_state; }
  bool IsFlyingIn() const { return m_flyIn; }
  void LandFlyIn() { m_flyIn = false; }
  const kv::kvString& GetTitle() const { return m_title; }
  bool IsTimerActive() const { return m_timerActive; }
  int32_t GetDisplayedTime() const { return m_displayed; }
  kv::XLabel* GetTitleLabel() const { return m_lbText; }
  // The timer's text as drawn last.
  kv::kvString GetTimerText() const;

 private:
  void LayOutContainers();
  void CountTimer(float now);

  int32_t m_kind;
  int32_t m_state = 0;
  bool m_stateChanged = false;
  bool m_flyIn = false;
  kv::XLabel* m_lbText = nullptr;
  kv::XLabel* m_lbTimerText = nullptr;
  kv::XPanel* m_timerPanel = nullptr;
  bool m_timerActive = false;
  float m_lastDraw = 0.0f;
  kv::kvString m_title;
  kv::kvString m_paddedTitle;
  int32_t m_displayed = 0;
  int32_t m_latest = 0;
  int32_t m_span = 0;
  int32_t m_target = 0;
  float m_timeToLive = 10.0f;
  float m_showAlphaTime = 1.0f;
  float m_hideAlphaTime = 1.0f;
};

class UIObjectiveVisualizer : public kv::XWinLua {
 public:
  // Under the root window; runs the initialiser of the button's kind.
  explicit UIObjectiveVisualizer(UIObjectiveButton* button);
  ~UIObjectiveVisualizer() override;

  static UIObjectiveVisualizer* GetCurrent();

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // "txtTitle" takes the button's title; the title fades in.
  void onGUICreate() override;
  // Hidden and still while a movie screen exists; else the live phase, then the flight.
  bool Run() override;

  UIObjectiveButton* GetButton() const { return m_button; }
  // Ends the visualizer at its next frame.
  void RequestClose() { m_close = true; }
  bool IsFlying() const { return m_flying; }

 private:
  // False when the title landed at once (the visualizer is destroyed then).
  bool StartFlight();
  // The button shows; the visualizer is destroyed.
  void Land();

  UIObjectiveButton* m_button;
  kv::XLabel* m_txtTitle = nullptr;
  float m_liveTime = 0.0f;
  float m_disappearTime = 0.0f;
  int32_t m_targetX = 0;
  int32_t m_targetY = 0;
  int32_t m_dx = 0;
  int32_t m_dy = 0;
  float m_flightTime = 0.0f;
  float m_remaining = 0.0f;
  bool m_flying = false;
  bool m_close = false;
};

class UIScenarioInfo : public kv::XContainer {
 public:
  static constexpr const char16_t* kEventName = u"ShowObjectiveInfo";

  UIScenarioInfo(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  // Builds the buttons (once) from the scenario's node.
  void onGUICreate() override;
  // The container, then the gathered objectives' states and timers.
  bool Run() override;

  // Where the panel reads: the scenario's data node (by node id) and the gathered objectives.
  void SetScenarioNodeId(int32_t nodeId) { m_scenarioNodeId = nodeId; }
  void SetGatherer(gatherer::CombatProperties* properties) { m_gatherer = properties; }

  // The event raised by the panel's buttons; the window's lookup by name stays visible beside it.
  using kv::XContainer::GetEventId;
  int32_t GetEventId() const { return m_event; }

  // A gathered objective: its id, state and timer (ms left; 0 or less: none).
  struct Gathered {
    int32_t id, state, timer;
  };
  // The button of an objective id, or null.
  UIObjectiveButton* GetButton(int32_t objectiveId) const;
  size_t GetButtonCount() const { return m_buttons.size(); }

 protected:
  // The gathered objectives in ascending id, copied under the gatherer's lock (none without one).
  virtual std::vector<Gathered> ReadObjectives();

 private:
  void BuildButtons();
  void OnObjectiveClick();

  std::map<int32_t, int32_t> m_buttons;  // objective id -> button window id
  int32_t m_event = -1;
  int32_t m_scenarioNodeId = -1;
  gatherer::CombatProperties* m_gatherer = nullptr;
};
