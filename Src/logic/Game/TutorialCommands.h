#pragma once
// The display commands of the tutorial panel: TutorialTask (a step's text, icon and delays) and
// TutorialShowTask (show or hide the panel). Made on the logic thread, run on the main thread
// against the current tutorial's HUD: dropped when there is no tutorial or no HUD window id,
// waiting while the HUD is missing or not ready.
// Rules: the delays count on the tutorial clock (seconds), which the program points at the
// engine's step clock and tests at their own.
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "zorez/Text/kvString.h"

namespace app {
class TutorialHud;
}

namespace dsp::cmd {

// Seconds of the clock the tutorial panel's delays count on.
using TutorialClock = float (*)();
// Installs the clock; null goes back to the default (steady seconds since the first use).
void SetTutorialClock(TutorialClock clock);
float TutorialClockNow();

class TutorialTask : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::TutorialTask";

  // First run: disables the panel button and turns the delays into deadlines (the button's at
  // least the text's); then shows icon and text, and enables the button, each when its deadline
  // has passed. Finished when both have.
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new TutorialTask(); }
  // "BaseClass<dsp::CmdBase>(*this)", "description", "icon", "buttonLockTime",
  // "descriptionDelay", "m_isFirstRun".
  void Serialize(kv::Archive& ar) override;

  kv::kvString description;
  kv::kvString icon;
  float descriptionDelay = 0.0f;  // seconds; after the first run the deadline, -1 once passed
  float buttonLockTime = 0.0f;    // the same for the button
  bool m_isFirstRun = true;
};

class TutorialShowTask : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::TutorialShowTask";

  // Shows or hides the panel once the HUD is ready.
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new TutorialShowTask(); }
  // "BaseClass<dsp::CmdBase>(*this)", "isVisible".
  void Serialize(kv::Archive& ar) override;

  bool isVisible = false;
};

// The current tutorial's HUD when it can take panel work; sets drop when the command is to be
// dropped (no tutorial or no window id).
app::TutorialHud* FindReadyTutorialHud(bool& drop);

}  // namespace dsp::cmd
