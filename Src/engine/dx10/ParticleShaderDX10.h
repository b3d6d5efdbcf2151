#pragma once
// crv::ParticleShaderDX10: the Direct3D 10 build's particle effect shader. An effect file compiled
// with the shared particle defines, its colour texture from the particle texture cache, and one
// dynamic buffer that a frame's batch of particles fills (mapped with discard) and that is drawn
// with one call per pass of "RenderVS". A missing or failing file leaves the shader disabled: its
// particles draw nothing. Only effect particles exist in this build.
// Rules: main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Particles/PS_BatchVertex.h"
#include "engine/dx10/ParticleTexturesDX10.h"
#include "platform/D3D10/D3D10Effect.h"

namespace platform::d3d10 {
class Buffer;
class Device;
class InputLayout;
}  // namespace platform::d3d10

namespace crv {

// The vertex the Direct3D 10 particle effects read (60 bytes): position and signed size, the
// corner offset, u v, the shader parameter and a spare, the colour.
struct PS_BatchVertexDX10 {
  float x, y, z, w;
  float cx, cy, cz;
  float u, v;
  float p, spare;
  float r, g, b, a;
};
static_assert(sizeof(PS_BatchVertexDX10) == 60, "the Direct3D 10 particle vertex is 60 bytes");
using PS_BatchParticleDX10 = std::array<PS_BatchVertexDX10, 6>;

// The six vertices of a batch quad as this build's effects read them.
PS_BatchParticleDX10 ToBatchParticleDX10(const PS_BatchQuad& quad);

class ParticleShaderDX10 {
 public:
  static constexpr uint32_t kVertexBytes = 60;
  static constexpr uint32_t kParticleBytes = 6 * kVertexBytes;  // 360
  static constexpr uint32_t kMaxParticles = 0x4000;
  static constexpr uint32_t kBufferBytes = kMaxParticles * kParticleBytes;  // 0x5A0000

  ParticleShaderDX10(std::u16string shaderFile, std::u16string textureFile);
  ~ParticleShaderDX10();
  ParticleShaderDX10(const ParticleShaderDX10&) = delete;
  ParticleShaderDX10& operator=(const ParticleShaderDX10&) = delete;

  // Compiles the effect and makes the buffer and layout; the shader is enabled when both exist.
  void load(platform::d3d10::Device* device);
  // Releases every device object and the colour texture; the shader is disabled.
  void release();
  // load, then the colour texture from the cache.
  void reload(platform::d3d10::Device* device);

  void beginBatch();
  // Copies the six vertices; dropped unless mapped and enabled and below kMaxParticles.
  void appendParticle(const PS_BatchParticleDX10& vertices);
  void endBatch();
  void draw(platform::d3d10::Device& device);

  bool IsEnabled() const { return !m_disabled; }
  bool FogAvailable() const { return m_fogAvailable; }
  bool IsMapped() const { return m_write != nullptr; }
  bool HasColourTexture() const { return m_texture && m_texture->view; }
  uint32_t ParticleCount() const { return m_particles; }
  uint32_t VertexCount() const { return m_vertices; }

 private:
  std::u16string m_shaderFile;
  std::u16string m_textureFile;
  bool m_disabled = true;
  bool m_fogAvailable = false;
  platform::d3d10::EffectScalarVariable m_fogNear;
  platform::d3d10::EffectScalarVariable m_fogFar;
  platform::d3d10::EffectVectorVariable m_fogColor;
  std::unique_ptr<PS_TextureRecordDX10> m_texture;
  std::shared_ptr<platform::d3d10::Effect> m_effect;
  std::shared_ptr<platform::d3d10::Buffer> m_buffer;
  platform::d3d10::EffectTechnique m_technique;
  std::shared_ptr<platform::d3d10::InputLayout> m_layout;
  uint32_t m_vertices = 0;
  uint32_t m_particles = 0;
  uint8_t* m_write = nullptr;
};

// Back to the build's one define: every entry freed, then "DIRECTX_10" = "1".
void ResetParticleDefinesDX10();

}  // namespace crv
