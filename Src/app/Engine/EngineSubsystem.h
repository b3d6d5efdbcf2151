#pragma once
// crv::EngineSubsystem and crv::ParticlesSubsystem: the services ("crv::EngineSubsystem",
// "crv::ParticlesSubsystem") that bring the 3D engine and its particle system up and down.
// Placeholders until the engine start arrives: they boot and record their prerequisites as the
// real services do, and start no engine, window or particle system.
// Rules: main thread only.
#include "Subsystem/Subsystem.h"

namespace crv {

class EngineSubsystem : public kv::SubsystemImpl<EngineSubsystem> {
 public:
  static constexpr const char* kTypeName = "crv::EngineSubsystem";
  // Prerequisites app::Profile, the event manager, the resource manager; records that the display
  // command dispatcher depends on the engine, so it is shut down first.
  bool Initialize() override;
};

class ParticlesSubsystem : public kv::SubsystemImpl<ParticlesSubsystem> {
 public:
  static constexpr const char* kTypeName = "crv::ParticlesSubsystem";
  // Prerequisite crv::EngineSubsystem.
  bool Initialize() override;
};

}  // namespace crv
