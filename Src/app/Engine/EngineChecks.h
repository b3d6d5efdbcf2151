#pragma once
// The machine checks of the engine start and the performance detection (also used by the video
// options page). A refused check shows an error message box whose text is the localisation of a
// "MSG_" key (no owner, no caption) and answers false.
// Rules: main thread only.
#include <cstdint>

#include "app/Engine/EngineMachine.h"

class GraphicsSettings;

namespace app {
class ProfileValues;
}

namespace crv {

// System 5.1 or later; 5.1 needs service pack 2 and 6.0 service pack 1.
bool CheckWindowsVersion(const EngineMachine& machine);

// The system version, then the graphics adapter: shader model word at least 0x300 and video
// memory unknown (0) or at least 100 MB. Gives the video memory in MB. On system 6 or later with
// an adapter of vendor 0x10DE physics is forced off for the run and PhysicsQuality becomes -1;
// otherwise a PhysicsQuality forced off on an earlier run becomes 2 and the settings are stored
// in the profile (when one is given).
bool CheckDirect3D(const EngineMachine& machine, uint32_t& videoMemoryMb,
                   GraphicsSettings& settings, app::ProfileValues* profile);

// The hardware step of a back end that measures the video memory itself (the Direct3D 10
// build): the system version as CheckDirect3D checks it, the memory in whole MB, and a
// PhysicsQuality not chosen yet (negative) becomes 2 and the settings are stored in the profile
// (when one is given). No device capability is tested.
bool CheckGraphicsHardware(const EngineMachine& machine, uint64_t videoMemoryBytes, uint32_t& videoMemoryMb,
                           GraphicsSettings& settings, app::ProfileValues* profile);

// The performance level (1 low, 2 medium, 3 high) from video memory, physical memory and the
// processors, with a log record of the facts and one of the result. Always true.
bool DetectPerformance(const EngineMachine& machine, uint32_t videoMemoryMb, int32_t& level);

// The level DetectPerformance chooses for these facts (no log).
int32_t PerformanceLevelFor(uint32_t videoMemoryMb, uint64_t physicalMemoryMb,
                            uint32_t processors, uint32_t cpuMhz);

// Total local video memory in bytes; 0, reported through the engine's report, when unknown.
uint64_t MeasureVideoMemory(const EngineMachine& machine);
// The processor clock in hertz.
uint64_t MeasureCpuFrequency(const EngineMachine& machine);

}  // namespace crv
