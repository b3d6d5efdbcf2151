#pragma once
// The Direct3D 9 object of the headless layer: the one adapter's modes, format and multisample
// answers, capabilities and identifier, and device creation. It copies the process's adapter
// configuration (D3D9Configuration.h) when made.
// Rules: main thread.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Device.h"

namespace platform::d3d9 {

// Makes the executor of a device created without one (given the device's present parameters);
// null from it means the recorder.
using DrawExecutorSource = std::function<std::unique_ptr<DrawExecutor>(const PresentParameters&)>;

// The program says once, before its first device, where devices that are not handed an executor
// draw (fieldrun: OpenGL where a context can be made, platform/D3D9/GL/ExecutorChoice.h); an empty
// source, the default, keeps the recorder. Returns the source it replaced. Main thread.
DrawExecutorSource SetDrawExecutorSource(DrawExecutorSource source);
// The installed source's executor for a device of those present parameters; without a source (or
// when it answers null) the recorder. The Direct3D 10 layer's devices draw through it too.
std::unique_ptr<DrawExecutor> MakeInstalledDrawExecutor(const PresentParameters& parameters);

class Direct3D9 {
 public:
  explicit Direct3D9(const AdapterConfiguration& configuration = GetAdapterConfiguration());

  // The headless machine has one adapter, number 0; other numbers are refused.
  uint32_t GetAdapterCount() const { return 1; }
  Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier& identifier) const;
  Result GetDeviceCaps(uint32_t adapter, DeviceCaps& caps) const;
  Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& mode) const;
  // The monitor the adapter drives (the configuration's); 0 for another adapter number.
  uintptr_t GetAdapterMonitor(uint32_t adapter) const { return adapter == 0 ? m_configuration.monitor : 0; }
  // Full-screen modes of one format, in the configuration's order.
  uint32_t GetAdapterModeCount(uint32_t adapter, Format format) const;
  Result EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode& mode) const;

  // The usage and resource type choose the list: render-target usage the render-target formats,
  // depth-stencil usage the depth formats, vertex-texture queries (vertexTexture) the vertex-texture formats.
  Result CheckDeviceFormat(uint32_t adapter, Format adapterFormat, uint32_t usage, ResourceType type, Format format,
                           bool vertexTexture = false) const;
  Result CheckDeviceType(uint32_t adapter, Format displayFormat, Format backBufferFormat, bool windowed) const;
  Result CheckDepthStencilMatch(uint32_t adapter, Format adapterFormat, Format targetFormat, Format depthFormat) const;
  // Ok and the number of quality levels when the type is in the configuration.
  Result CheckDeviceMultiSampleType(uint32_t adapter, Format format, bool windowed, MultisampleType type,
                                    uint32_t* qualityLevels) const;

  // Makes a device on the given executor (null: the installed source's, else a RecordingExecutor).
  // Fails with NotAvailable while the configuration's failingCreations count lasts, InvalidCall for
  // a bad adapter, format, size or multisample type.
  Result CreateDevice(uint32_t adapter, uint32_t createFlags, const PresentParameters& parameters,
                      std::unique_ptr<Device>& device, std::unique_ptr<DrawExecutor> executor = nullptr);

  const AdapterConfiguration& Configuration() const { return m_configuration; }

 private:
  AdapterConfiguration m_configuration;
};

}  // namespace platform::d3d9
