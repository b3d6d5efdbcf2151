#pragma once
// Helpers the Direct3D 10 renderer's parts share: the engine's texture format codes (the Direct3D
// 9 format numbers) as graphics-infrastructure formats, render-target and depth-stencil views of
// mip 0, and a depth buffer with its view.
// Rules: the device's thread; the views keep their textures alive.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/D3D10/D3D10Device.h"

namespace crv {

// 21, 22 -> R8G8B8A8; 34 -> R16G16 float; 75 -> D24S8; 111 -> R16 float; 114 -> R32 float; any
// other code logs "convertToDX_FORMAT -> unknown texture format" and gives R8G8B8A8.
platform::d3d10::DxgiFormat convertToDX_FORMAT(int32_t engineFormat);

// What a pass into another target saves first and puts back when it ends (on destruction): the
// four colour targets, the depth buffer and the viewport.
class SavedOutputDX10 {
 public:
  explicit SavedOutputDX10(platform::d3d10::Device& device);
  SavedOutputDX10(const SavedOutputDX10&) = delete;
  SavedOutputDX10& operator=(const SavedOutputDX10&) = delete;
  ~SavedOutputDX10();

 private:
  platform::d3d10::Device& m_device;
  std::array<std::shared_ptr<platform::d3d10::RenderTargetView>, 4> m_targets;
  std::shared_ptr<platform::d3d10::DepthStencilView> m_depth;
  platform::d3d10::ViewportDesc m_viewport;
};

// A render-target view of mip 0 of the view's texture, in the view's format.
platform::d3d9::Result makeRenderTargetView(platform::d3d10::Device& device,
                                            const platform::d3d10::ShaderResourceView& view,
                                            std::shared_ptr<platform::d3d10::RenderTargetView>& target);
// A depth-stencil view of mip 0 in the texture's own format.
platform::d3d9::Result makeDepthStencilView(platform::d3d10::Device& device,
                                            const std::shared_ptr<platform::d3d10::Texture2D>& texture,
                                            std::shared_ptr<platform::d3d10::DepthStencilView>& view);
// A one-mip, one-sample depth-stencil texture of the size and format, and its view (which keeps it).
platform::d3d9::Result createDepthBuffer(platform::d3d10::Device& device, uint32_t width, uint32_t height,
                                         platform::d3d10::DxgiFormat format,
                                         std::shared_ptr<platform::d3d10::DepthStencilView>& view);

}  // namespace crv
