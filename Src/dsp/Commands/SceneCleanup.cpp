#include "dsp/Commands/SceneCleanup.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/CmdQueue.h"

namespace dsp::cmd {

bool SceneCleanup::Process(CmdDispatcherBase* dispatcher) {
  CmdQueue::getInstance()->PushLocked(new CmdBase());
  if (dispatcher) dispatcher->DestroyEntities();
  return true;
}

}  // namespace dsp::cmd
