/*
 * Runs a program's device life and frames over the headless Direct3D 10 layer. Init copies the
 * factory's adapters, outputs and modes into m_enumeration, which the settings checks and the
 * settings search then read. CreateDeviceFromSettings builds device, swap chain and views and
 * calls the program back; ChangeDevice goes there too, unless the buffers stay the same and a
 * switch of the full-screen state is enough. Render3DEnvironment handles posted messages, advances
 * time, runs the frame callbacks and presents. Methods holding Lock() call others that take it
 * again, so the lock has to allow nesting on one thread.
 */
#include "platform/D3D10/SampleFramework10.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/D3D9/D3D9Log.h"

namespace platform::d3d10 {
namespace {

using d3d9::LogError;

// The window size FindValidDeviceSettings uses when the resolution is ignored or has a side of 0;
// full screen takes the desktop's size instead.
constexpr uint32_t kDefaultWindowedWidth = 640;
constexpr uint32_t kDefaultWindowedHeight = 480;
constexpr uint32_t kDefaultRefreshHz = 60;
// The highest sample count the search tries; counts without a quality level are skipped on the
// way.
constexpr uint32_t kMaxSampleCount = 32;

// Compares before subtracting because an unsigned difference would wrap: 3 and 5 give 2, not a
// number near 2^64.
int64_t Distance(uint64_t a, uint64_t b) { return a > b ? static_cast<int64_t>(a - b) : static_cast<int64_t>(b - a); }

// A rate in millihertz, so that 59940 / 1000 and 60 / 1 compare; a denominator of 0 counts as 1.
uint64_t MilliHertz(const Rational& r) { return uint64_t{r.numerator} * 1000 / (r.denominator == 0 ? 1 : r.denominator); }

SurfaceDesc DescOf(const Texture2DDesc& d) { return {d.width, d.height, d.format, d.sampleDesc}; }

}  // namespace

// Matches the stored ordinals. The pointer leads into this enumeration, so it is good only until
// Init rebuilds the lists.
const EnumOutputInfo* Enumeration::GetOutputInfo(uint32_t adapter, uint32_t output) const {
  for (const EnumAdapterInfo& a : adapters) {
    if (a.adapterOrdinal != adapter) continue;
    for (const EnumOutputInfo& o : a.outputs) {
      if (o.output == output) return &o;
    }
  }
  return nullptr;
}

SampleFramework10::SampleFramework10() = default;
// A device that still exists is destroyed here with its deviceDestroyed callback, so whatever that
// callback uses must outlive the framework.
SampleFramework10::~SampleFramework10() { Shutdown(); }

Result SampleFramework10::Init(bool /*parseCommandLine*/, bool /*showMessageBoxes*/, bool threadSafe) {
  // The headless framework reads no switches of its own and shows no boxes: failures go to the log.
  SetThreadSafe(threadSafe);
  auto guard = Lock();
  const CreateFactoryEntry create = FindCreateDXGIFactory();
  if (create == nullptr || d3d9::Failed(create(m_factory))) {
    LogError("SampleFramework10::Init", "the graphics infrastructure (dxgi) is not there");
    // With a null entry nothing has touched m_factory, so a factory from an earlier Init would
    // otherwise stay.
    m_factory.reset();
    return Result::NotAvailable;
  }
  m_enumeration = {};
  std::shared_ptr<Adapter> adapter;
  // Both loops end at the first index that is not found, which makes the stored ordinals run from
  // 0 without gaps.
  for (uint32_t a = 0; d3d9::Succeeded(m_factory->EnumAdapters(a, adapter)); ++a) {
    EnumAdapterInfo info{a, {}, {}};
    adapter->GetDesc(info.desc);
    std::shared_ptr<Output> output;
    for (uint32_t o = 0; d3d9::Succeeded(adapter->EnumOutputs(o, output)); ++o) {
      EnumOutputInfo out{a, o, {}, {}};
      output->GetDesc(out.desc);
      uint32_t count = 0;
      // The first call only asks for the number, the second fills the list. The resize after it
      // trims the list to what was really written.
      output->GetDisplayModeList(DxgiFormat::R8G8B8A8_Unorm, 0, count, nullptr);
      out.displayModes.resize(count);
      output->GetDisplayModeList(DxgiFormat::R8G8B8A8_Unorm, 0, count, out.displayModes.data());
      out.displayModes.resize(count);
      info.outputs.push_back(std::move(out));
    }
    m_enumeration.adapters.push_back(std::move(info));
  }
  // Comes last, when the listing is complete; FindValidDeviceSettings refuses to run before it.
  MarkInitialised();
  return Result::Ok;
}

// Checks the request and stores nothing. Asking for both versions is refused as well, since
// Direct3D 9 may not be among them.
Result SampleFramework10::SetD3DVersionSupport(bool direct3D9, bool direct3D10) {
  if (direct3D9 || !direct3D10) {
    LogError("SampleFramework10::SetD3DVersionSupport", "this framework makes Direct3D 10 devices only");
    return Result::InvalidCall;
  }
  return Result::Ok;
}

void SampleFramework10::SetCallbacks(FrameworkCallbacks callbacks) {
  auto guard = Lock();
  // Saved before the assignment overwrites it: a callback set through SetMouseCallback survives a
  // new set that brings no mouse callback of its own.
  auto mouse = std::move(m_callbacks.mouse);
  m_callbacks = std::move(callbacks);
  if (!m_callbacks.mouse) m_callbacks.mouse = std::move(mouse);
}

void SampleFramework10::SetMouseCallback(std::function<void(const MouseNotification&)> mouse, bool includeMoves) {
  auto guard = Lock();
  m_callbacks.mouse = std::move(mouse);
  m_mouseMoves = includeMoves;
}

// Fills `why` only when it answers false, with the first rule broken. The output is looked up
// first because the full-screen test at the end needs its mode list.
bool SampleFramework10::Valid(const DeviceSettings& s, std::string& why) const {
  const EnumOutputInfo* output = m_enumeration.GetOutputInfo(s.adapterOrdinal, s.output);
  if (output == nullptr) {
    why = "no adapter " + std::to_string(s.adapterOrdinal) + " with output " + std::to_string(s.output);
    return false;
  }
  if (s.driverType != DriverType::Hardware || s.sd.bufferDesc.format != DxgiFormat::R8G8B8A8_Unorm ||
      (s.autoCreateDepthStencil && s.autoDepthStencilFormat != DxgiFormat::D24_Unorm_S8_Uint)) {
    why = "hardware devices with R8G8B8A8 back buffers and D24S8 depth buffers only";
    return false;
  }
  const uint32_t levels = MultisampleQualityLevels(ConfigurationForTen(d3d9::GetAdapterConfiguration()),
                                                   s.sd.bufferDesc.format, s.sd.sampleDesc.count);
  // Qualities count from 0, so with 4 levels quality 3 passes and 4 does not. No levels at all
  // means the sample count itself is not offered.
  if (levels == 0 || s.sd.sampleDesc.quality >= levels) {
    why = "no " + std::to_string(s.sd.sampleDesc.count) + "-sample quality level " +
          std::to_string(s.sd.sampleDesc.quality);
    return false;
  }
  if (!s.sd.windowed) {
    const ModeDesc& want = s.sd.bufferDesc;
    // A numerator of 0 accepts any rate for the size. Otherwise rates are compared in millihertz:
    // 60000 / 1000 and 60 / 1 both give 60000 and match.
    const bool listed = std::any_of(output->displayModes.begin(), output->displayModes.end(), [&](const ModeDesc& m) {
      return m.width == want.width && m.height == want.height &&
             (want.refreshRate.numerator == 0 || MilliHertz(m.refreshRate) == MilliHertz(want.refreshRate));
    });
    if (!listed) {
      why = "the output lists no " + std::to_string(want.width) + "x" + std::to_string(want.height) + " mode";
      return false;
    }
  }
  return true;
}

// All checks of the settings come before DestroyDevice, so refused settings leave the current
// device running. A swap chain that fails comes after it and leaves the framework without a
// device.
Result SampleFramework10::CreateDeviceFromSettings(const DeviceSettings& settings, bool preserveInput,
                                                   bool /*clipWindow*/) {
  auto guard = Lock();
  const char* where = "SampleFramework10::CreateDeviceFromSettings";
  if (!ReadyForDevice(where)) return Result::InvalidCall;
  DeviceSettings chosen = settings;
  // ChangeDevice has already run this callback when it passes preserveInput as true, so the
  // program is not asked twice about one change.
  if (!preserveInput && m_callbacks.modifyDeviceSettings && !m_callbacks.modifyDeviceSettings(chosen)) {
    LogError(where, "the program refused the settings");
    return Result::Fail;
  }
  // One side of 0 replaces both: 800x0 in a 1024x768 window becomes 1024x768. A full-screen size
  // is left alone and must match a listed mode.
  if (chosen.sd.windowed && (chosen.sd.bufferDesc.width == 0 || chosen.sd.bufferDesc.height == 0)) {
    chosen.sd.bufferDesc.width = GetWindow().width;
    chosen.sd.bufferDesc.height = GetWindow().height;
  }
  if (chosen.sd.windowed) chosen.sd.bufferDesc.refreshRate = {0, 0};
  std::string why;
  if (!Valid(chosen, why)) {
    LogError(where, why);
    return Result::InvalidCall;
  }
  // Makes that many attempts fail after their settings passed the checks, one for each call, with
  // the old device still in place.
  if (m_failingCreations > 0) {
    --m_failingCreations;
    LogError(where, "the device could not be made");
    return Result::NotAvailable;
  }
  // The old views and swap chain must go while their device is alive; assigning m_device first
  // would destroy it under a swap chain that holds a reference to it.
  DestroyDevice();
  chosen.sd.outputWindow = GetWindow().handle;
  m_device = std::make_unique<Device>(nullptr, d3d9::GetAdapterConfiguration(), chosen.sd.bufferDesc.width,
                                      chosen.sd.bufferDesc.height, chosen.sd.sampleDesc, chosen.sd.windowed);
  // CreateSwapChain leaves m_swapChain null when it fails, so the device can be dropped without
  // anything still referring to it.
  if (const Result r = m_factory->CreateSwapChain(*m_device, chosen.sd, m_swapChain); d3d9::Failed(r)) {
    m_device.reset();
    return r;
  }
  std::shared_ptr<Texture2D> back;
  m_swapChain->GetBuffer(0, back);
  m_device->CreateRenderTargetView(back, nullptr, m_targetView);
  if (chosen.autoCreateDepthStencil) {
    // Starts from the back buffer's description because a depth buffer must have the size and
    // samples of the target it is bound with; only format and binding differ.
    Texture2DDesc depth = back->GetDesc();
    depth.format = chosen.autoDepthStencilFormat;
    depth.bindFlags = BindFlag::DepthStencil;
    m_device->CreateTexture2D(depth, nullptr, m_depthBuffer);
    if (m_depthBuffer) m_device->CreateDepthStencilView(m_depthBuffer, nullptr, m_depthView);
  }
  BindViews();
  // Stored before the callbacks run, so a program that asks for the settings inside them gets the
  // new ones.
  m_settings = chosen;
  // The window record follows a windowed back buffer but is left alone in full screen, so
  // ToggleFullScreen finds the old window size there on the way back.
  if (chosen.sd.windowed) {
    MutableWindow().width = chosen.sd.bufferDesc.width;
    MutableWindow().height = chosen.sd.bufferDesc.height;
  } else {
    m_lastFullScreen = chosen;
    m_knownFullScreen = true;
  }
  const SurfaceDesc desc = DescOf(back->GetDesc());
  // The order matters to programs: device objects are made first, then those that depend on the
  // size. The resize callback comes at creation too, so size-dependent objects need only that one
  // place.
  if (m_callbacks.deviceCreated) m_callbacks.deviceCreated(*m_device, desc);
  if (m_callbacks.swapChainResized) m_callbacks.swapChainResized(*m_device, *m_swapChain, desc);
  return Result::Ok;
}

// Needs m_targetView; m_depthView may be null when no depth buffer was asked for. The viewport
// covers the whole target.
void SampleFramework10::BindViews() {
  m_device->OMSetRenderTargets(1, &m_targetView, m_depthView);
  const Texture2DDesc d = m_targetView->GetResource()->GetDesc();
  const ViewportDesc viewport{0, 0, d.width, d.height, 0.0f, 1.0f};
  m_device->RSSetViewports(1, &viewport);
}

// Tries each adapter, output, window state and sample count that the rules allow and keeps the one
// with the lowest score. Match::Preserve drops candidates that differ from the input, while the
// other rules turn a difference into a penalty. `found` is written only when a candidate fits, so
// a failure leaves it as it was.
Result SampleFramework10::FindValidDeviceSettings(DeviceSettings& found, const DeviceSettings& input,
                                                  const MatchOptions& options) const {
  auto guard = Lock();
  if (!Initialised()) return Result::InvalidCall;
  const d3d9::AdapterConfiguration configuration = ConfigurationForTen(d3d9::GetAdapterConfiguration());
  const ModeDesc& in = input.sd.bufferDesc;
  // The settings the layer offers one value of: kept ones must be that value.
  if ((options.deviceType == Match::Preserve && input.driverType != DriverType::Hardware) ||
      (options.backBufferFormat == Match::Preserve && in.format != DxgiFormat::R8G8B8A8_Unorm) ||
      (options.depthFormat == Match::Preserve && input.autoDepthStencilFormat != DxgiFormat::D24_Unorm_S8_Uint)) {
    LogError("SampleFramework10::FindValidDeviceSettings", "no device settings fit the rules");
    return Result::NotAvailable;
  }
  // The highest value also stands for "nothing found yet", which the test after the loops relies
  // on.
  int64_t bestScore = std::numeric_limits<int64_t>::max();
  for (const EnumAdapterInfo& adapter : m_enumeration.adapters) {
    if (options.adapter == Match::Preserve && adapter.adapterOrdinal != input.adapterOrdinal) continue;
    for (const EnumOutputInfo& output : adapter.outputs) {
      if (options.output == Match::Preserve && output.output != input.output) continue;
      for (const bool windowed : {true, false}) {
        if (options.windowed == Match::Preserve && windowed != input.sd.windowed) continue;
        if (m_callbacks.isDeviceAcceptable &&
            !m_callbacks.isDeviceAcceptable(adapter.adapterOrdinal, output.output, DriverType::Hardware,
                                            DxgiFormat::R8G8B8A8_Unorm, windowed)) {
          continue;
        }
        // The size and rate: any size in a window; a listed mode in full screen.
        ModeDesc mode{in.width, in.height, {0, 0}, DxgiFormat::R8G8B8A8_Unorm, in.scanlineOrdering, in.scaling};
        const d3d9::Rect& desk = output.desc.desktopCoordinates;
        // One side of 0 replaces both. In full screen this gives the size of the output's desktop,
        // from which the nearest listed mode is then sought.
        if (options.resolution == Match::Ignore || in.width == 0 || in.height == 0) {
          mode.width = windowed ? kDefaultWindowedWidth : static_cast<uint32_t>(desk.right - desk.left);
          mode.height = windowed ? kDefaultWindowedHeight : static_cast<uint32_t>(desk.bottom - desk.top);
        }
        int64_t sizePenalty = 0, ratePenalty = 0;
        if (!windowed) {
          const uint64_t wantedRate =
              options.refreshRate == Match::Ignore ? kDefaultRefreshHz * 1000 : MilliHertz(in.refreshRate);
          const ModeDesc* best = nullptr;
          int64_t bestDistance = std::numeric_limits<int64_t>::max();
          for (const ModeDesc& m : output.displayModes) {
            const int64_t d = Distance(m.width, mode.width) + Distance(m.height, mode.height);
            if (options.resolution == Match::Preserve && d != 0) continue;
            // A preserved rate with a numerator of 0 names no rate, so it rules out no mode.
            if (options.refreshRate == Match::Preserve && in.refreshRate.numerator != 0 &&
                MilliHertz(m.refreshRate) != wantedRate) {
              continue;
            }
            // Packs both distances into one number in which size outranks rate while rates differ
            // by less than 1000 Hz. A mode 10 pixels and 15 Hz off gives 10,015,000, which is
            // split below into 10 and 15,000.
            const int64_t total = d * 1'000'000 + Distance(MilliHertz(m.refreshRate), wantedRate);
            if (total < bestDistance) {
              bestDistance = total;
              best = &m;
            }
          }
          // No listed mode passed, so this output has no full-screen candidate; its windowed one
          // has already been tried.
          if (best == nullptr) continue;
          sizePenalty = bestDistance / 1'000'000;
          ratePenalty = bestDistance % 1'000'000;
          mode = *best;
        }
        for (uint32_t count = 1; count <= kMaxSampleCount; ++count) {
          const uint32_t levels = MultisampleQualityLevels(configuration, DxgiFormat::R8G8B8A8_Unorm, count);
          if (levels == 0) continue;
          // A preserved quality must exist for the count too, and it is not lowered to fit.
          if (options.multisample == Match::Preserve &&
              (count != input.sd.sampleDesc.count || input.sd.sampleDesc.quality >= levels)) {
            continue;
          }
          // Penalties: closest rules count the distance from the input, the others prefer the
          // framework's defaults (a window, adapter and output 0, no multisampling).
          int64_t score = 0;
          const auto weigh = [&](Match rule, int64_t weight, int64_t fromInput, int64_t fromDefault) {
            score += weight * (rule == Match::Ignore ? fromDefault : fromInput);
          };
          // The weights rank the rules: the wrong window state costs 10^12, an adapter one step
          // away 10^10, one sample more or less 10,000. The penalties are summed, so many small
          // misses can outweigh a larger one.
          weigh(options.windowed, 1'000'000'000'000, windowed != input.sd.windowed, !windowed);
          weigh(options.adapter, 10'000'000'000, Distance(adapter.adapterOrdinal, input.adapterOrdinal),
                adapter.adapterOrdinal);
          weigh(options.output, 100'000'000, Distance(output.output, input.output), output.output);
          // An ignored resolution costs nothing, however far the chosen mode is from the desktop's
          // size.
          weigh(options.resolution, 1'000'000, sizePenalty, 0);
          weigh(options.multisample, 10'000, Distance(count, input.sd.sampleDesc.count), count - 1);
          weigh(options.refreshRate, 1, ratePenalty, ratePenalty);
          // A tie keeps the earlier candidate, so the loop order decides: lower adapters and
          // outputs, a window, fewer samples.
          if (score >= bestScore) continue;
          bestScore = score;
          // Starting from the input carries over the members no rule covers, such as the buffer
          // usage.
          DeviceSettings s = input;
          s.adapterOrdinal = adapter.adapterOrdinal;
          s.output = output.output;
          s.driverType = DriverType::Hardware;
          s.sd.windowed = windowed;
          s.sd.bufferDesc = mode;
          s.sd.bufferDesc.format = DxgiFormat::R8G8B8A8_Unorm;
          if (windowed) s.sd.bufferDesc.refreshRate = {0, 0};
          // levels is at least 1 here, so levels - 1 cannot wrap. An input quality of 7 with 4
          // levels becomes 3.
          s.sd.sampleDesc = {count, options.multisample == Match::Ignore
                                        ? 0
                                        : std::min(input.sd.sampleDesc.quality, levels - 1)};
          s.autoDepthStencilFormat = DxgiFormat::D24_Unorm_S8_Uint;
          // The result has a depth buffer even when the input asked for none.
          s.autoCreateDepthStencil = true;
          if (options.presentInterval == Match::Ignore) s.syncInterval = 1;
          if (options.backBufferCount == Match::Ignore) s.sd.bufferCount = 2;
          if (options.swapEffect == Match::Ignore) s.sd.swapEffect = SwapEffect::Discard;
          if (options.presentFlags == Match::Ignore) s.presentFlags = 0;
          found = s;
        }
      }
    }
  }
  if (bestScore == std::numeric_limits<int64_t>::max()) {
    LogError("SampleFramework10::FindValidDeviceSettings", "no device settings fit the rules");
    return Result::NotAvailable;
  }
  return Result::Ok;
}

// Recreates the device when its buffers would differ and otherwise only switches the full-screen
// state. Settings that are refused leave the device and m_settings unchanged.
Result SampleFramework10::ChangeDevice(const DeviceSettings& settings, bool forceRecreate, bool clipWindow) {
  auto guard = Lock();
  // Passes false so that the modifyDeviceSettings callback runs there, once.
  if (!m_device) return CreateDeviceFromSettings(settings, false, clipWindow);
  DeviceSettings chosen = settings;
  if (m_callbacks.modifyDeviceSettings && !m_callbacks.modifyDeviceSettings(chosen)) {
    LogError("SampleFramework10::ChangeDevice", "the program refused the settings");
    return Result::Fail;
  }
  const ModeDesc& now = m_settings.sd.bufferDesc;
  const ModeDesc& want = chosen.sd.bufferDesc;
  // Covers what a device is built with. Window state, sync interval and present flags are left out
  // because they can change on the device at hand. A windowed size of 0 counts as different and is
  // filled in by CreateDeviceFromSettings.
  const bool sameBuffers = want.width == now.width && want.height == now.height &&
                           chosen.sd.sampleDesc.count == m_settings.sd.sampleDesc.count &&
                           chosen.sd.sampleDesc.quality == m_settings.sd.sampleDesc.quality &&
                           chosen.adapterOrdinal == m_settings.adapterOrdinal && chosen.output == m_settings.output;
  std::string why;
  if (forceRecreate || !sameBuffers) return CreateDeviceFromSettings(chosen, true, clipWindow);
  if (chosen.sd.windowed) chosen.sd.bufferDesc.refreshRate = {0, 0};
  if (!Valid(chosen, why)) {
    LogError("SampleFramework10::ChangeDevice", why);
    return Result::InvalidCall;
  }
  // The swap chain stays with the window it was made for, whatever handle the new settings carry.
  chosen.sd.outputWindow = m_settings.sd.outputWindow;
  m_swapChain->SetFullscreenState(!chosen.sd.windowed, nullptr);
  m_settings = chosen;
  if (!chosen.sd.windowed) {
    m_lastFullScreen = chosen;
    m_knownFullScreen = true;
  }
  // Called although the size is the same, so the program hears of the switch. The views still
  // exist and stay bound, and deviceCreated is not called.
  if (m_callbacks.swapChainResized) {
    m_callbacks.swapChainResized(*m_device, *m_swapChain, DescOf(m_targetView->GetResource()->GetDesc()));
  }
  return Result::Ok;
}

// m_settings can be out of date: LoseFullScreen changes the shared flag without telling the
// framework. IsWindowed and ToggleFullScreen read through here and so see the real state.
DeviceSettings SampleFramework10::GetDeviceSettings() const {
  auto guard = Lock();
  DeviceSettings s = m_settings;
  // The swap chain says whether it is in full screen now.
  if (m_swapChain) {
    bool fullScreen = false;
    m_swapChain->GetFullscreenState(fullScreen, nullptr);
    s.sd.windowed = !fullScreen;
  }
  return s;
}

SurfaceDesc SampleFramework10::GetBackBufferSurfaceDesc() const {
  auto guard = Lock();
  // Before a device exists the answer is an empty description.
  return m_targetView ? DescOf(m_targetView->GetResource()->GetDesc()) : SurfaceDesc{};
}

bool SampleFramework10::IsWindowed() const { return GetDeviceSettings().sd.windowed; }

// Pauses around the change and keeps its result until after the second Pause, so that a failed
// change ends the pause too.
Result SampleFramework10::ToggleFullScreen() {
  auto guard = Lock();
  if (!m_device) return Result::InvalidCall;
  Pause(true, true);
  DeviceSettings s = GetDeviceSettings();
  if (s.sd.windowed) {
    const EnumOutputInfo* output = m_enumeration.GetOutputInfo(s.adapterOrdinal, s.output);
    const d3d9::Rect desk = output ? output->desc.desktopCoordinates : d3d9::Rect{};
    s.sd.windowed = false;
    // The last full-screen mode is used again if there was one. Otherwise the desktop's size is
    // asked for with a rate of {0, 0}, which Valid accepts at any listed rate.
    s.sd.bufferDesc = m_knownFullScreen ? m_lastFullScreen.sd.bufferDesc
                                        : ModeDesc{static_cast<uint32_t>(desk.right - desk.left),
                                                   static_cast<uint32_t>(desk.bottom - desk.top),
                                                   {0, 0},
                                                   DxgiFormat::R8G8B8A8_Unorm,
                                                   0,
                                                   0};
  } else {
    // Remembered before the lines below overwrite the mode with the window's size, so the next
    // toggle returns to it.
    m_lastFullScreen = s;
    m_knownFullScreen = true;
    s.sd.windowed = true;
    s.sd.bufferDesc.width = GetWindow().width;
    s.sd.bufferDesc.height = GetWindow().height;
    s.sd.bufferDesc.refreshRate = {0, 0};
  }
  // Goes through the program's modify callback like any other change. If window and full-screen
  // sizes are equal the device survives; otherwise a new one is made.
  const Result r = ChangeDevice(s, false, false);
  Pause(false, false);
  return r;
}

Result SampleFramework10::Render3DEnvironment(float elapsed) {
  auto guard = Lock();
  // The desktop hands the window its posted messages between frames.
  while (!m_posted.empty()) {
    // Copied and removed before it is handled, because the handler may post more. Those are
    // handled in this same loop, which ends only when the queue is empty.
    const Posted posted = m_posted.front();
    m_posted.pop_front();
    HandleWindowMessage(posted.message, posted.wParam, posted.lParam);
  }
  // Tested after the messages, since a handler may have made or destroyed the device.
  if (!m_device) return Result::InvalidCall;
  const float step = AdvanceTime(elapsed);
  if (m_callbacks.frameMove) m_callbacks.frameMove(GetTime(), step);
  // Asked again because frameMove may have paused rendering or shut the device down. Such a frame
  // answers Ok without a present.
  if (IsRenderingPaused() || !m_device) return Result::Ok;
  if (m_callbacks.frameRender) m_callbacks.frameRender(*m_device, GetTime(), step);
  return m_swapChain->Present(m_settings.syncInterval, m_settings.presentFlags);
}

// The callback comes first, while the device is still there for the program to release its own
// objects. The device goes last because the swap chain refers to it. Without a device nothing
// happens, so repeated calls are harmless.
void SampleFramework10::DestroyDevice() {
  if (!m_device) return;
  if (m_callbacks.deviceDestroyed) m_callbacks.deviceDestroyed();
  m_targetView.reset();
  m_depthView.reset();
  m_depthBuffer.reset();
  m_swapChain.reset();
  m_device.reset();
}

// The factory, the enumeration and the remembered full-screen mode stay.
void SampleFramework10::Shutdown() {
  auto guard = Lock();
  DestroyDevice();
}

intptr_t SampleFramework10::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DispatchWindowMessage(m_callbacks.windowMessage, message, wParam, lParam);
}

// Only queues the message; the next Render3DEnvironment handles it before its frame, in the order
// posted.
void SampleFramework10::PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto guard = Lock();
  m_posted.push_back({message, wParam, lParam});
}

// Moves are dropped unless SetMouseCallback asked for them; other notifications go through. That
// choice stays in force when SetCallbacks replaces the callbacks.
void SampleFramework10::HandleMouse(const MouseNotification& notification, bool moved) {
  if (moved && !m_mouseMoves) return;
  if (m_callbacks.mouse) m_callbacks.mouse(notification);
}

}  // namespace platform::d3d10
