/*
 * Turns requested settings into a running device and drives it frame by frame, telling the program
 * of each change through callbacks. FindValidDeviceSettings only searches and changes no state;
 * its result can be handed to CreateDeviceFromSettings, which replaces the device and stores what
 * it reports. Toggling and recovery from loss both go through ResetDevice. m_lostSignalled is
 * shared by ResetDevice, Render3DEnvironment and Shutdown so that one loss gives one deviceLost
 * call. Init must succeed before a search or a device creation can.
 */
#include "platform/D3D9/SampleFramework.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/D3D9/D3D9Log.h"

namespace platform::d3d9 {
namespace {

constexpr uint32_t kDefaultWindowedWidth = 640;
constexpr uint32_t kDefaultWindowedHeight = 480;

// The back-buffer formats that go with an adapter format: itself and its alpha twin.
std::vector<Format> BackBufferFormats(const AdapterConfiguration& c, Format adapterFormat) {
  std::vector<Format> formats;
  // Unknown marks "no twin" and is dropped. The adapter format comes first, so it wins when the
  // search scores both alike.
  for (const Format f : {adapterFormat, adapterFormat == Format::X8R8G8B8 ? Format::A8R8G8B8 : Format::Unknown,
                         adapterFormat == Format::X1R5G5B5 ? Format::A1R5G5B5 : Format::Unknown}) {
    if (f != Format::Unknown && ListsFormat(c.renderTargetFormats, f)) formats.push_back(f);
  }
  return formats;
}

// Widened to 64 bits and ordered first, because plain unsigned subtraction would wrap: 600 against
// 640 gives 40.
int64_t Distance(uint32_t a, uint32_t b) { return a > b ? int64_t{a} - b : int64_t{b} - a; }

}  // namespace

SampleFramework::SampleFramework() = default;
// Shutdown may still run deviceLost and deviceDestroyed here, so whatever those callbacks capture
// must outlive the framework.
SampleFramework::~SampleFramework() { Shutdown(); }

Result SampleFramework::Init(bool /*parseCommandLine*/, bool /*showMessageBoxes*/, bool threadSafe) {
  // The headless framework reads no switches of its own and shows no boxes: failures go to the log.
  SetThreadSafe(threadSafe);
  auto guard = Lock();
  m_d3d = std::make_unique<Direct3D9>();
  DeviceCaps caps;
  if (Failed(m_d3d->GetDeviceCaps(0, caps))) {
    LogError("SampleFramework::Init", "no Direct3D 9 adapter answers");
    // Dropping the object makes a later FindValidDeviceSettings answer InvalidCall instead of
    // searching an adapter that gave no caps.
    m_d3d.reset();
    return Result::NotAvailable;
  }
  MarkInitialised();
  return Result::Ok;
}

intptr_t SampleFramework::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DispatchWindowMessage(m_callbacks.windowMessage, message, wParam, lParam);
}

void SampleFramework::SetCallbacks(FrameworkCallbacks callbacks) {
  auto guard = Lock();
  m_callbacks = std::move(callbacks);
}

Result SampleFramework::CreateDeviceFromSettings(const DeviceSettings& settings, bool preserve) {
  auto guard = Lock();
  const char* where = "SampleFramework::CreateDeviceFromSettings";
  if (!ReadyForDevice(where)) return Result::InvalidCall;
  DeviceSettings chosen = settings;
  DeviceCaps caps;
  m_d3d->GetDeviceCaps(0, caps);
  // The callback edits the copy, and its refusal comes before the old device is touched, so that
  // device keeps running with its settings.
  if (!preserve && m_callbacks.modifyDeviceSettings && !m_callbacks.modifyDeviceSettings(chosen, caps)) {
    LogError(where, "the program refused the settings");
    return Result::Fail;
  }
  // The old device goes before the new one is made, so a failing CreateDevice leaves none, while
  // m_settings still holds the former values. Shutdown takes the lock again under this method's
  // guard, so the lock has to allow nesting on one thread.
  if (m_device) Shutdown();
  std::unique_ptr<Device> device;
  if (const Result r = m_d3d->CreateDevice(chosen.adapterOrdinal, chosen.behaviorFlags, chosen.presentParameters, device); Failed(r)) {
    return r;
  }
  m_device = std::move(device);
  m_settings = chosen;
  // Keeps what the device reports, not what was asked for. The window size or full-screen mode
  // saved next is what ToggleFullScreen returns to.
  m_settings.presentParameters = m_device->GetPresentParameters();
  if (m_settings.presentParameters.windowed) {
    MutableWindow().width = m_settings.presentParameters.backBufferWidth;
    MutableWindow().height = m_settings.presentParameters.backBufferHeight;
  } else {
    m_lastFullScreen = m_settings.presentParameters;
  }
  m_lostSignalled = false;
  const SurfaceDesc desc = m_device->GetBackBuffer()->GetDesc();
  if (m_callbacks.deviceCreated) m_callbacks.deviceCreated(*m_device, desc);
  if (m_callbacks.deviceReset) m_callbacks.deviceReset(*m_device, desc);
  return Result::Ok;
}

Result SampleFramework::FindValidDeviceSettings(DeviceSettings& found, const DeviceSettings& input,
                                                const MatchOptions& options) const {
  auto guard = Lock();
  if (!m_d3d) return Result::InvalidCall;
  const AdapterConfiguration& c = m_d3d->Configuration();
  const PresentParameters& in = input.presentParameters;
  if (options.adapter == Match::Preserve && input.adapterOrdinal != 0) return Result::NotAvailable;
  DeviceCaps caps;
  m_d3d->GetDeviceCaps(0, caps);

  struct Best {
    int64_t score = std::numeric_limits<int64_t>::max();
    DeviceSettings settings;
  } best;
  std::vector<Format> adapterFormats;
  for (const DisplayMode& m : c.displayModes) {
    if (!ListsFormat(adapterFormats, m.format)) adapterFormats.push_back(m.format);
  }
  for (const bool windowed : {true, false}) {
    if (options.windowed == Match::Preserve && windowed != in.windowed) continue;
    // A window shares the desktop's format, so only full screen tries the other listed adapter
    // formats.
    const std::vector<Format> formats = windowed ? std::vector<Format>{c.desktopMode.format} : adapterFormats;
    for (const Format adapterFormat : formats) {
      if (options.adapterFormat == Match::Preserve && adapterFormat != input.adapterFormat) continue;
      // The size and refresh rate: any size in a window; a listed mode in full screen.
      uint32_t width = in.backBufferWidth, height = in.backBufferHeight, refresh = 0;
      // A zero width or height counts as unset and replaces both, even under Preserve or Closest.
      if (options.resolution == Match::Ignore || width == 0 || height == 0) {
        width = windowed ? kDefaultWindowedWidth : c.desktopMode.width;
        height = windowed ? kDefaultWindowedHeight : c.desktopMode.height;
      }
      int64_t sizePenalty = 0;
      if (!windowed) {
        const DisplayMode* mode = nullptr;
        int64_t bestDistance = std::numeric_limits<int64_t>::max();
        for (const DisplayMode& m : c.displayModes) {
          if (m.format != adapterFormat) continue;
          const int64_t d = Distance(m.width, width) + Distance(m.height, height);
          if (options.resolution == Match::Preserve && d != 0) continue;
          const uint32_t wantedRate = options.refreshRate == Match::Ignore ? c.desktopMode.refreshRate : in.fullScreenRefreshRate;
          // Under Preserve an input rate of 0 accepts a mode of any rate.
          if (options.refreshRate == Match::Preserve && in.fullScreenRefreshRate != 0 && m.refreshRate != wantedRate) continue;
          // Size outweighs rate as long as rates differ by less than 1000. Wanting 1280x720 at 60,
          // a 1280x800 mode at 75 totals 80 * 1000 + 15 = 80015, and the division below recovers
          // the size part, 80. The rate picks the mode but never enters the score.
          const int64_t total = d * 1000 + Distance(m.refreshRate, wantedRate);
          if (total < bestDistance) {
            bestDistance = total;
            mode = &m;
          }
        }
        if (!mode) continue;
        sizePenalty = bestDistance / 1000;
        width = mode->width;
        height = mode->height;
        refresh = mode->refreshRate;
      }
      for (const Format backBuffer : BackBufferFormats(c, adapterFormat)) {
        if (options.backBufferFormat == Match::Preserve && backBuffer != in.backBufferFormat) continue;
        // Asked before the depth and multisample loops, so a refusal rules out all their
        // combinations for this format pair.
        if (m_callbacks.isDeviceAcceptable && !m_callbacks.isDeviceAcceptable(caps, adapterFormat, backBuffer, windowed)) continue;
        for (size_t d = 0; d < c.depthStencilFormats.size(); ++d) {
          const Format depth = c.depthStencilFormats[d];
          if (options.depthFormat == Match::Preserve && depth != in.autoDepthStencilFormat) continue;
          for (const MultisampleSupport& ms : c.multisampleTypes) {
            if (options.multisample == Match::Preserve &&
                (ms.type != in.multisampleType || in.multisampleQuality >= ms.qualityLevels)) {
              continue;
            }
            // Penalties: the closest rules count distance from the input, the others prefer the
            // framework's defaults (a window, the desktop's format, no multisampling, D24S8 first).
            int64_t score = 0;
            // Lower is better, and a yes/no mismatch counts as 1. The weights are not strict
            // tiers: a size 80 pixels off costs 80,000, more than one multisample step at 10,000.
            // With every rule on Ignore, a window in the desktop format with the first depth
            // format and multisample type 0 scores 0.
            const auto weigh = [&](Match rule, int64_t weight, int64_t fromInput, int64_t fromDefault) {
              score += weight * (rule == Match::Ignore ? fromDefault : fromInput);
            };
            weigh(options.windowed, 1'000'000'000, windowed != in.windowed, !windowed);
            weigh(options.adapterFormat, 10'000'000, adapterFormat != input.adapterFormat, adapterFormat != c.desktopMode.format);
            weigh(options.resolution, 1'000, sizePenalty, 0);
            weigh(options.backBufferFormat, 100'000, backBuffer != in.backBufferFormat, backBuffer != adapterFormat);
            weigh(options.multisample, 10'000,
                  Distance(static_cast<uint32_t>(ms.type), static_cast<uint32_t>(in.multisampleType)),
                  static_cast<int64_t>(ms.type));
            weigh(options.depthFormat, 1'000'000, depth != in.autoDepthStencilFormat, static_cast<int64_t>(d));
            // Ties keep the earlier candidate, so the order of the loops and of the adapter's
            // lists decides between equals.
            if (score >= best.score) continue;
            best.score = score;
            // Starts from the input so that fields the search does not weigh, such as
            // behaviorFlags, carry over.
            DeviceSettings s = input;
            s.adapterOrdinal = 0;
            s.adapterFormat = adapterFormat;
            PresentParameters& p = s.presentParameters;
            p.windowed = windowed;
            p.backBufferWidth = width;
            p.backBufferHeight = height;
            p.backBufferFormat = backBuffer;
            p.autoDepthStencilFormat = depth;
            p.enableAutoDepthStencil = true;
            p.multisampleType = ms.type;
            // The highest quality is qualityLevels - 1: asking for 6 where 4 levels exist gives 3.
            // Under Preserve the filter above has already ruled out larger values.
            p.multisampleQuality = options.multisample == Match::Ignore ? 0 : std::min(in.multisampleQuality, ms.qualityLevels - 1);
            p.fullScreenRefreshRate = refresh;
            // Preserve and Closest both keep the input's choice.
            p.vSync = options.presentInterval == Match::Ignore ? true : in.vSync;
            best.settings = s;
          }
        }
      }
    }
  }
  if (best.score == std::numeric_limits<int64_t>::max()) {
    LogError("SampleFramework::FindValidDeviceSettings", "no device settings fit the rules");
    return Result::NotAvailable;
  }
  found = best.settings;
  return Result::Ok;
}

DeviceSettings SampleFramework::GetDeviceSettings() const {
  auto guard = Lock();
  return m_settings;
}

SurfaceDesc SampleFramework::GetBackBufferSurfaceDesc() const {
  auto guard = Lock();
  return m_device ? m_device->GetBackBuffer()->GetDesc() : SurfaceDesc{};
}

bool SampleFramework::IsWindowed() const {
  auto guard = Lock();
  return m_settings.presentParameters.windowed;
}

// Callers hold the lock and have checked that a device exists. deviceLost runs before Reset,
// unless this loss was already signalled. If Reset fails the flag stays set, so a retry does not
// signal again, and deviceReset waits for the attempt that succeeds.
Result SampleFramework::ResetDevice(const PresentParameters& parameters) {
  if (!m_lostSignalled && m_callbacks.deviceLost) m_callbacks.deviceLost();
  m_lostSignalled = true;
  if (const Result r = m_device->Reset(parameters); Failed(r)) return r;
  m_lostSignalled = false;
  m_settings.presentParameters = m_device->GetPresentParameters();
  if (m_callbacks.deviceReset) m_callbacks.deviceReset(*m_device, m_device->GetBackBuffer()->GetDesc());
  return Result::Ok;
}

Result SampleFramework::ToggleFullScreen() {
  auto guard = Lock();
  if (!m_device) return Result::InvalidCall;
  Pause(true, true);
  // Works on a copy, so a failed reset leaves the current settings as they were.
  PresentParameters p = m_settings.presentParameters;
  if (p.windowed) {
    const DisplayMode desktop = m_d3d->Configuration().desktopMode;
    // Without an earlier full-screen mode the desktop's is used: with a 1920x1080 desktop at 60,
    // the first toggle asks for just that.
    const bool known = m_lastFullScreen.backBufferWidth != 0 && !m_lastFullScreen.windowed;
    p.windowed = false;
    p.backBufferWidth = known ? m_lastFullScreen.backBufferWidth : desktop.width;
    p.backBufferHeight = known ? m_lastFullScreen.backBufferHeight : desktop.height;
    p.fullScreenRefreshRate = known ? m_lastFullScreen.fullScreenRefreshRate : desktop.refreshRate;
  } else {
    m_lastFullScreen = p;
    p.windowed = true;
    p.backBufferWidth = GetWindow().width;
    p.backBufferHeight = GetWindow().height;
    p.fullScreenRefreshRate = 0;
  }
  const Result r = ResetDevice(p);
  // Undoes the pause on failure as well, which is why the result is held until after it.
  Pause(false, false);
  return r;
}

Result SampleFramework::Render3DEnvironment(float elapsed) {
  auto guard = Lock();
  if (!m_device) return Result::InvalidCall;
  const Result cooperation = m_device->TestCooperativeLevel();
  if (cooperation == Result::DeviceLost) {
    if (!m_lostSignalled && m_callbacks.deviceLost) m_callbacks.deviceLost();
    m_lostSignalled = true;
    return Result::DeviceLost;
  }
  // After a successful reset the same call goes on to draw a frame. A lost device or failed reset
  // returns before AdvanceTime, so the framework's clock does not move.
  if (cooperation == Result::DeviceNotReset) {
    if (const Result r = ResetDevice(m_settings.presentParameters); Failed(r)) return r;
  }
  const float step = AdvanceTime(elapsed);
  if (m_callbacks.frameMove) m_callbacks.frameMove(*m_device, GetTime(), step);
  // Paused rendering still runs frameMove, but skips both frameRender and Present.
  if (IsRenderingPaused()) return Result::Ok;
  if (m_callbacks.frameRender) m_callbacks.frameRender(*m_device, GetTime(), step);
  return m_device->Present();
}

// Does nothing without a device, so repeated calls are harmless. Both callbacks run while the
// device still exists, letting the program release what it made from it. m_d3d and m_settings
// stay, so another device can be created without a new Init.
void SampleFramework::Shutdown() {
  auto guard = Lock();
  if (!m_device) return;
  if (!m_lostSignalled && m_callbacks.deviceLost) m_callbacks.deviceLost();
  if (m_callbacks.deviceDestroyed) m_callbacks.deviceDestroyed();
  m_device.reset();
  m_lostSignalled = false;
}

}  // namespace platform::d3d9
