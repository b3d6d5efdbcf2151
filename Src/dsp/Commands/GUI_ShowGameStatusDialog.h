#pragma once
// dsp::cmd::GUI_ShowGameStatusDialog: the end-of-battle status dialog of one combatant, queued by
// the combat state's end of game after a start delay counted in game time. Only its data and its
// delay settings are here yet; showing the dialog comes with the scripted-scene commands, so for
// now it finishes at once.
// Rules: created and pushed like every display command.
#include <cstdint>
#include <vector>

#include "dsp/Commands/CmdBase.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

class GUI_ShowGameStatusDialog : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowGameStatusDialog";

  // The start delay in seconds.
  void SetDelay(float seconds) { m_delay = seconds; }
  // false: the delay is counted in game time, true: in application time.
  void SetAppTime(bool appTime) { m_appTime = appTime; }
  float GetDelay() const { return m_delay; }
  bool IsAppTime() const { return m_appTime; }

  int32_t combatantID = -1;
  int32_t raceID = -1;
  kv::kvString raceName;
  kv::kvString moviePath;
  bool isVictory = true;
  std::vector<kv::kvString> lastMedalList;
  bool isStatistic = true;
  bool isSurrender = false;
  bool isGameAborted = false;
  int32_t missionRaiting = -1;
  int32_t gameTime = 0;  // game ms
  bool isSurvival = false;
  int32_t m_referenceCombatant = -1;  // the combatant whose result decided; not saved

 private:
  float m_delay = 0.0f;
  bool m_appTime = true;
};

}  // namespace dsp::cmd
