#include "main/StartUp.h"

#include <cstdio>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Engine/EngineSubsystem.h"
#include "app/Hooks/AppHooks.h"
#include "app/Http/HttpClient.h"
#include "app/Lights/Lightfx.h"
#include "app/Main/AppGUISubsystem.h"
#include "app/Main/MainProcess.h"
#include "app/Profile/Profile.h"
#include "app/Transport/Transport.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/ServerClock.h"
#include "online/Online/gsEngine.h"
#include "sound/Sound/SoundSystem.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"

namespace startup {
namespace {

template <class T>
T* Create() {
  return static_cast<T*>(kv::SubsystemRegistry::RegisterSubsystem(new T()));
}

}  // namespace

void CreateFrameworkSubsystems() {
  Create<kv::kvDataManager>();
  auto* resources = Create<kv::kvResourceManager>();
  const kv::kvCommandLine& commandLine = kv::kvCommandLine::Instance();
  // The user's own configuration is found from where the user started; the default one beside
  // the executable (the current folder).
  resources->SetConfigFile(commandLine.HasOption("rm")
                               ? kv::kvLog::FromStartingDirectory(commandLine.GetOption("rm").AsString())
                               : kv::kvString(u"game/rm_data.xml"));
  // A failure here shows again during activation, where the dependants of the failed service fail.
  kv::SubsystemRegistry::BootSubsystem(resources);
  kv::SubsystemRegistry::BootSubsystem(Create<kv::kvEventManager>());
}

void CreateEngineSubsystems() {
  // The engine makes its script state while it activates and hands it to its GUI renderer, which
  // registers the interface toolkit's functions there: the toolkit's registration is installed
  // first (on the main thread, the interface's).
  kv::UICreator::InstallToolkit();
  Create<crv::EngineSubsystem>();
  Create<crv::ParticlesSubsystem>();
}

void CreateAppSubsystems() {
  Create<app::Profile>();
  Create<app::Transport>();
  Create<app::MainProcess>();
  Create<app::CameraHandler>();
  Create<app::ShortcutManager>();
  Create<app::AppGUISubsystem>();
  Create<gs::Engine>();
  kv::SubsystemRegistry::RegisterSubsystem(new dsp::CrvInterfaceGraphic());
  Create<app::HttpClient>();
  Create<app::Lightfx>();
  Create<SoundSystem>();
}

void CreateLogicSubsystems() {
  Create<logic::MainProcess>();
  Create<dsp::CmdDispatcher>();
  Create<logic::ReplayManager>();
  // The screens the logic shows come from the interface, found by the logic through the registry.
  RegisterInGameScreens();
  // The game server steps the battle on the engine's game time: a pause of the engine timer holds
  // the battle, and a skipped scene's fast-forward waits for the frames that step the timer.
  logic::SetStepClockSource([] { return GetStepSeconds(); });
}

int RunProgram() {
  CreateFrameworkSubsystems();
  CreateEngineSubsystems();
  CreateAppSubsystems();
  CreateLogicSubsystems();
  if (!kv::SubsystemRegistry::ActivateAll()) return -1;
  // The run's own result does not change the exit code.
  app::MainProcess::Instance()->Run();
  kv::SubsystemRegistry::DeactivateAll();
  // A start-up script whose line failed did not do what it was run for: after the clean shutdown
  // the run ends with a failure that names the line and why.
  if (const auto failure = kv::kvConsole::FirstScriptFailure()) {
    const kv::kvString reason = failure->reason.empty() ? kv::kvString(u"no reason was given") : failure->reason;
    kv::kvLog::Error(u"startup::RunProgram: the console script's line '%s' failed: %s", failure->line.c_str(),
                     reason.c_str());
    std::fprintf(stderr, "%s: the console script's line '%s' failed: %s\n", FIELDRUN_PROGRAM_NAME,
                 failure->line.ToUtf8().c_str(), reason.ToUtf8().c_str());
    return kScriptLineFailed;
  }
  return 0;
}

}  // namespace startup
