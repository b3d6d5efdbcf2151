#pragma once
// The graphics infrastructure of the headless Direct3D 10 layer: the factory, its adapters and
// their outputs as the configuration lists them (DxgiConfiguration.h), and the swap chain over a
// device's back buffer. Presents go through the device model to its executor. Without a display a
// full-screen swap chain keeps its state (nothing can take full screen away but a test, through
// LoseFullScreen), so a program asking for full screen runs its frames.
// Gamma curves set on an output stay with the factory's outputs of that monitor.
// Rules: main thread; objects keep what they were made from alive.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D10/DxgiConfiguration.h"

namespace platform::d3d10 {

struct AdapterDesc {
  std::u16string description;
  uint32_t vendorId = 0;
  uint32_t deviceId = 0;
  uint32_t subSysId = 0;
  uint32_t revision = 0;
  uint64_t dedicatedVideoMemory = 0;
  uint64_t dedicatedSystemMemory = 0;
  uint64_t sharedSystemMemory = 0;
};

struct OutputDesc {
  std::u16string deviceName;
  d3d9::Rect desktopCoordinates;
  bool attachedToDesktop = false;
  uint32_t rotation = 1;  // identity
  uintptr_t monitor = 0;
};

constexpr uint32_t kMaxGammaControlPoints = 1025;

struct RgbFloat {
  float red = 0, green = 0, blue = 0;
};

struct GammaControlCapabilities {
  bool scaleAndOffsetSupported = false;
  float maxConvertedValue = 1.0f;
  float minConvertedValue = 0.0f;
  uint32_t numGammaControlPoints = 0;
  std::array<float, kMaxGammaControlPoints> controlPointPositions{};
};

struct GammaControl {
  RgbFloat scale{1, 1, 1};
  RgbFloat offset{0, 0, 0};
  std::array<RgbFloat, kMaxGammaControlPoints> gammaCurve{};
};

struct DxgiState;

class Output {
 public:
  Output(std::shared_ptr<DxgiState> state, uint32_t adapter, uint32_t output);
  Result GetDesc(OutputDesc& desc) const;
  // The modes of `format` in the configuration's order: with `modes` null `count` becomes their
  // number; otherwise at most `count` are written and `count` becomes the number written (a list
  // longer than the room still fills it and answers Ok).
  Result GetDisplayModeList(DxgiFormat format, uint32_t flags, uint32_t& count, ModeDesc* modes) const;
  Result GetGammaControlCapabilities(GammaControlCapabilities& capabilities) const;
  // The curve's first numGammaControlPoints entries count; values must be finite. The output's
  // curve starts as the identity.
  Result SetGammaControl(const GammaControl& control);
  Result GetGammaControl(GammaControl& control) const;

 private:
  const DxgiOutputConfiguration& Configuration() const;
  std::shared_ptr<DxgiState> m_state;
  uint32_t m_adapter;
  uint32_t m_output;
};

class Adapter {
 public:
  Adapter(std::shared_ptr<DxgiState> state, uint32_t adapter) : m_state(std::move(state)), m_adapter(adapter) {}
  Result GetDesc(AdapterDesc& desc) const;
  // NotFound past the last output.
  Result EnumOutputs(uint32_t index, std::shared_ptr<Output>& output) const;

 private:
  std::shared_ptr<DxgiState> m_state;
  uint32_t m_adapter;
};

namespace SwapChainFlag {
constexpr uint32_t AllowModeSwitch = 2;
}
namespace BufferUsage {
constexpr uint32_t RenderTargetOutput = 0x20;
}
enum class SwapEffect : uint32_t { Discard = 0, Sequential = 1 };

struct SwapChainDesc {
  ModeDesc bufferDesc;
  SampleDesc sampleDesc;
  uint32_t bufferUsage = BufferUsage::RenderTargetOutput;
  uint32_t bufferCount = 1;
  uintptr_t outputWindow = 0;
  bool windowed = true;
  SwapEffect swapEffect = SwapEffect::Discard;
  uint32_t flags = 0;
};

class SwapChain {
 public:
  SwapChain(std::shared_ptr<DxgiState> state, Device& device, const SwapChainDesc& desc);
  Result GetDesc(SwapChainDesc& desc) const;
  // Buffer 0 only: the device's back buffer.
  Result GetBuffer(uint32_t index, std::shared_ptr<Texture2D>& buffer) const;
  // Shows the back buffer through the device's executor; sync intervals 0 to 4.
  Result Present(uint32_t syncInterval, uint32_t flags);
  uint64_t PresentCount() const { return m_presents; }
  // Full screen on `target` (null: the containing output).
  Result SetFullscreenState(bool fullScreen, std::shared_ptr<Output> target);
  Result GetFullscreenState(bool& fullScreen, std::shared_ptr<Output>* target) const;
  // The output the swap chain shows on: adapter 0's first.
  Result GetContainingOutput(std::shared_ptr<Output>& output) const;
  // The desktop took full screen away (another program came to the front); tests play it.
  void LoseFullScreen();

 private:
  std::shared_ptr<DxgiState> m_state;
  Device& m_device;
  SwapChainDesc m_desc;
  uint64_t m_presents = 0;
};

class Factory {
 public:
  explicit Factory(const DxgiConfiguration& configuration);
  // NotFound past the last adapter.
  Result EnumAdapters(uint32_t index, std::shared_ptr<Adapter>& adapter) const;
  // A swap chain over `device`'s back buffer: the description's size and samples must be the
  // buffer's (InvalidCall, one log record, otherwise).
  Result CreateSwapChain(Device& device, const SwapChainDesc& desc, std::shared_ptr<SwapChain>& chain) const;
  const DxgiConfiguration& Configuration() const;

 private:
  std::shared_ptr<DxgiState> m_state;
};

// The library's factory entry as a program that loads it at run time finds it: linked in, and
// null while the configuration plays a machine without the library.
using CreateFactoryEntry = Result (*)(std::shared_ptr<Factory>& factory);
CreateFactoryEntry FindCreateDXGIFactory();
// A factory over the configuration of this moment; NotAvailable without the library.
Result CreateDXGIFactory(std::shared_ptr<Factory>& factory);

}  // namespace platform::d3d10
