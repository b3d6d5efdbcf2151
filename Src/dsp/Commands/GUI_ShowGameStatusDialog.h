#pragma once
// dsp::cmd::GUI_ShowGameStatusDialog: the end-of-battle status dialog of one combatant, queued by
// the combat state's end of game after a delay counted in game time (dsp/Commands/MOBCmdBase.h).
// When it is due, a combatant whose HUD is shown gets the movie screen's end-of-game mode with a
// status record of these fields and its victory or defeat music ("victory_<race>" or
// "defeat_<race>", through the dispatcher's music, which does not restart the music playing).
// Rules: created and pushed like every display command; runs on the main thread.
#include <cstdint>
#include <vector>

#include "dsp/Commands/MOBCmdBase.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

class GUI_ShowGameStatusDialog : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowGameStatusDialog";

  // Close, done.
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // Shows the dialog and starts the music (a skipped scene shows it at once); it does not mark
  // the command closed, so its own delay still runs out.
  void Close(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "raceID", "combatantID", "moviePath", "isVictory",
  // "isStatistic", "lastMedalList", "raceName", "isSurrender", "isGameAborted",
  // "missionRaiting", "gameTime", "isSurvival".
  void Serialize(kv::Archive& ar) override;

  int32_t raceID = -1;  // the race's prototype index
  kv::kvString raceName;
  int32_t combatantID = -1;  // whose HUD gets the dialog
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
};

}  // namespace dsp::cmd
