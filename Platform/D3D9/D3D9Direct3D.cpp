/*
 * Answers what the single adapter supports from a copied configuration, and builds devices whose
 * parameters pass those same checks. The queries accept adapter 0 and then look a mode, format or
 * multisample type up in a list of m_configuration. CreateDevice calls the check methods itself,
 * so a format they refuse cannot become a back buffer. A device's executor comes from the caller,
 * else from the process-wide source, else it is a RecordingExecutor.
 */
#include "platform/D3D9/D3D9Direct3D.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace platform::d3d9 {
namespace {

// Built on first use, so a source can be installed even during another file's static
// initialisation. The reference lets the setter and the maker work on one object; there is no
// lock, hence the main-thread rule.
DrawExecutorSource& ExecutorSource() {
  static DrawExecutorSource source;
  return source;
}

}  // namespace

DrawExecutorSource SetDrawExecutorSource(DrawExecutorSource source) {
  // The old source is moved out, not copied, so the caller can pass it back later to restore it.
  return std::exchange(ExecutorSource(), std::move(source));
}

std::unique_ptr<DrawExecutor> MakeInstalledDrawExecutor(const PresentParameters& parameters) {
  std::unique_ptr<DrawExecutor> executor;
  // Calling an empty std::function throws, so the source is tested first.
  if (ExecutorSource()) executor = ExecutorSource()(parameters);
  // Covers both a missing source and one that answered null, so callers get a usable executor in
  // either case.
  if (!executor) executor = std::make_unique<RecordingExecutor>();
  return executor;
}

Direct3D9::Direct3D9(const AdapterConfiguration& configuration) : m_configuration(configuration) {}

Result Direct3D9::GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier& identifier) const {
  if (adapter != 0) return Result::InvalidCall;
  identifier = {};
  identifier.description = m_configuration.description;
  identifier.vendorId = m_configuration.adapter.vendorId;
  identifier.videoMemoryBytes = m_configuration.adapter.videoMemoryBytes;
  identifier.standIn = m_configuration.adapter.standIn;
  return Result::Ok;
}

Result Direct3D9::GetDeviceCaps(uint32_t adapter, DeviceCaps& caps) const {
  // A wrong adapter number gives NotAvailable here, where the other queries give InvalidCall; caps
  // stays untouched.
  if (adapter != 0 || !m_configuration.adapter.interfaceAvailable || !m_configuration.adapter.capsReadable) {
    return Result::NotAvailable;
  }
  // Clears whatever the caller's struct held, so fields not set below are at their defaults.
  caps = {};
  caps.pixelShaderVersion = m_configuration.adapter.pixelShaderVersion;
  caps.vertexShaderVersion = m_configuration.vertexShaderVersion;
  caps.maxTextureWidth = caps.maxTextureHeight = m_configuration.maxTextureSize;
  caps.maxAnisotropy = m_configuration.maxAnisotropy;
  caps.textureCaps = m_configuration.textureCaps;
  return Result::Ok;
}

Result Direct3D9::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& mode) const {
  if (adapter != 0) return Result::InvalidCall;
  mode = m_configuration.desktopMode;
  return Result::Ok;
}

uint32_t Direct3D9::GetAdapterModeCount(uint32_t adapter, Format format) const {
  if (adapter != 0) return 0;
  // Uses the same format filter as EnumAdapterModes, so indexes from 0 to this count minus 1 are
  // the valid ones there.
  return static_cast<uint32_t>(std::count_if(m_configuration.displayModes.begin(), m_configuration.displayModes.end(),
                                             [format](const DisplayMode& m) { return m.format == format; }));
}

Result Direct3D9::EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode& mode) const {
  if (adapter != 0) return Result::InvalidCall;
  uint32_t seen = 0;
  for (const DisplayMode& m : m_configuration.displayModes) {
    if (m.format != format) continue;
    // The index counts matching modes only. With modes of formats A, B, A and a request for A,
    // index 1 gives the third entry.
    if (seen++ == index) {
      mode = m;
      return Result::Ok;
    }
  }
  return Result::InvalidCall;
}

Result Direct3D9::CheckDeviceFormat(uint32_t adapter, Format /*adapterFormat*/, uint32_t usage, ResourceType /*type*/,
                                    Format format, bool vertexTexture) const {
  if (adapter != 0) return Result::InvalidCall;
  // The order of the tests decides: vertexTexture wins over any usage, and depth-stencil wins over
  // render-target when both bits are set.
  const auto& list = vertexTexture                           ? m_configuration.vertexTextureFormats
                     : (usage & Usage::DepthStencil) != 0 ? m_configuration.depthStencilFormats
                     : (usage & Usage::RenderTarget) != 0 ? m_configuration.renderTargetFormats
                                                          : m_configuration.textureFormats;
  return ListsFormat(list, format) ? Result::Ok : Result::NotAvailable;
}

Result Direct3D9::CheckDeviceType(uint32_t adapter, Format displayFormat, Format backBufferFormat, bool windowed) const {
  if (adapter != 0) return Result::InvalidCall;
  // The display format matters for full screen only; a windowed request skips it.
  if (!windowed && GetAdapterModeCount(0, displayFormat) == 0) return Result::NotAvailable;
  if (!ListsFormat(m_configuration.renderTargetFormats, backBufferFormat)) return Result::NotAvailable;
  return Result::Ok;
}

Result Direct3D9::CheckDepthStencilMatch(uint32_t adapter, Format, Format targetFormat, Format depthFormat) const {
  if (adapter != 0) return Result::InvalidCall;
  return ListsFormat(m_configuration.renderTargetFormats, targetFormat) &&
                 ListsFormat(m_configuration.depthStencilFormats, depthFormat)
             ? Result::Ok
             : Result::NotAvailable;
}

Result Direct3D9::CheckDeviceMultiSampleType(uint32_t adapter, Format format, bool /*windowed*/, MultisampleType type,
                                             uint32_t* qualityLevels) const {
  // Zeroed before the checks, so a refused call does not leave an old count behind. The pointer
  // may be null.
  if (qualityLevels) *qualityLevels = 0;
  if (adapter != 0) return Result::InvalidCall;
  if (!ListsFormat(m_configuration.renderTargetFormats, format) && !ListsFormat(m_configuration.depthStencilFormats, format)) {
    return Result::NotAvailable;
  }
  // The list of multisample types is shared by all formats: once the format is known, only the
  // type decides.
  for (const MultisampleSupport& support : m_configuration.multisampleTypes) {
    if (support.type == type) {
      if (qualityLevels) *qualityLevels = support.qualityLevels;
      return Result::Ok;
    }
  }
  return Result::NotAvailable;
}

Result Direct3D9::CreateDevice(uint32_t adapter, uint32_t createFlags, const PresentParameters& parameters,
                               std::unique_ptr<Device>& device, std::unique_ptr<DrawExecutor> executor) {
  // The caller's previous device is destroyed before anything is checked, so after a failure the
  // pointer is null.
  device.reset();
  const char* where = "Direct3D9::CreateDevice";
  if (m_configuration.failingCreations > 0) {
    // Counts down in this object's own copy, before the parameters are looked at: with 2, the
    // first two calls fail whatever they ask for and the third goes on.
    --m_configuration.failingCreations;
    LogError(where, "the device could not be created (made to fail)");
    return Result::NotAvailable;
  }
  if (adapter != 0 || !m_configuration.adapter.interfaceAvailable) {
    LogError(where, "no such adapter");
    return Result::InvalidCall;
  }
  PresentParameters p = parameters;
  // Works on the copy p, so the caller's parameters keep Unknown while the checks, the executor
  // and the device see the desktop format.
  if (p.backBufferFormat == Format::Unknown && p.windowed) p.backBufferFormat = m_configuration.desktopMode.format;
  if (!p.windowed) {
    const bool listed = ListsMode(m_configuration, {p.backBufferWidth, p.backBufferHeight, p.fullScreenRefreshRate, p.backBufferFormat});
    if (!listed) {
      LogError(where, "full-screen mode " + std::to_string(p.backBufferWidth) + "x" + std::to_string(p.backBufferHeight) +
                          " is not one of the adapter's");
      return Result::InvalidCall;
    }
  }
  // CheckDeviceType is asked as if windowed, which leaves only its back buffer test; full-screen
  // modes were already matched above. The depth format counts only when an automatic depth surface
  // is wanted.
  if (p.backBufferWidth > m_configuration.maxTextureSize || p.backBufferHeight > m_configuration.maxTextureSize ||
      Failed(CheckDeviceType(0, m_configuration.desktopMode.format, p.backBufferFormat, true)) ||
      (p.enableAutoDepthStencil && !ListsFormat(m_configuration.depthStencilFormats, p.autoDepthStencilFormat)) ||
      Failed(CheckDeviceMultiSampleType(0, p.backBufferFormat, p.windowed, p.multisampleType, nullptr))) {
    LogError(where, "the back buffer's size, format, depth format or multisample type is not supported");
    return Result::InvalidCall;
  }
  // Asked for only after all checks passed, so a refused call makes no executor.
  if (!executor) executor = MakeInstalledDrawExecutor(p);
  device = std::make_unique<Device>(m_configuration, p, createFlags, std::move(executor));
  return Result::Ok;
}

}  // namespace platform::d3d9
