/*
 * Chooses the screen mode from the command line, the stored profile, the environment store and the
 * desktop size. Full screen is settled first, because the fallback size and the refresh settings
 * depend on it. For each size a positive switch wins, then a positive stored value, then the
 * desktop's size or, in a window, 1024 by 768.
 */
#include "app/Engine/ScreenMode.h"

#include "engine/Renderer/ProfileValues.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace crv {
namespace {

constexpr uint32_t kWindowWidth = 1024;
constexpr uint32_t kWindowHeight = 768;

// A size switch replaces the chosen size only with a positive number.
void ApplySizeSwitch(const kv::kvCommandLine& commandLine, const char* name, uint32_t& size) {
  if (!commandLine.HasOption(name)) return;
  const int32_t value = commandLine.GetOption(name).AsInt();
  if (value <= 0) {
    kv::kvLog::Warning(u"%S: ignoring the switch %S with the value \"%S\"",
                       "crv::EngineSubsystem::Initialize", name,
                       commandLine.GetOption(name).AsNarrow());
    return;
  }
  size = static_cast<uint32_t>(value);
}

}  // namespace

ScreenMode ChooseScreenMode(const kv::kvCommandLine& commandLine, const app::ProfileValues& profile,
                            const kv::kvEnvironmentVariables& store, platform::ScreenSize desktop) {
  ScreenMode mode;
  // Full screen unless the switch is present with the value 0.
  mode.fullScreen = !commandLine.HasOption("fullscreen") ||
                    commandLine.GetOption("fullscreen").AsInt() != 0;

  const int32_t storedWidth = profile.GetInt("settings/graphics/Width", 0);
  const int32_t storedHeight = profile.GetInt("settings/graphics/Height", 0);
  // Width and height fall back separately: a stored width of 1280 without a stored height, on a
  // 1920 by 1080 desktop, gives 1280 by 1080 in full screen.
  mode.width = storedWidth > 0 ? static_cast<uint32_t>(storedWidth)
                               : (mode.fullScreen ? desktop.width : kWindowWidth);
  mode.height = storedHeight > 0 ? static_cast<uint32_t>(storedHeight)
                                 : (mode.fullScreen ? desktop.height : kWindowHeight);
  ApplySizeSwitch(commandLine, "width", mode.width);
  ApplySizeSwitch(commandLine, "height", mode.height);

  mode.verticalSync = profile.GetInt("settings/graphics/VSync", 0) != 0;
  mode.refreshRate = profile.GetInt("settings/graphics/RefreshRate", 0);
  mode.multisampling = profile.GetInt("settings/graphics/Multisampling", 0);
  // In a window the stored refresh rate and vertical sync are overridden, while multisampling
  // stays as stored.
  if (!mode.fullScreen) {
    mode.refreshRate = 0;
    mode.verticalSync = false;
  }
  mode.multithreadedDevice = store.GetInt(u"d3dmultithreaded", 0) != 0;
  return mode;
}

}  // namespace crv
