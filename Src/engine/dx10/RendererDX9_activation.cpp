// The Direct3D 10 renderer's window messages: a deactivated window is minimised with the display
// remembered; on its return it is restored and the device goes back to full screen at the
// remembered size.
#include "engine/Core/LogOutput.h"
#include "engine/dx10/RendererDX9.h"
#include "platform/Window/Window.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// The window procedure's state: one window, one process.
struct ActivationState {
  bool minimised = false;
  d3d10::DeviceSettings device;
  DisplaySettings display;
};
ActivationState g_activation;

}  // namespace

bool RendererDX9::minimisedByRenderer() { return g_activation.minimised; }

void RendererDX9::resetActivationState() { g_activation = {}; }

intptr_t RendererDX9::onWindowMessage(uint32_t message, uintptr_t wParam, bool& handled) {
  if (message == d3d::WindowMessageCode::ActivateApp) {
    if (wParam == 0) handled = true;
    return 0;
  }
  if (message != d3d::WindowMessageCode::Activate) return 0;
  if (!m_ready) {
    handled = true;
    return 0;
  }
  if (wParam == d3d::ActivateState::Inactive) {
    handled = true;
    if (g_activation.minimised) return 0;
    g_activation.minimised = true;
    g_activation.device = m_framework->GetDeviceSettings();
    getDisplaySettings(g_activation.display);
    platform::ShowMainWindow(platform::ShowCommand::Minimise);
    return 0;
  }
  if (wParam == d3d::ActivateState::Active || wParam == d3d::ActivateState::ClickActive) {
    handled = true;
    if (!g_activation.minimised) return 0;
    platform::ShowMainWindow(platform::ShowCommand::Restore);
    g_activation.minimised = false;
    d3d10::DeviceSettings settings = g_activation.device;
    settings.sd.windowed = false;
    settings.sd.bufferDesc.width = static_cast<uint32_t>(g_activation.display.width);
    settings.sd.bufferDesc.height = static_cast<uint32_t>(g_activation.display.height);
    crvLogOutputF(u"restoring to %i:%i", g_activation.display.width, g_activation.display.height);
    m_framework->ChangeDevice(settings, false, false);
    if (currentCursor() >= 0) setCurrentCursor(currentCursor());
  }
  return 0;
}

}  // namespace crv
