/*
 * Leaves the clean-up to the dispatcher's Step and is finished at once without a dispatcher.
 */
#include "dsp/Commands/SceneCleanup.h"

#include "dsp/Commands/CmdDispatcherBase.h"

namespace dsp::cmd {

bool SceneCleanup::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

}  // namespace dsp::cmd
