#pragma once
// logic::HumanTutorial ("tutorial"): the human side of the tutorial. Its mission script hands it
// a table of steps (TutorialInit); the side starts the first step, checks the current one on the
// script's rhythm, moves on when it completes or the player asks, rolls back on request and hides
// the panel after the last. Its HUD is the tutorial HUD, whose events it turns into step moves
// and script calls.
// Rules: logic thread, except GetCurrent and GetHudWindowId, which the tutorial display commands
// read on the main thread. One tutorial is current at a time (the latest made). Progress and
// steps are not saved: the script builds them again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Game/AICombatant.h"

class LuaState;
struct lua_State;

namespace app {
class TutorialHud;
}

namespace logic {

class BasicTutorialStep;

class HumanTutorial : public Human {
 public:
  // Becomes the current tutorial; one already current is logged ("HumanTutorial - more
  // instance.") and replaced.
  HumanTutorial(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId);

  // The side's script, then the tutorial HUD with its colour profile and its six bindings. True.
  bool onInitInstance() override;
  // When the script is due: starts the first step once and moves on when the current step
  // completes (with the side's helper current); then the script's tick.
  void Tick() override;
  // "BaseClass<Human>(*this)".
  void Serialize(kv::Archive& ar) override;

  // The script's TutorialInit(self, steps) in state: keeps the table as "TutorialGlobalTable" and
  // appends one step per table value, keys in ascending order (integral keys only).
  void TutorialInit(LuaState& state);
  // The step index to go to next (zero-based); a negative one is refused with a log record.
  void SetNextStep(int32_t step);
  // The field of the step at the zero-based index; ignored outside the list.
  void SetDescriptionDelay(int32_t step, float seconds);
  void SetButtonLockTime(int32_t step, float seconds);

  // Event handlers of the tutorial HUD.
  void onNextStep();
  void OnRollbackTutorialStep();
  // The narrow payload names a script function, called with the helper; the state stays on.
  void OnTutorialKeyDown();
  // The narrow payload is script text made by the tutorial HUD itself.
  void OnTutorialControlCmd();

  int32_t GetHudWindowId() const { return m_hudWindowId.load(); }
  // The tutorial HUD; null when the interface made none.
  app::TutorialHud* GetTutorialHud() const { return m_pTutorialHud; }
  size_t GetStepCount() const { return m_steps.size(); }
  BasicTutorialStep* GetStep(size_t index) const { return index < m_steps.size() ? m_steps[index].get() : nullptr; }
  uint32_t GetStepIndex() const { return m_stepIndex; }

  // The current tutorial, null when none.
  static HumanTutorial* GetCurrent();

 protected:
  ~HumanTutorial() override;

 private:
  // Reads the step table on top of the stack as the step of key.
  void AddStep(LuaState& state, int32_t key);
  bool IndexInside() const { return m_stepIndex < m_steps.size(); }

  uint32_t m_stepIndex = 0;
  int32_t m_requestedStep = -1;  // -1: none
  std::vector<std::unique_ptr<BasicTutorialStep>> m_steps;
  bool m_firstStepStarted = false;
  app::TutorialHud* m_pTutorialHud = nullptr;  // owned by the battle window
  std::atomic<int32_t> m_hudWindowId{-1};
};

}  // namespace logic
