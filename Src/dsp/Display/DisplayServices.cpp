#include "dsp/Display/DisplayServices.h"

#include <string_view>

#include "app/Main/MainProcess.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp {

static_assert(std::string_view(CmdDispatcher::kTypeName) == app::DisplayDispatcher::kTypeName,
              "the engine start finds the dispatcher under the name of its interface");

bool InterfaceGraphic::Initialize() {
  return kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), "dsp::InterfaceGraphic::Initialize",
                                        "app::MainProcess");
}

bool CmdDispatcher::Initialize() {
  constexpr const char* kMethod = "dsp::CmdDispatcher::Initialize";
  if (!kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), kMethod, "app::MainProcess") ||
      !kv::SubsystemRegistry::Require(this, InterfaceGraphic::Instance(), kMethod, "dsp::InterfaceGraphic")) {
    return false;
  }
  app::MainProcess::Instance()->GetFrameSteps().Set(app::FrameSlot::DisplayCommands, [this] { Update(); });
  return true;
}

bool CmdDispatcher::Shutdown() {
  if (app::MainProcess* process = app::MainProcess::Instance())
    process->GetFrameSteps().Clear(app::FrameSlot::DisplayCommands);
  return true;
}

}  // namespace dsp
