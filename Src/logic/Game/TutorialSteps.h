#pragma once
// The steps of a tutorial: each shows a text and an icon in the tutorial panel, runs its script
// hooks ("Init", "Check", "Clear", "Rollback" of its table in "TutorialGlobalTable") and is
// checked for completion on the script's rhythm. A camera step completes when the player has
// moved or turned the camera as asked, measured by a CameraCheker window.
// Rules: logic thread, the script state's lock taken per hook. A hook runs in protected mode as
// hook(stepTable, getScriptHelper()); an error is reported by the state (which stays on) and
// counts as no result; every call leaves the stack as it found it.
#include <cstdint>
#include <vector>

#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

class LuaState;

namespace logic {

class BasicTutorialStep {
 public:
  // A step of the script state that made it (not owned).
  explicit BasicTutorialStep(LuaState* state) : m_state(state) {}
  virtual ~BasicTutorialStep() = default;
  BasicTutorialStep(const BasicTutorialStep&) = delete;
  BasicTutorialStep& operator=(const BasicTutorialStep&) = delete;

  // Calls hook "Init" when present, then queues the step's TutorialTask.
  virtual void Init();
  // True only when hook "Check" exists and returns the boolean true.
  virtual bool Check();
  // Calls hook "Clear" when present.
  virtual void Clear();
  // Hook "Rollback" and the step's TutorialTask when the hook exists; else Clear and Init.
  virtual void Rollback();

  // Whether the step's table holds a function under name.
  bool GetScriptHook(const char* name) const;

  int32_t index = 0;  // the step's key in the step table
  kv::kvString description;
  kv::kvString icon;
  float descriptionDelay = 0.0f;  // seconds before text and icon appear
  float buttonLockTime = 0.0f;    // seconds before the panel's button is enabled

 protected:
  // Queues the TutorialTask of the step's text, icon and delays.
  void PushTask() const;
  // Calls the hook when present; whether it returned the boolean true.
  bool CallHook(const char* name) const;

  LuaState* m_state;
};

// Modes of a camera step: how a move is measured.
enum CameraStepMode : int32_t {
  kCameraPan = 0,           // "horizontal" without angle: distance in the ground plane
  kCameraTurnHorizontal = 1,// "horizontal" with angle: turn about the rotation's third column
  kCameraHeight = 2,        // "vertical" without angle, or no mode: change of height
  kCameraTurnVertical = 3,  // "vertical" with angle: turn about the rotation's second column
};

class CameraStep : public BasicTutorialStep, public virtual kv::kvEventer {
 public:
  explicit CameraStep(LuaState* state) : BasicTutorialStep(state) {}
  // Has the main thread destroy the checkers of this step that were never attached to the window
  // tree.
  ~CameraStep() override;

  // Arms a new CameraCheker with the step's mode, count, angle and distance, hands it to the
  // interface, then the plain step's Init.
  void Init() override;
  // Whether the checker reported the moves; never cleared, so a rollback keeps it.
  bool Check() override { return done; }
  // The checker's ready event.
  void OnCameraChekerReady() { done = true; }
  // The logic thread's queue.
  int32_t GetEventQueue() const override;

  bool done = false;
  float distance = -1.0f;
  float angle = -1.0f;  // degrees
  int32_t count = 3;
  int32_t mode = kCameraHeight;

  // Ids of the checkers this step made (display-only).
  const std::vector<int32_t>& GetCheckerIds() const { return m_checkers; }

 private:
  std::vector<int32_t> m_checkers;
};

}  // namespace logic
