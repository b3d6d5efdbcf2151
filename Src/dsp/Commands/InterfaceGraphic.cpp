#include "dsp/Commands/InterfaceGraphic.h"

#include "app/Main/MainProcess.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp {

bool InterfaceGraphic::Initialize() {
  return kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), "dsp::InterfaceGraphic::Initialize",
                                        "app::MainProcess");
}

}  // namespace dsp
