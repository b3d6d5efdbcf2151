#pragma once
// The display commands of the tutorial panel: TutorialTask (a step's text, icon and delays) and
// TutorialShowTask (show or hide the panel). The tutorial's other commands (the three locks, the
// scan key and the selection) are in dsp/Commands/InterfaceCommands.h. All of them find the
// tutorial HUD at each step by the window id its side publishes (app/Process/CombatantHuds.h):
// without a tutorial (or before its HUD exists) they end without effect; while the HUD or its
// task panel is missing they wait.
// Rules: made on the logic thread, run on the main thread; the delays count game time (seconds,
// the engine timer's accumulated total, which stops in a pause).
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "zorez/Text/kvString.h"

namespace app {
class TutorialHud;
}

namespace dsp::cmd {

class TutorialTask : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::TutorialTask";

  // First run: locks the panel's buttons once and turns both delays into game times (the
  // buttons' no earlier than the text's); then shows icon and localised text, and unlocks the
  // buttons once, each when its time has come. Finished when both have.
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new TutorialTask(); }
  // "BaseClass<dsp::CmdBase>(*this)", "description", "icon", "buttonLockTime",
  // "descriptionDelay", "m_isFirstRun".
  void Serialize(kv::Archive& ar) override;

  kv::kvString description;       // the text or its localisation key
  kv::kvString icon;              // the task's sprite description
  float descriptionDelay = 0.0f;  // seconds; after the first run the game time, 0 once used
  float buttonLockTime = 0.0f;    // the same for the buttons
  bool m_isFirstRun = true;
};

class TutorialShowTask : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::TutorialShowTask";

  // Shows or hides the panel once it exists.
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new TutorialShowTask(); }
  // "BaseClass<dsp::CmdBase>(*this)", "isVisible".
  void Serialize(kv::Archive& ar) override;

  bool isVisible = false;
};

// The tutorial HUD when it has its task panel, else null; noTutorial: the command is to end
// (no tutorial, or its HUD was not made yet).
app::TutorialHud* FindTutorialPanel(bool& noTutorial);

}  // namespace dsp::cmd
