// The Direct3D 10 renderer's display: device settings from the six display words and back, the
// multisample codes with one vendor's coverage sampling, the display modes of the framework's
// enumeration, the display-mode change (always full screen, with the way back to the old
// device), the gamma curve on the output and anisotropic filtering.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/DisplaySettingsCorrection.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// The coverage-sampling codes: samples × 256 + quality.
struct CoverageCode {
  int32_t code;
  uint32_t count;
  uint32_t quality;
};
// For example 1032 is 4 × 256 + 8. Every code here lies above kMaxSamples, so it cannot be
// mistaken for a plain sample count.
constexpr CoverageCode kCoverageCodes[] = {{1032, 4, 8}, {1040, 4, 16}, {2056, 8, 8}, {2064, 8, 16}};
constexpr uint32_t kNvidiaVendorId = 0x10DE;
constexpr int32_t kMaxSamples = 32;

}  // namespace

// ---- device settings

d3d10::SampleDesc RendererDX9::setSampleDesc(int32_t code, bool coverageSampling) {
  // A code from 1 to 32 is the sample count itself. Anything else, such as 0, an unknown code or
  // 1040 without coverage sampling, leaves the default description.
  d3d10::SampleDesc desc;
  if (code >= 1 && code <= kMaxSamples) {
    desc.count = static_cast<uint32_t>(code);
  } else if (coverageSampling) {
    for (const CoverageCode& entry : kCoverageCodes) {
      if (entry.code == code) desc = {entry.count, entry.quality};
    }
  }
  return desc;
}

// The way back from deviceSettingsOf: reduces the framework's settings to the six display words.
DisplaySettings RendererDX9::readDeviceSettings(const d3d10::DeviceSettings& settings, bool coverageSampling) {
  const d3d10::ModeDesc& mode = settings.sd.bufferDesc;
  DisplaySettings out;
  out.width = static_cast<int32_t>(mode.width);
  out.height = static_cast<int32_t>(mode.height);
  out.fullScreen = settings.sd.windowed ? 0 : 1;
  // Whole hertz, rounded down: 59940/1000 reads as 59. A denominator of 0 would divide by zero, so
  // the numerator stands alone; the 0/0 of a windowed device reads as 0.
  out.refreshRate = static_cast<int32_t>(mode.refreshRate.denominator != 0
                                             ? mode.refreshRate.numerator / mode.refreshRate.denominator
                                             : mode.refreshRate.numerator);
  out.vSync = settings.syncInterval == 1 ? 1 : 0;
  const d3d10::SampleDesc& samples = settings.sd.sampleDesc;
  out.multisample = static_cast<int32_t>(samples.count);
  // One sample of quality 0 means no multisampling and reads as 0, so a request for code 1 comes
  // back as 0.
  if (samples.count == 1 && samples.quality == 0) out.multisample = 0;
  if (coverageSampling) {
    // Runs last so that a coverage match replaces the plain count: 4 samples of quality 16 first
    // read as 4, then become 1040. Without coverage sampling the 4 stays.
    for (const CoverageCode& entry : kCoverageCodes) {
      if (entry.count == samples.count && entry.quality == samples.quality) out.multisample = entry.code;
    }
  }
  return out;
}

d3d10::DeviceSettings RendererDX9::deviceSettingsOf(const DisplaySettings& settings) const {
  d3d10::DeviceSettings s;
  s.adapterOrdinal = 0;
  s.output = 0;
  s.driverType = d3d10::DriverType::Hardware;
  d3d10::ModeDesc& mode = s.sd.bufferDesc;
  // A negative size becomes 0 here; cast directly it would turn into a huge unsigned number.
  mode.width = static_cast<uint32_t>(settings.width > 0 ? settings.width : 0);
  mode.height = static_cast<uint32_t>(settings.height > 0 ? settings.height : 0);
  // A rate is asked for only in full screen. A window, or a rate of 0 or less, gets 0/0, which
  // names no particular rate.
  mode.refreshRate = settings.fullScreen != 0 && settings.refreshRate > 0
                         ? d3d10::Rational{static_cast<uint32_t>(settings.refreshRate), 1}
                         : d3d10::Rational{0, 0};
  mode.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
  mode.scanlineOrdering = 0;
  mode.scaling = 0;
  s.sd.sampleDesc = setSampleDesc(settings.multisample, m_csaaSupported);
  s.sd.bufferUsage = d3d10::BufferUsage::RenderTargetOutput;
  s.sd.bufferCount = 2;
  s.sd.outputWindow = m_framework->GetWindow().handle;
  s.sd.windowed = settings.fullScreen == 0;
  s.sd.swapEffect = d3d10::SwapEffect::Discard;
  s.sd.flags = d3d10::SwapChainFlag::AllowModeSwitch;
  s.createFlags = d3d10::CreateDeviceFlag::SingleThreaded;
  // Interval 1 waits for the vertical blank at each present, 0 presents at once.
  // readDeviceSettings takes only 1 as vSync.
  s.syncInterval = settings.vSync != 0 ? 1 : 0;
  s.presentFlags = 0;
  s.autoCreateDepthStencil = true;
  s.autoDepthStencilFormat = d3d10::DxgiFormat::D24_Unorm_S8_Uint;
  return s;
}

// Lets the framework fit the request to what the adapter offers. Adapter, windowing,
// multisampling, depth format and present interval must be kept as asked; size, format and refresh
// rate may move to the nearest valid value.
d3d10::DeviceSettings RendererDX9::buildDeviceSettings(const DisplaySettings& settings) const {
  const d3d10::DeviceSettings s = deviceSettingsOf(settings);
  d3d10::MatchOptions options;
  options.adapter = d3d::Match::Preserve;
  options.windowed = d3d::Match::Preserve;
  options.multisample = d3d::Match::Preserve;
  options.depthFormat = d3d::Match::Preserve;
  options.presentInterval = d3d::Match::Preserve;
  options.resolution = d3d::Match::Closest;
  options.backBufferFormat = d3d::Match::Closest;
  options.refreshRate = d3d::Match::Closest;
  d3d10::DeviceSettings found;
  if (d3d::Succeeded(m_framework->FindValidDeviceSettings(found, s, options))) return found;
  crvLogOutput(u"Failed to Find Valid Settings - leaving current");
  // The request goes back unmatched, and it is left to the device creation that uses it to succeed
  // or fail.
  return s;
}

// Tells whether the codes of kCoverageCodes may be used. The adapter's vendor has to match first;
// a missing factory or adapter counts as no support.
bool RendererDX9::detectCoverageSampling() const {
  d3d10::Factory* factory = m_framework->GetDXGIFactory();
  if (factory == nullptr) return false;
  std::shared_ptr<d3d10::Adapter> adapter;
  d3d10::AdapterDesc desc;
  const d3d10::DeviceSettings settings = m_framework->GetDeviceSettings();
  if (d3d::Failed(factory->EnumAdapters(settings.adapterOrdinal, adapter)) || !adapter ||
      d3d::Failed(adapter->GetDesc(desc)) || desc.vendorId != kNvidiaVendorId) {
    return false;
  }
  const d3d10::Device* device = m_framework->GetD3D10Device();
  // Before a device exists the vendor alone decides.
  if (device == nullptr) return true;
  uint32_t levels = 0;
  // Valid qualities run from 0 to levels - 1, so quality 8 at 4 samples needs at least 9 levels.
  return d3d::Succeeded(device->CheckMultisampleQualityLevels(settings.sd.bufferDesc.format, 4, levels)) && levels > 8;
}

// ---- display modes

bool RendererDX9::enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<DisplayMode>& modes) {
  modes.clear();
  const d3d10::DeviceSettings settings = m_framework->GetDeviceSettings();
  const d3d10::Enumeration* enumeration = m_framework->GetD3D10Enumeration();
  if (enumeration == nullptr) crvLogOutput(u"no CD3D10Enumeration");
  const d3d10::EnumOutputInfo* output =
      enumeration != nullptr ? enumeration->GetOutputInfo(settings.adapterOrdinal, settings.output) : nullptr;
  if (output == nullptr) {
    crvLogOutput(u"no CD3D10EnumOutputInfo");
    return false;
  }
  // Ordered by width, then height; the minimum compares unsigned, as the mode's words are.
  const auto w0 = static_cast<uint32_t>(minWidth);
  const auto h0 = static_cast<uint32_t>(minHeight);
  // Gathers the modes of one size into one entry: 1920x1080 at 60 and at 144 becomes a single size
  // with the rates {60, 144}. The set also merges rates that round down to the same hertz.
  std::map<std::pair<uint32_t, uint32_t>, std::set<int32_t>> sizes;
  for (const d3d10::ModeDesc& mode : output->displayModes) {
    if (mode.width < w0 || mode.height < h0) continue;
    // A rate over 0 is its numerator, as the settings read back take it.
    const d3d10::Rational& rate = mode.refreshRate;
    const uint32_t hertz = rate.denominator != 0 ? rate.numerator / rate.denominator : rate.numerator;
    sizes[{mode.width, mode.height}].insert(static_cast<int32_t>(hertz));
  }
  const d3d10::Device* device = m_framework->GetD3D10Device();
  for (const auto& [size, rates] : sizes) {
    DisplayMode entry;
    entry.width = static_cast<int32_t>(size.first);
    entry.height = static_cast<int32_t>(size.second);
    entry.refreshRates = rates;
    // Each count is asked for on its own, since a device may support 2, 4 and 8 samples but not
    // the counts between. The answer does not depend on the size, and without a device the list
    // stays empty.
    for (uint32_t count = 2; device != nullptr && count <= kMaxSamples; ++count) {
      uint32_t levels = 0;
      if (d3d::Succeeded(device->CheckMultisampleQualityLevels(d3d10::DxgiFormat::R8G8B8A8_Unorm, count, levels)) &&
          levels != 0) {
        entry.multisampleTypes.insert(static_cast<int32_t>(count));
      }
    }
    modes.push_back(std::move(entry));
  }
  // An empty list, for instance when the minimum is above every mode, reports failure just as a
  // missing output does.
  return !modes.empty();
}

// ---- the display-mode change

void RendererDX9::changeDisplayMode(const DisplaySettings& request) {
  // Compares the request as it came, before any correction, so asking for the settings already in
  // force does not make the device again.
  if (request == m_displaySettings) return;
  DisplaySettings settings = request;
  correctDisplaySettings(*this, settings);
  // This build's display changes are always full screen.
  settings.fullScreen = 1;
  // Both the device's settings and the six words are kept before the attempt, since creating a
  // device can change what the framework reports.
  const d3d10::DeviceSettings previous = m_framework->GetDeviceSettings();
  const DisplaySettings kept = m_displaySettings;
  if (d3d::Succeeded(m_framework->CreateDeviceFromSettings(buildDeviceSettings(settings), true, false))) {
    // Recorded only once the device exists. These are the corrected words, not the nearest mode
    // that buildDeviceSettings may have found.
    m_displaySettings = settings;
    return;
  }
  // A mode no device can be made for leaves the program on its old settings; only a device that
  // cannot come back at all ends the program.
  fallBackFromFailedModeChange(
      [&] { return d3d::Succeeded(m_framework->CreateDeviceFromSettings(previous, true, false)); });
  // Whatever the two attempts did on the way, the record ends at the words held before the
  // request.
  m_displaySettings = kept;
}

void RendererDX9::toggleFullScreen() {
  if (m_device == nullptr) return;
  m_framework->ToggleFullScreen();
  // The framework picks the new mode itself, so the display words are read back from it instead of
  // just flipping fullScreen.
  m_displaySettings = readDeviceSettings(m_framework->GetDeviceSettings(), m_csaaSupported);
}

// ---- gamma and anisotropy

void RendererDX9::setGamma(float gamma) {
  // Raises each control point's position to the power of gamma and uses the result for red, green
  // and blue alike. Gamma 1 leaves the curve straight; gamma 2 takes position 0.5 to 0.25 and so
  // darkens the middle tones. DXGI supports gamma control only in full screen, and a failed query
  // leaves the output as it was.
  d3d10::SwapChain* chain = m_framework->GetDXGISwapChain();
  if (chain == nullptr || !std::isfinite(gamma)) return;
  std::shared_ptr<d3d10::Output> output;
  if (d3d::Failed(chain->GetContainingOutput(output)) || !output) return;
  d3d10::GammaControlCapabilities capabilities;
  if (d3d::Failed(output->GetGammaControlCapabilities(capabilities))) return;
  d3d10::GammaControl control;
  // The reported number of points is capped at the array's size, so the loop cannot write past the
  // curve.
  const uint32_t points = std::min(capabilities.numGammaControlPoints, d3d10::kMaxGammaControlPoints);
  for (uint32_t i = 0; i < points; ++i) {
    const float value = std::pow(capabilities.controlPointPositions[i], gamma);
    control.gammaCurve[i] = {value, value, value};
  }
  output->SetGammaControl(control);
}

void RendererDX9::setAnisotropy(int32_t level) {
  // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, lies above the
  // maximum, is logged and falls back to 1.
  auto value = static_cast<uint32_t>(level);
  if (value == m_anisotropy) return;
  if (value > getMaxAnisotropy()) {
    crvLogOutputF(u"setAnisotropy disabled -> value %i out of range", level);
    value = 1;
  }
  // Has to be stored before the effects compile again, since their macros take the level from
  // here.
  m_anisotropy = value;
  // The effects carry the level in their macros: each compiles again (not the scene load's reload,
  // whose engine event 18 would apply every engine flag again).
  reloadPoolEffects();
  InitializeGUI();
}

}  // namespace crv
