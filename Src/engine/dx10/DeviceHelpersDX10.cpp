/*
 * Builds the views and depth buffers that passes render into, and keeps the device's output over a
 * pass. The view helpers return the device's result and hand the view back through the last
 * argument. SavedOutputDX10 works by scope: it reads the bound output when constructed and binds
 * it again when it leaves the scope, so the device must outlive it.
 */
#include "engine/dx10/DeviceHelpersDX10.h"

#include "engine/Core/LogOutput.h"

namespace crv {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Only the format is translated, not the texels: A8R8G8B8 has blue first in memory and R8G8B8A8
// red first, so pixel data needs red and blue exchanged.
d3d10::DxgiFormat convertToDX_FORMAT(int32_t engineFormat) {
  switch (engineFormat) {
    case 21:  // A8R8G8B8
    case 22:  // X8R8G8B8
      return d3d10::DxgiFormat::R8G8B8A8_Unorm;
    case 34: return d3d10::DxgiFormat::R16G16_Float;  // G16R16
    case 75: return d3d10::DxgiFormat::D24_Unorm_S8_Uint;
    case 111: return d3d10::DxgiFormat::R16_Float;
    case 114: return d3d10::DxgiFormat::R32_Float;
    default:
      crvLogOutput(u"convertToDX_FORMAT -> unknown texture format");
      return d3d10::DxgiFormat::R8G8B8A8_Unorm;
  }
}

d3d::Result makeRenderTargetView(d3d10::Device& device, const d3d10::ShaderResourceView& view,
                                 std::shared_ptr<d3d10::RenderTargetView>& target) {
  d3d10::RenderTargetViewDesc desc;
  desc.format = view.Format();
  desc.mipSlice = 0;
  return device.CreateRenderTargetView(view.GetResource(), &desc, target);
}

d3d::Result makeDepthStencilView(d3d10::Device& device, const std::shared_ptr<d3d10::Texture2D>& texture,
                                 std::shared_ptr<d3d10::DepthStencilView>& view) {
  // Tested here because the format is read from the texture below.
  if (!texture) return d3d::Result::InvalidCall;
  d3d10::DepthStencilViewDesc desc;
  desc.format = texture->GetDesc().format;
  desc.mipSlice = 0;
  return device.CreateDepthStencilView(texture, &desc, view);
}

d3d::Result createDepthBuffer(d3d10::Device& device, uint32_t width, uint32_t height, d3d10::DxgiFormat format,
                              std::shared_ptr<d3d10::DepthStencilView>& view) {
  d3d10::Texture2DDesc desc;
  desc.width = width;
  desc.height = height;
  desc.mipLevels = 1;
  desc.arraySize = 1;
  desc.format = format;
  desc.sampleDesc = {1, 0};
  desc.usage = d3d10::Usage::Default;
  desc.bindFlags = d3d10::BindFlag::DepthStencil;
  desc.cpuAccessFlags = 0;
  std::shared_ptr<d3d10::Texture2D> texture;
  const d3d::Result made = device.CreateTexture2D(desc, nullptr, texture);
  // On failure the caller's view is left as it was.
  if (d3d::Failed(made)) return made;
  d3d10::DepthStencilViewDesc viewDesc;
  viewDesc.format = format;
  return device.CreateDepthStencilView(texture, &viewDesc, view);
}

SavedOutputDX10::SavedOutputDX10(d3d10::Device& device)
    : m_device(device), m_depth(device.OMGetDepthStencil()), m_viewport(device.RSGetViewport()) {
  // The shared pointers keep the targets alive even if their other owners drop them during the
  // pass.
  for (uint32_t slot = 0; slot < m_targets.size(); ++slot) m_targets[slot] = device.OMGetRenderTarget(slot);
}

SavedOutputDX10::~SavedOutputDX10() {
  // All four slots are written, empty ones included, so a target the pass put in a slot that was
  // free is unbound again.
  m_device.OMSetRenderTargets(static_cast<uint32_t>(m_targets.size()), m_targets.data(), m_depth);
  m_device.RSSetViewports(1, &m_viewport);
}

}  // namespace crv
