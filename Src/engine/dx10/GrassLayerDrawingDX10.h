#pragma once
// The Direct3D 10 side of a grass layer: its textures as views of the renderer's device, the
// drawing pieces of GrassDrawDX10 (effect, layout, tuft and instance buffers, the instanced draw)
// and the density picture read through a staging texture. Each call finds the renderer anew, so
// a layer made before the device, or kept over a device change, draws on the current one.
// Rules: main thread.
#include <memory>

#include "engine/Core/GrassLayerDrawing.h"
#include "engine/dx10/GrassDrawDX10.h"

namespace crv {

class GrassLayerDrawingDX10 final : public GrassLayerDrawing {
 public:
  bool hasDevice() const override;
  bool loadDiffuse(const std::u16string& name) override;
  bool loadNoise(const std::u16string& name) override;
  bool loadEffect() override;
  bool createGeometry(int32_t planes, float halfWidth, float height) override;
  bool readDensityMap(std::span<const uint8_t> picture, int32_t width, int32_t height,
                      std::vector<float>& texels) override;
  bool fillInstances(std::span<const float> points, uint32_t capacity) override;
  void draw(const Frame& frame) override;
  void release() override;

  const GrassDrawDX10& pieces() const { return m_draw; }

 private:
  GrassDrawDX10 m_draw;
  std::shared_ptr<platform::d3d10::ShaderResourceView> m_diffuse;
  std::shared_ptr<platform::d3d10::ShaderResourceView> m_noise;
};

}  // namespace crv
