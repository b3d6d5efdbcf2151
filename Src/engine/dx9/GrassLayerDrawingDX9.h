#pragma once
// The Direct3D 9 side of a grass layer: the textures and the effect through the forest's texture
// cache and effect loader, a vertex declaration of two streams, managed tuft buffers, a dynamic
// instance buffer and one instanced draw per effect pass with stream frequencies. On the
// renderer's device the effect goes into the renderer's effect pool with its state manager
// (engine/Renderer/EffectDevice.h), so the frame's shared values reach it.
// Rules: main thread.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Core/GrassLayerDrawing.h"

class CIdvEffect;
class CIdvTexture;

namespace platform::d3d9 {
class Device;
class Effect;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
}  // namespace platform::d3d9

namespace crv {

class GrassLayerDrawingDX9 final : public GrassLayerDrawing {
 public:
  GrassLayerDrawingDX9();
  ~GrassLayerDrawingDX9() override;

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

  const std::shared_ptr<platform::d3d9::VertexBuffer>& tuftBuffer() const { return m_tuft; }
  const std::shared_ptr<platform::d3d9::IndexBuffer>& indexBuffer() const { return m_indices; }
  const std::shared_ptr<platform::d3d9::VertexBuffer>& instanceBuffer() const { return m_instanceBuffer; }
  // The loaded effect; null before loadEffect and after release.
  platform::d3d9::Effect* effect() const;

 private:
  std::unique_ptr<CIdvTexture> m_diffuse;
  std::unique_ptr<CIdvTexture> m_noise;
  std::unique_ptr<CIdvEffect> m_effect;
  std::shared_ptr<platform::d3d9::VertexBuffer> m_tuft;
  std::shared_ptr<platform::d3d9::VertexBuffer> m_instanceBuffer;
  std::shared_ptr<platform::d3d9::IndexBuffer> m_indices;
  std::shared_ptr<platform::d3d9::VertexDeclaration> m_declaration;
  uint32_t m_instanceBufferSize = 0;
  uint32_t m_instanceCount = 0;
  uint32_t m_planes = 0;
  std::array<uint64_t, 6> m_handles{};  // g_TextureColor, texDiffuse, texHMap, texNoise, fPlantingStep, vDistAlpha
};

// The device the grass layers draw on: the engine renderer's by default; tests install a device
// of their own (null restores the default).
void SetGrassDevice(platform::d3d9::Device* device);
platform::d3d9::Device* GrassDevice();

}  // namespace crv
