/*
 * Decides whether the machine meets the requirements and how its performance is rated. Readings
 * come through the callbacks of EngineMachine, which are tested before they are called here, so
 * they may be empty. A failed check shows a message box and answers false. CheckDirect3D and
 * CheckGraphicsHardware both begin with the Windows version, then report video memory in megabytes
 * and settle the physics quality; DetectPerformance takes a megabyte figure of that kind for its
 * rating.
 */
#include "app/Engine/EngineChecks.h"

#include "app/Localization/Localization.h"
#include "engine/Core/LogOutput.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/Renderer/ProfileValues.h"
#include "platform/System/MessageBox.h"
#include "platform/System/Thread.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

constexpr uint32_t kMinimumPixelShaderVersion = 0x300;
// Applies to a nonzero amount only: 0 Mb, as when nothing could be measured, passes, 99 is refused
// and 100 is enough.
constexpr uint32_t kMinimumVideoMemoryMb = 100;
constexpr uint32_t kVendorWithoutUsablePhysics = 0x10DE;

void ShowError(const EngineMachine& machine, const char* key) {
  // Without a localise callback the key itself is shown, so the user still gets a message.
  const kv::kvString text = machine.localise ? machine.localise(key) : kv::kvString(key);
  platform::ShowMessageBox(std::u16string_view(text.data(), text.size()), u"",
                           platform::MessageBoxIcon::Error);
}

// The minor number counts only when the majors are equal: 6.0 satisfies 5.1.
bool AtLeast(const platform::SystemVersion& v, uint32_t major, uint32_t minor) {
  return v.major > major || (v.major == major && v.minor >= minor);
}

}  // namespace

EngineMachine EngineMachine::Platform() {
  EngineMachine machine;
  machine.systemVersion = [] { return platform::GetSystemVersion(); };
  machine.graphicsAdapter = [] { return platform::QueryGraphicsAdapter(); };
  machine.desktopSize = [] { return platform::DesktopSize(); };
  machine.physicalMemoryBytes = [] { return platform::PhysicalMemoryBytes(); };
  machine.processorCount = [] { return platform::ProcessorCount(); };
  machine.cpuFrequency = [] { return platform::MeasureCpuFrequency(500); };
  machine.localise = [](const char* key) { return app::LocalizeNarrow(key); };
  return machine;
}

bool CheckWindowsVersion(const EngineMachine& machine) {
  const platform::SystemVersion version =
      machine.systemVersion ? machine.systemVersion() : platform::SystemVersion{};
  if (!AtLeast(version, 5, 1)) {
    ShowError(machine, "MSG_WIN_MINIMUM_REUIRED");
    return false;
  }
  // The service pack tests concern exactly 5.1 and 6.0; 5.2 or 6.1 passes with no pack at all.
  if (version.major == 5 && version.minor == 1 && version.servicePack < 2) {
    ShowError(machine, "MSG_WINXP_SP2_REUIRED");
    return false;
  }
  if (version.major == 6 && version.minor == 0 && version.servicePack < 1) {
    ShowError(machine, "MSG_WINVISTA_SP1_REUIRED");
    return false;
  }
  return true;
}

uint64_t MeasureVideoMemory(const EngineMachine& machine) {
  const platform::GraphicsAdapterInfo adapter =
      machine.graphicsAdapter ? machine.graphicsAdapter() : platform::GraphicsAdapterInfo{};
  // The headless stand-in has no memory to measure: saying so at every start would only be noise.
  if (adapter.videoMemoryBytes == 0 && !adapter.standIn) crvLogOutput(u"Could not measure Video Memory Amount");
  const uint64_t bytes = adapter.videoMemoryBytes;
  return bytes;
}

uint64_t MeasureCpuFrequency(const EngineMachine& machine) {
  return machine.cpuFrequency ? machine.cpuFrequency() : 0;
}

bool CheckDirect3D(const EngineMachine& machine, uint32_t& videoMemoryMb,
                   GraphicsSettings& settings, app::ProfileValues* profile) {
  if (!CheckWindowsVersion(machine)) return false;
  const platform::GraphicsAdapterInfo adapter =
      machine.graphicsAdapter ? machine.graphicsAdapter() : platform::GraphicsAdapterInfo{};
  if (!adapter.interfaceAvailable) {
    ShowError(machine, "MSG_NO_D3D");
    return false;
  }
  // This asks the adapter callback a second time; the shift turns bytes into whole megabytes,
  // 536870912 into 512.
  const uint64_t memoryMb = MeasureVideoMemory(machine) >> 20;
  // Clamped because a 64-bit byte count shifted by 20 can still exceed 32 bits, and a plain cast
  // would wrap it to a smaller number.
  videoMemoryMb = memoryMb > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(memoryMb);
  // The version word carries 0xFFFF in its high half, so any real shader version passes; only an
  // adapter that reports none (0) is refused here.
  if (!adapter.capsReadable || adapter.pixelShaderVersion < kMinimumPixelShaderVersion ||
      (videoMemoryMb != 0 && videoMemoryMb < kMinimumVideoMemoryMb)) {
    ShowError(machine, "MSG_D3D_INCOMPATIBLE_VIDEO");
    return false;
  }
  const platform::SystemVersion version =
      machine.systemVersion ? machine.systemVersion() : platform::SystemVersion{};
  if (version.major >= 6 && adapter.vendorId == kVendorWithoutUsablePhysics) {
    SetPhysicsForcedDisable(true);
    // Set but not stored, unlike the default below: this branch leaves the profile alone.
    settings.Set(GraphicsSettings::PhysicsQuality, -1);
  } else if (settings.Get(GraphicsSettings::PhysicsQuality) < 0) {
    settings.Set(GraphicsSettings::PhysicsQuality, 2);
    if (profile) settings.Store(*profile);
  }
  return true;
}

// Takes the byte count from the caller and queries no adapter, so only the Windows version can
// make it fail; a small or zero amount is accepted.
bool CheckGraphicsHardware(const EngineMachine& machine, uint64_t videoMemoryBytes, uint32_t& videoMemoryMb,
                           GraphicsSettings& settings, app::ProfileValues* profile) {
  if (!CheckWindowsVersion(machine)) return false;
  const uint64_t memoryMb = videoMemoryBytes >> 20;
  videoMemoryMb = memoryMb > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(memoryMb);
  if (settings.Get(GraphicsSettings::PhysicsQuality) < 0) {
    settings.Set(GraphicsSettings::PhysicsQuality, 2);
    if (profile) settings.Store(*profile);
  }
  return true;
}

// Starts at 3, and the tests only lower it: 449 Mb of video memory gives 1, 599 gives 2, and 600
// keeps 3 for the tests that follow.
int32_t PerformanceLevelFor(uint32_t videoMemoryMb, uint64_t physicalMemoryMb,
                            uint32_t processors, uint32_t cpuMhz) {
  int32_t level = 3;
  if (videoMemoryMb < 450) {
    level = 1;
  } else if (videoMemoryMb < 600) {
    level = 2;
  }
  if (physicalMemoryMb < 2000 && level == 3) {
    level = 2;
  } else if (physicalMemoryMb < 1000 && level > 1) {
    level = 1;
  }
  // Widened to 64 bits so that the product cannot overflow. One processor at 1800 MHz gives 1800
  // and caps the level at 2; two at 1000 reach 2000 and do not.
  if (static_cast<uint64_t>(processors) * cpuMhz < 2000 && level > 2) level = 2;
  return level;
}

bool DetectPerformance(const EngineMachine& machine, uint32_t videoMemoryMb, int32_t& level) {
  const uint64_t physicalMb = (machine.physicalMemoryBytes ? machine.physicalMemoryBytes() : 0) >> 20;
  const uint32_t mhz = static_cast<uint32_t>(MeasureCpuFrequency(machine) / 1000000u);
  // One processor is assumed without a callback, so the product in PerformanceLevelFor is then the
  // plain clock rate and not 0.
  const uint32_t processors = machine.processorCount ? machine.processorCount() : 1;
  kv::kvLog::Message(
      u"Detecting performance.\nCPU: %u x %u MHz\nPhysical memory: %u Mb\nVideo memory: %u Mb",
      processors, mhz, static_cast<uint32_t>(physicalMb), videoMemoryMb);
  level = PerformanceLevelFor(videoMemoryMb, physicalMb, processors, mhz);
  kv::kvLog::Message(u"Performance detected as %u", static_cast<uint32_t>(level));
  return true;
}

}  // namespace crv
