#pragma once
// The device side of the Direct3D 10 renderer's sun measurement: the screen-sized copy target the
// sun draws itself into (one byte a pixel, of the back buffer's size and samples, so that the
// scene's depth buffer hides what stands before the sun; a multisampled one is resolved into a
// single-sample texture for reading), the occlusion target into which the copy effect
// ("data/shaders/sun_copy_rt.fx": the red channel of `ColorTexture` over the rectangle
// `g_vTexParams`) draws the measured rectangle, and the staging texture that reads it back. The
// occlusion and staging textures are made again only when the rectangle outgrows them.
// Rules: the device's thread; the views keep their textures alive.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/dx10/SunVisibilityDX10.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D10/D3D10Effect.h"

namespace crv {

class SunCopyTargetDX10 {
 public:
  static constexpr const char16_t* kEffectFile = u"data/shaders/sun_copy_rt.fx";

  // The copy target of the back buffer's size and samples with its views, and the copy effect's
  // quad and input layout; false, with everything released, when one of them cannot be made.
  bool create(platform::d3d10::Device& device, const platform::d3d10::Texture2DDesc& backBuffer,
              std::shared_ptr<platform::d3d10::Effect> effect);
  // Every object goes, the occlusion and staging textures too.
  void release();
  bool ready() const { return m_targetView != nullptr; }

  // The copy target bound with the device's current depth buffer and cleared to 0, `drawSun`
  // draws into it; then the rectangle goes through the copy effect into the occlusion target and
  // back through the staging texture, and its non-zero bytes are counted. nullopt when a texture
  // cannot be made, the copy fails or the read-back does not map. Targets and viewport come back.
  std::optional<uint32_t> countSunPixels(platform::d3d10::Device& device, const SunRectangle& rectangle,
                                         uint32_t screenWidth, uint32_t screenHeight,
                                         const std::function<void()>& drawSun);

  // What the tests read.
  const std::shared_ptr<platform::d3d10::Texture2D>& copyTexture() const { return m_target; }
  const std::shared_ptr<platform::d3d10::Texture2D>& occlusionTexture() const { return m_occlusion; }
  const std::shared_ptr<platform::d3d10::Texture2D>& stagingTexture() const { return m_staging; }

 private:
  // The occlusion target and the staging texture, at least the rectangle's size and of one size.
  bool fitReadBack(platform::d3d10::Device& device, uint32_t width, uint32_t height);
  bool copyRectangle(platform::d3d10::Device& device, const SunRectangle& rectangle, uint32_t screenWidth,
                     uint32_t screenHeight);

  std::shared_ptr<platform::d3d10::Texture2D> m_target;
  std::shared_ptr<platform::d3d10::RenderTargetView> m_targetView;
  // The single-sample picture of a multisampled copy target (the target itself otherwise).
  std::shared_ptr<platform::d3d10::Texture2D> m_resolved;
  std::shared_ptr<platform::d3d10::ShaderResourceView> m_readView;
  std::shared_ptr<platform::d3d10::Effect> m_effect;
  std::shared_ptr<platform::d3d10::Buffer> m_quad;
  std::shared_ptr<platform::d3d10::InputLayout> m_layout;
  std::shared_ptr<platform::d3d10::Texture2D> m_occlusion;
  std::shared_ptr<platform::d3d10::RenderTargetView> m_occlusionView;
  std::shared_ptr<platform::d3d10::Texture2D> m_staging;
};

}  // namespace crv
