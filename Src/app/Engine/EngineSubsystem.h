#pragma once
// crv::EngineSubsystem and crv::ParticlesSubsystem: the services ("crv::EngineSubsystem",
// "crv::ParticlesSubsystem") that bring the 3D engine and its particle system up and down.
//
// The engine start checks the machine (refusals show an error message box and fail the
// activation), chooses the screen mode, detects the performance level on the user's first run
// and stores its preset (not while the graphics adapter is a stand-in that names no real device,
// whatever back end draws: the log then says so and nothing is stored), starts the engine through its facade (Facade/corvidEng.h) with the
// engine's log outputs routed into the framework log, and creates the two objects through which
// engine events reach the application: the GUI renderer (before the engine starts) and the input
// handler (after). Shutdown deletes both, then the engine.
//
// Rules: main thread only. The registry owns both services; a failed Initialize is not retried.
#include <functional>
#include <memory>
#include <string_view>

#include "app/Engine/EngineMachine.h"
#include "engine/Particles/ParticlesService.h"
#include "zorez/Subsystem/Subsystem.h"

namespace app {
class ProfileValues;
}

namespace crv {

class GUI_Renderer;
class InputHandler;

// Where the engine start finds the user profile: its service (booted as a prerequisite) and its
// integer settings. The default is app::Profile.
struct EngineProfile {
  kv::Subsystem* service = nullptr;
  app::ProfileValues* values = nullptr;
};
using EngineProfileSource = std::function<EngineProfile()>;

class EngineSubsystem : public kv::SubsystemImpl<EngineSubsystem> {
 public:
  static constexpr const char* kTypeName = "crv::EngineSubsystem";

  // The engine start on this machine, with the user profile app::Profile.
  EngineSubsystem();
  // The engine start with given machine answers and profile (tests).
  EngineSubsystem(EngineMachine machine, EngineProfileSource profile);
  ~EngineSubsystem() override;

  // Prerequisites app::Profile, the event manager, the resource manager; then the steps above.
  bool Initialize() override;
  // Deletes the GUI renderer and the input handler, then cleans up the engine. True.
  bool Shutdown() override;

  // The GUI renderer, null before Initialize and after Shutdown.
  GUI_Renderer* GetGUIRenderer() const { return m_guiRenderer.get(); }
  InputHandler* GetInputHandler() const { return m_inputHandler.get(); }

 private:
  EngineMachine m_machine;
  EngineProfileSource m_profile;
  std::unique_ptr<GUI_Renderer> m_guiRenderer;
  std::unique_ptr<InputHandler> m_inputHandler;
};

class ParticlesSubsystem : public kv::SubsystemImpl<ParticlesSubsystem>, public ParticlesService {
 public:
  static constexpr const char* kTypeName = "crv::ParticlesSubsystem";
  static_assert(std::string_view(kTypeName) == ParticlesService::kTypeName, "the particles' service name");

  // Prerequisite crv::EngineSubsystem; then starts the particle system.
  bool Initialize() override;
  // Stops the particle system. True.
  bool Shutdown() override;
  // The "particles" console command works while this is true.
  bool IsParticlesActive() const override;
};

// The user profile app::Profile as the engine start sees it; empty while it is not registered.
EngineProfile AppProfile();

}  // namespace crv
