// The mission helper's scene commands: every one gets its delay and the clock it counts on here.
#include "dsp/Commands/MOBCmdBase.h"
#include "logic/Scenario/Script/MOBHelper.h"

namespace logic {

void MOBHelper::DisplayScene(dsp::cmd::MOBCmdBase* command, float delaySeconds, TimeBase base) const {
  command->SetDelay(delaySeconds);
  if (base == TimeBase::Movie) command->SetAppTime(m_bMovieAppTime);
  if (base == TimeBase::Game) command->SetAppTime(false);
  Display(command);
}

}  // namespace logic
