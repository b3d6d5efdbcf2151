/*
 * Brings the engine up in a fixed order and takes it down again, with the particle system as a
 * second service on top. The start gathers its decisions in one crvEngineInitParams: screen mode
 * first, then the stored graphics settings, which the machine checks and the first-run detection
 * may still change, and only then is the engine started with them. What needs a running engine,
 * such as the input handler and the applied settings, follows that call. The two file-local
 * objects are installed by pointer and outlive each start and shutdown.
 */
#include "app/Engine/EngineSubsystem.h"

#include <filesystem>
#include <optional>
#include <string>

#include "app/Engine/DisplayDispatcher.h"
#include "app/Engine/EngineChecks.h"
#include "app/Engine/EngineCosmeticRandom.h"
#include "app/Engine/EngineLogRouting.h"
#include "app/Engine/EngineResourceFiles.h"
#include "app/Engine/FacadeTimeControl.h"
#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Engine/ScreenMode.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Renderer/ProfileValues.h"
#include "platform/System/Terminal.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace crv {
namespace {

constexpr uint32_t kClearColour = 0xFF000000u;  // opaque black

// The engine's cosmetic draws come from the process-wide generator; the source keeps no state.
app::EngineCosmeticRandom g_cosmeticRandom;
// The console's reach of the engine timer while the engine runs; it keeps no state.
app::FacadeTimeControl g_timeControl;

// A size the device could not give is said on the terminal too: the player asked for it there.
void ReportScreenSize(const ScreenMode& requested) {
  // The real size is read back from the engine, so this only makes sense after corvidEngInit. With
  // 1920 x 1080 requested and a screen of 1280 x 720 both outputs get the line; an exact match
  // stays silent, and a difference does not fail the start.
  corvidEngRect screen{};
  corvidEngGetScreenRect(screen);
  const int32_t width = screen.right - screen.left;
  const int32_t height = screen.bottom - screen.top;
  // A renderer without a screen (the headless stand-in) gives no size to compare.
  if (width <= 0 || height <= 0) return;
  if (width == static_cast<int32_t>(requested.width) && height == static_cast<int32_t>(requested.height)) return;
  const kv::kvString line = kv::kvString::Format(u"the screen is %d x %d: the device cannot give the requested %u x %u",
                                                 width, height, requested.width, requested.height);
  kv::kvLog::Warning(u"%S: %s", "crv::EngineSubsystem::Initialize", line.c_str());
  const std::string program = std::filesystem::path(kv::kvCommandLine::Instance().GetExePath().ToUtf8()).filename().string();
  platform::WriteStandardError((program.empty() ? std::string("fieldrun") : program) + ": " + line.ToUtf8() + "\n");
}

}  // namespace

EngineSubsystem::EngineSubsystem() : EngineSubsystem(EngineMachine::Platform(), AppProfile) {}

EngineSubsystem::EngineSubsystem(EngineMachine machine, EngineProfileSource profile)
    : m_machine(std::move(machine)), m_profile(std::move(profile)) {}

EngineSubsystem::~EngineSubsystem() = default;

bool EngineSubsystem::Initialize() {
  constexpr const char* kMethod = "crv::EngineSubsystem::Initialize";
  // Without a profile source both pointers are null, and the check of the values below refuses the
  // start at the latest.
  const EngineProfile profile = m_profile ? m_profile() : EngineProfile{};
  if (!kv::SubsystemRegistry::Require(this, profile.service, kMethod, "app::Profile") ||
      !kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, kv::kvResourceManager::Instance(), kMethod,
                                      "kvResourceManager")) {
    return false;
  }
  // The service can be present while its values are not, so this is checked separately; everything
  // below uses the values without a further test.
  if (profile.values == nullptr) {
    kv::kvLog::Error(u"%S: subsystem activation failed (%S)", kMethod, "app::Profile");
    return false;
  }
  app::ProfileValues& values = *profile.values;
  // The display command dispatcher, a layer above, runs commands against the engine's items: it
  // shuts down before the engine.
  kv::SubsystemRegistry::AddDependant<app::DisplayDispatcher>(this);
  // Routed before the first engine call, so that messages from creating and starting the engine
  // already reach the log.
  RouteEngineLogOutputs();
  CosmeticRandomSource::Install(&g_cosmeticRandom);

  corvidEngCreateMain();
  m_guiRenderer = std::make_unique<GUI_Renderer>();

  // Without a desktop size function the choice works from 1024 x 768.
  const ScreenMode mode =
      ChooseScreenMode(kv::kvCommandLine::Instance(), values, kv::kvEnvironmentVariables::Instance(),
                       m_machine.desktopSize ? m_machine.desktopSize() : platform::ScreenSize{1024, 768});
  crvEngineInitParams params;
  params.width = mode.width;
  params.height = mode.height;
  params.fullScreen = mode.fullScreen ? 1 : 0;
  params.refreshRate = mode.refreshRate;
  params.verticalSync = mode.verticalSync;
  params.multisampling = mode.multisampling;
  params.multithreadedDevice = mode.multithreadedDevice;
  params.getFileCallback = &ReadResourceFile;
  params.findFilesCallback = &ListResourceFiles;
  // Loaded before the checks, because they may change the physics setting in this same object.
  params.graphics.Load(values);

  uint32_t videoMemoryMb = 0;
  // A back end that measures the video memory itself (Direct3D 10) tests no device capability.
  EngineBackEnd* backEnd = EngineBackEnd::installed();
  const std::optional<uint64_t> measured = backEnd != nullptr ? backEnd->queryVideoMemory() : std::nullopt;
  // The measured amount decides which check runs; either one also fills videoMemoryMb, which the
  // detection below needs. A measured 536870912 bytes, for example, gives 512.
  if (measured ? !CheckGraphicsHardware(m_machine, *measured, videoMemoryMb, params.graphics, &values)
               : !CheckDirect3D(m_machine, videoMemoryMb, params.graphics, &values)) {
    return false;
  }

  if (m_machine.graphicsAdapter && m_machine.graphicsAdapter().standIn) {
    // Measuring a stand-in would store its level for good: detection waits for a real device.
    kv::kvLog::Message(u"%S: the graphics adapter is a stand-in that names no real device; the performance "
                       u"level is not detected and FirstAppRun is left as it is",
                       kMethod);
  } else if (values.GetInt("settings/graphics/FirstAppRun", 1) != 0) {
    int32_t level = 0;
    DetectPerformance(m_machine, videoMemoryMb, level);
    params.graphics.ApplyPreset(level);
    // Multisampling is a field of the start parameters, not of the graphics settings, so it is set
    // and stored apart from the preset. This replaces the value the screen mode gave.
    params.multisampling = MultisamplingForLevel(level);
    params.graphics.Store(values);
    values.SetInt("settings/graphics/Multisampling", params.multisampling);
    values.SetInt("settings/graphics/FirstAppRun", 0);
    values.Save();
  }

  // The parameters are final here: the preset must be applied earlier to take part in the engine's
  // start.
  if (!corvidEngInit(params)) return false;
  ReportScreenSize(mode);

  m_inputHandler = std::make_unique<InputHandler>();
  corvidEngSetNewCameraHandler(nullptr);
  corvidEngSetClearColor(kClearColour);
  params.graphics.ApplyAll();
  corvidEngSetEngineFlag1(false);
  // Installed last, so the console reaches the timer only once the engine has started.
  app::EngineTimeControl::Install(&g_timeControl);
  return true;
}

bool EngineSubsystem::Shutdown() {
  // Removes only its own control; one that was installed in its place stays. This comes first, so
  // that the console loses the timer before the engine is cleaned up.
  if (app::EngineTimeControl::Installed() == &g_timeControl) app::EngineTimeControl::Install(nullptr);
  m_guiRenderer.reset();
  m_inputHandler.reset();
  corvidEngCleanUpScene2();
  CosmeticRandomSource::Install(nullptr);
  return true;
}

bool ParticlesSubsystem::Initialize() {
  // Particles run on top of the engine: when this prerequisite is refused, PS_Startup is never
  // reached.
  if (!kv::SubsystemRegistry::Require(this, EngineSubsystem::Instance(),
                                      "crv::ParticlesSubsystem::Initialize", "crv::EngineSubsystem")) {
    return false;
  }
  PS_Startup();
  return true;
}

bool ParticlesSubsystem::Shutdown() {
  PS_Shutdown();
  return true;
}

// Follows the service's own state instead of a separate flag, so the two cannot disagree.
bool ParticlesSubsystem::IsParticlesActive() const { return GetState() == State::Active; }

}  // namespace crv
