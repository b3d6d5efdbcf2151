/*
 * Builds the engine's console variables, each from a default value, a name and a command line. One
 * shared set is made on first use from the process-wide command line, while the second constructor
 * lets a caller supply another. The name table serves both the constructor and the public list of
 * names.
 */
#include "engine/Core/EngineConsoleVariables.h"

#include "zorez/CommandLine/kvCommandLine.h"

namespace crv {
namespace {

// The constructor picks names by position, so a new name belongs at the end; one inserted earlier
// would shift every later index onto the wrong variable.
constexpr const char16_t* kNames[] = {
    u"PhysXGravity",   u"GrassMode",    u"GrassMinRadius", u"GrassMaxRadius",   u"GrassMinHeight",
    u"GrassMaxHeight", u"WireGravity",  u"WireTension",    u"WireDamping",      u"WireFriction",
    u"WireRestFriction", u"RotateWheelsDistance", u"GameBorderDistance1", u"GameBorderDistance2",
    u"AnimationSequencesMax",
    u"ShellHoleMapCellsMax",
    u"DamageLevelsMax",
};

// No variable of the engine names a switch.
constexpr const char* kNoSwitch = nullptr;

}  // namespace

EngineConsoleVariables::EngineConsoleVariables() : EngineConsoleVariables(kv::kvCommandLine::Instance()) {}

// Each default must stay beside its own index: GameBorderDistance2 takes 150 with kNames[13], the
// fourteenth entry.
EngineConsoleVariables::EngineConsoleVariables(const kv::kvCommandLine& commandLine)
    : PhysXGravity(19.6f, kNames[0], kNoSwitch, commandLine),
      GrassMode(0, kNames[1], kNoSwitch, commandLine),
      GrassMinRadius(70.0f, kNames[2], kNoSwitch, commandLine),
      GrassMaxRadius(100.0f, kNames[3], kNoSwitch, commandLine),
      GrassMinHeight(30.0f, kNames[4], kNoSwitch, commandLine),
      GrassMaxHeight(60.0f, kNames[5], kNoSwitch, commandLine),
      WireGravity(-20.0f, kNames[6], kNoSwitch, commandLine),
      WireTension(1000.0f, kNames[7], kNoSwitch, commandLine),
      WireDamping(0.95f, kNames[8], kNoSwitch, commandLine),
      WireFriction(0.5f, kNames[9], kNoSwitch, commandLine),
      WireRestFriction(2.0f, kNames[10], kNoSwitch, commandLine),
      RotateWheelsDistance(100, kNames[11], kNoSwitch, commandLine),
      GameBorderDistance1(100.0f, kNames[12], kNoSwitch, commandLine),
      GameBorderDistance2(150.0f, kNames[13], kNoSwitch, commandLine),
      AnimationSequencesMax(1024, kNames[14], kNoSwitch, commandLine),
      ShellHoleMapCellsMax(16777216, kNames[15], kNoSwitch, commandLine),
      DamageLevelsMax(32, kNames[16], kNoSwitch, commandLine) {}

EngineConsoleVariables& GetEngineConsoleVariables() {
  // Constructed once, on the first call; later calls return the same object.
  static EngineConsoleVariables variables;
  return variables;
}

// The span views the static table, so it stays valid for the whole run and its length follows the
// table.
std::span<const char16_t* const> EngineConsoleVariableNames() { return kNames; }

}  // namespace crv
