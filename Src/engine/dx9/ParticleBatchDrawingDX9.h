#pragma once
// crv::ParticleBatchDrawingDX9: the Direct3D 9 side of one particle batch shader
// (engine/Particles/tPS_ShaderFx.h) on the device the particle system is given: the effect with
// the particle defines and its fog variables, the batch vertex declaration, one dynamic vertex
// buffer of tPS_ShaderFx::kMaxQuads quads that a frame locks with discard and fills, the colour
// texture from the particle texture cache, and one draw per pass of technique "RenderVS".
// Rules: main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Core/ParticleBatchDrawing.h"
#include "engine/dx9/ParticleTexturesDX9.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {

class ParticleBatchDrawingDX9 final : public ParticleBatchDrawing {
 public:
  ParticleBatchDrawingDX9(std::u16string shaderFile, std::u16string textureFile);
  ~ParticleBatchDrawingDX9() override;
  ParticleBatchDrawingDX9(const ParticleBatchDrawingDX9&) = delete;
  ParticleBatchDrawingDX9& operator=(const ParticleBatchDrawingDX9&) = delete;

  // On the device given last.
  bool reload() override;
  bool reloadOn(platform::d3d9::Device* device,
                const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager) override;
  void release() override;
  void begin() override;
  uint8_t* reserveQuad() override;
  void end() override;
  // With the particle system's view-projection, on the device given last.
  void draw() override;
  void drawOn(platform::d3d9::Device* device, const D3DXMATRIX& viewProjection) override;
  bool drawsOnGivenDevice() const override { return true; }
  bool hasEffect() const override { return m_effect != nullptr; }
  bool fogValid() const override { return m_fogValid; }

  const std::shared_ptr<platform::d3d9::Effect>& GetEffect() const { return m_effect; }
  const std::shared_ptr<platform::d3d9::VertexBuffer>& GetVertexBuffer() const { return m_buffer; }

 private:
  // The effect with its fog handles, the declaration and the buffer; false when one is missing.
  bool LoadEffect();

  std::u16string m_shaderFile;
  std::u16string m_textureFile;
  platform::d3d9::Device* m_device = nullptr;
  std::shared_ptr<platform::d3d9::EffectStateManager> m_stateManager;
  platform::d3d9::EffectHandle m_fogColor = 0;
  platform::d3d9::EffectHandle m_fogFar = 0;
  platform::d3d9::EffectHandle m_fogNear = 0;
  bool m_fogValid = false;
  std::unique_ptr<PS_TextureRecordDX9> m_texture;
  std::shared_ptr<platform::d3d9::Effect> m_effect;
  std::shared_ptr<platform::d3d9::VertexDeclaration> m_declaration;
  std::shared_ptr<platform::d3d9::VertexBuffer> m_buffer;
  uint8_t* m_write = nullptr;
  uint32_t m_quads = 0;
};

}  // namespace crv
