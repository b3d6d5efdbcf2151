/*
 * Answers factory, adapter, output and swap chain calls from one DxgiState, which a factory fills
 * from a configuration and shares by shared_ptr with the objects made from it. Adapters and
 * outputs hold just that pointer and indices, so each enumeration makes a fresh object that still
 * sees the same gamma curves. Callers go from CreateDXGIFactory through EnumAdapters to
 * EnumOutputs; the indices are checked there, and later calls use them unchecked. The swap chain
 * holds no pixels: it hands out the device's back buffer and forwards presents to the device's
 * core.
 */
#include "platform/D3D10/Dxgi.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/D3D9/D3D9Log.h"

namespace platform::d3d10 {

// What a factory's objects share: the listing, and the gamma curves set per monitor.
struct DxgiState {
  // Adapters and outputs index into these vectors for as long as they live, so removing entries
  // after the factory is made would leave existing objects out of range.
  DxgiConfiguration configuration;
  // Keyed by the monitor value and not by output index: two outputs with the same monitor share a
  // curve. A monitor without an entry reads as the identity.
  std::map<uintptr_t, GammaControl> gamma;
  bool fullScreen = false;
};

namespace {

// Spreads the points evenly from 0 to 1, alike in each channel: of 5 points, entry 1 is 1 / 4 =
// 0.25 and entry 4 is 1. Entries past `points` stay 0. `points` must not exceed
// kMaxGammaControlPoints, the array's size.
GammaControl IdentityGamma(uint32_t points) {
  GammaControl control;
  for (uint32_t i = 0; i < points; ++i) {
    const float v = points > 1 ? static_cast<float>(i) / static_cast<float>(points - 1) : 0.0f;
    control.gammaCurve[i] = {v, v, v};
  }
  return control;
}

bool Finite(const RgbFloat& c) { return std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue); }

}  // namespace

// ---- Outputs and adapters ----------------------------------------------------------------

Output::Output(std::shared_ptr<DxgiState> state, uint32_t adapter, uint32_t output)
    : m_state(std::move(state)), m_adapter(adapter), m_output(output) {}

// No range check here: EnumOutputs and GetContainingOutput test the indices before they make an
// Output.
const DxgiOutputConfiguration& Output::Configuration() const {
  return m_state->configuration.adapters[m_adapter].outputs[m_output];
}

Result Output::GetDesc(OutputDesc& desc) const {
  const DxgiOutputConfiguration& c = Configuration();
  desc = {c.deviceName, c.desktopCoordinates, c.attachedToDesktop, 1, c.monitor};
  return Result::Ok;
}

// Counting and filling share one loop. With an array, `count` is the room until the loop ends:
// room for 2 and 3 matching modes writes 2 and returns 2. With `modes` null the incoming `count`
// is not read.
Result Output::GetDisplayModeList(DxgiFormat format, uint32_t /*flags*/, uint32_t& count, ModeDesc* modes) const {
  uint32_t written = 0;
  for (const ModeDesc& mode : Configuration().modes) {
    if (mode.format != format) continue;
    if (modes != nullptr) {
      if (written == count) break;
      modes[written] = mode;
    }
    ++written;
  }
  count = written;
  return Result::Ok;
}

Result Output::GetGammaControlCapabilities(GammaControlCapabilities& capabilities) const {
  capabilities = {};
  // At least 2, so that points - 1 below is never 0, and at most the array's size: a configured 1
  // gives two points, at 0 and 1.
  const uint32_t points = std::clamp<uint32_t>(Configuration().gammaControlPoints, 2, kMaxGammaControlPoints);
  capabilities.numGammaControlPoints = points;
  for (uint32_t i = 0; i < points; ++i) {
    capabilities.controlPointPositions[i] = static_cast<float>(i) / static_cast<float>(points - 1);
  }
  return Result::Ok;
}

Result Output::SetGammaControl(const GammaControl& control) {
  GammaControlCapabilities caps;
  GetGammaControlCapabilities(caps);
  bool finite = Finite(control.scale) && Finite(control.offset);
  // Entries past the capability count are not checked, and the loop stops at the first bad one. A
  // refused control leaves the monitor's earlier curve in place.
  for (uint32_t i = 0; i < caps.numGammaControlPoints && finite; ++i) finite = Finite(control.gammaCurve[i]);
  if (!finite) {
    d3d9::LogError("Output::SetGammaControl", "the gamma curve holds a value that is not a number");
    return Result::InvalidCall;
  }
  m_state->gamma[Configuration().monitor] = control;
  return Result::Ok;
}

Result Output::GetGammaControl(GammaControl& control) const {
  const auto found = m_state->gamma.find(Configuration().monitor);
  if (found != m_state->gamma.end()) {
    control = found->second;
  } else {
    GammaControlCapabilities caps;
    GetGammaControlCapabilities(caps);
    // Built for the caller and not stored, so reading a curve adds no entry to the map.
    control = IdentityGamma(caps.numGammaControlPoints);
  }
  return Result::Ok;
}

Result Adapter::GetDesc(AdapterDesc& desc) const {
  const DxgiAdapterConfiguration& c = m_state->configuration.adapters[m_adapter];
  // Clears subSysId and revision, which the configuration has no values for, whatever the caller
  // passed in.
  desc = {};
  desc.description = c.description;
  desc.vendorId = c.vendorId;
  desc.deviceId = c.deviceId;
  desc.dedicatedVideoMemory = c.dedicatedVideoMemory;
  desc.dedicatedSystemMemory = c.dedicatedSystemMemory;
  desc.sharedSystemMemory = c.sharedSystemMemory;
  return Result::Ok;
}

Result Adapter::EnumOutputs(uint32_t index, std::shared_ptr<Output>& output) const {
  // On NotFound the caller is left with null and not with the output of an earlier call.
  output.reset();
  if (index >= m_state->configuration.adapters[m_adapter].outputs.size()) return Result::NotFound;
  output = std::make_shared<Output>(m_state, m_adapter, index);
  return Result::Ok;
}

// ---- Swap chain --------------------------------------------------------------------------

SwapChain::SwapChain(std::shared_ptr<DxgiState> state, Device& device, const SwapChainDesc& desc)
    : m_state(std::move(state)), m_device(device), m_desc(desc) {
  m_state->fullScreen = !desc.windowed;
}

Result SwapChain::GetDesc(SwapChainDesc& desc) const {
  desc = m_desc;
  // m_desc.windowed keeps its value from creation; the shared flag is the one SetFullscreenState
  // and LoseFullScreen change.
  desc.windowed = !m_state->fullScreen;
  return Result::Ok;
}

Result SwapChain::GetBuffer(uint32_t index, std::shared_ptr<Texture2D>& buffer) const {
  buffer.reset();
  if (index != 0) return Result::InvalidCall;
  buffer = m_device.SwapChainBuffer();
  return Result::Ok;
}

// The interval is range-checked but not handed to the core, and a present that fails is not
// counted.
Result SwapChain::Present(uint32_t syncInterval, uint32_t /*flags*/) {
  if (syncInterval > 4) {
    d3d9::LogError("SwapChain::Present", "sync intervals run from 0 to 4");
    return Result::InvalidCall;
  }
  const Result r = m_device.Core().Present();
  if (d3d9::Succeeded(r)) ++m_presents;
  return r;
}

// Changes the shared flag alone: the back buffer keeps its size, so a caller wanting another size
// needs a new device.
Result SwapChain::SetFullscreenState(bool fullScreen, std::shared_ptr<Output> /*target*/) {
  m_state->fullScreen = fullScreen;
  return Result::Ok;
}

Result SwapChain::GetFullscreenState(bool& fullScreen, std::shared_ptr<Output>* target) const {
  fullScreen = m_state->fullScreen;
  if (target != nullptr) {
    target->reset();
    // In a window the target stays null. It also stays null in full screen when the configuration
    // lists no output, since this result is not passed on.
    if (fullScreen) GetContainingOutput(*target);
  }
  return Result::Ok;
}

Result SwapChain::GetContainingOutput(std::shared_ptr<Output>& output) const {
  output.reset();
  // The adapter list is tested first because adapters[0] does not exist in an empty one.
  if (m_state->configuration.adapters.empty() || m_state->configuration.adapters[0].outputs.empty()) {
    return Result::NotFound;
  }
  output = std::make_shared<Output>(m_state, 0, 0);
  return Result::Ok;
}

void SwapChain::LoseFullScreen() { m_state->fullScreen = false; }

// ---- Factory -----------------------------------------------------------------------------

Factory::Factory(const DxgiConfiguration& configuration) : m_state(std::make_shared<DxgiState>()) {
  m_state->configuration = configuration;
}

const DxgiConfiguration& Factory::Configuration() const { return m_state->configuration; }

Result Factory::EnumAdapters(uint32_t index, std::shared_ptr<Adapter>& adapter) const {
  adapter.reset();
  if (index >= m_state->configuration.adapters.size()) return Result::NotFound;
  adapter = std::make_shared<Adapter>(m_state, index);
  return Result::Ok;
}

Result Factory::CreateSwapChain(Device& device, const SwapChainDesc& desc, std::shared_ptr<SwapChain>& chain) const {
  chain.reset();
  const Texture2DDesc buffer = device.SwapChainBuffer()->GetDesc();
  // The chain shows the buffer the device already has, so another size, sample count or format
  // would describe a buffer that does not exist. Sample quality and refresh rate are not compared.
  if (desc.bufferDesc.width != buffer.width || desc.bufferDesc.height != buffer.height ||
      desc.sampleDesc.count != buffer.sampleDesc.count || desc.bufferDesc.format != DxgiFormat::R8G8B8A8_Unorm ||
      desc.bufferCount == 0) {
    d3d9::LogError("Factory::CreateSwapChain", "the swap chain's buffers are the device's R8G8B8A8 back buffer");
    return Result::InvalidCall;
  }
  // One swap chain a factory: a new one starts from its own description's full-screen state.
  chain = std::make_shared<SwapChain>(m_state, device, desc);
  return Result::Ok;
}

namespace {

// Works from one copy of the configuration, so the presence test and the factory's listing cannot
// disagree.
Result CreateFactoryLinked(std::shared_ptr<Factory>& factory) {
  factory.reset();
  const DxgiConfiguration configuration = GetDxgiConfiguration();
  if (!configuration.libraryPresent) return Result::NotAvailable;
  factory = std::make_shared<Factory>(configuration);
  return Result::Ok;
}

}  // namespace

// The entry tests for the library again when called, so a pointer fetched earlier answers
// NotAvailable once the configuration takes the library away.
CreateFactoryEntry FindCreateDXGIFactory() {
  return GetDxgiConfiguration().libraryPresent ? &CreateFactoryLinked : nullptr;
}

Result CreateDXGIFactory(std::shared_ptr<Factory>& factory) { return CreateFactoryLinked(factory); }

}  // namespace platform::d3d10
