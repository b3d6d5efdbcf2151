#pragma once
// The Direct3D 10 side of a particle batch shader: the particles' quads are collected in the
// batch vertex form and, when the batch ends, written as this build's 60-byte vertices into the
// shader's dynamic buffer (at most ParticleShaderDX10::kMaxParticles a batch); the effect,
// texture and draw are crv::ParticleShaderDX10's, on the current renderer's device.
// Rules: main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ParticleBatchDrawing.h"
#include "engine/Particles/PS_BatchVertex.h"
#include "engine/dx10/ParticleShaderDX10.h"

namespace crv {

class ParticleBatchDrawingDX10 final : public ParticleBatchDrawing {
 public:
  ParticleBatchDrawingDX10(const std::u16string& shaderFile, const std::u16string& textureFile);

  bool reload() override;
  void release() override;
  void begin() override;
  uint8_t* reserveQuad() override;
  void end() override;
  void draw() override;

  const ParticleShaderDX10& shader() const { return m_shader; }

 private:
  ParticleShaderDX10 m_shader;
  std::vector<PS_BatchQuad> m_quads;  // the batch's quads, grown to the batch's largest count
  size_t m_count = 0;
};

}  // namespace crv
