#pragma once
// The engine's console variables: the physics, grass, wire, wheel and map-border tuning values,
// each registered with the console under its member's name. Unlike the logic's, none takes a
// command-line switch: each starts at its default, and only the console changes it. The engine
// code that reads one takes the current value at every use (the wire values are copied into the
// wire simulation once a frame, so a change shows on the next frame; the physics gravity only
// reaches physics scenes created afterwards). The program makes them at start-up
// (crv::RegisterEngineStartUpNames, engine/Main/EngineStartUpNames.h).
// Rules: main thread (the console's and the engine's).
#include <span>

#include "zorez/Console/kvSmartVariable.h"

namespace kv {
class kvCommandLine;
}

namespace crv {

// The engine's console variables, each registered under its member's name.
struct EngineConsoleVariables {
  // Every variable at its default, whatever the process's command line holds.
  EngineConsoleVariables();
  // The same with a given command line (tests): its switches change nothing either.
  explicit EngineConsoleVariables(const kv::kvCommandLine& commandLine);

  // Gravity of physics scenes: their gravity vector is (0, -value, 0).
  kv::kvSmartVariable<float> PhysXGravity;
  // 0: a grass instance is three crossed quads; otherwise one camera-facing quad.
  kv::kvSmartVariable<int> GrassMode;
  // Inner and outer radius of the grass around the camera.
  kv::kvSmartVariable<float> GrassMinRadius;
  kv::kvSmartVariable<float> GrassMaxRadius;
  // Camera heights above the ground at which grass starts to fade and is gone.
  kv::kvSmartVariable<float> GrassMinHeight;
  kv::kvSmartVariable<float> GrassMaxHeight;
  // The wire simulation: gravity, tension, damping, friction and rest friction.
  kv::kvSmartVariable<float> WireGravity;
  kv::kvSmartVariable<float> WireTension;
  kv::kvSmartVariable<float> WireDamping;
  kv::kvSmartVariable<float> WireFriction;
  kv::kvSmartVariable<float> WireRestFriction;
  // Items turn their wheels only up to this distance ahead of the camera (and from 10 behind).
  kv::kvSmartVariable<int> RotateWheelsDistance;
  // The two distances of the map border's effect.
  kv::kvSmartVariable<float> GameBorderDistance1;
  kv::kvSmartVariable<float> GameBorderDistance2;
  // How many sequence records one animation track may hold (scripts name the index).
  kv::kvSmartVariable<int> AnimationSequencesMax;
  // How many cells (map units) the shell-hole map may have: a larger map takes no picture.
  kv::kvSmartVariable<int> ShellHoleMapCellsMax;
  // How many damage levels one levelled damaging item may have (scripts give the count).
  kv::kvSmartVariable<int> DamageLevelsMax;
};

// The process's engine console variables, made on the first call and destroyed at exit.
EngineConsoleVariables& GetEngineConsoleVariables();

// The variables' console names, in member order (the program's switch check refuses switches of
// these names, since none of them reads one).
std::span<const char16_t* const> EngineConsoleVariableNames();

}  // namespace crv
