/*
 * Collects particle quads in memory between begin and end, then converts and copies them into the
 * shader's mapped buffer in one go, ready for draw.
 */
#include "engine/dx10/ParticleBatchDrawingDX10.h"

#include "engine/Renderer/Renderer.h"
#include "engine/dx10/RendererDX9.h"

namespace crv {
namespace {

platform::d3d10::Device* CurrentDevice() {
  auto* renderer = dynamic_cast<RendererDX9*>(Renderer::instance());
  return renderer != nullptr ? renderer->device() : nullptr;
}

}  // namespace

ParticleBatchDrawingDX10::ParticleBatchDrawingDX10(const std::u16string& shaderFile,
                                                   const std::u16string& textureFile)
    : m_shader(shaderFile, textureFile) {}

bool ParticleBatchDrawingDX10::reload() {
  m_shader.reload(CurrentDevice());
  return m_shader.IsEnabled();
}

void ParticleBatchDrawingDX10::release() {
  m_shader.release();
  // Only the count returns to zero; the quads' storage stays for the next batch.
  m_count = 0;
}

void ParticleBatchDrawingDX10::begin() { m_count = 0; }

uint8_t* ParticleBatchDrawingDX10::reserveQuad() {
  if (!m_shader.IsEnabled() || m_count >= ParticleShaderDX10::kMaxParticles) return nullptr;
  // Slots of earlier batches are reused: after 100 quads, a batch of 40 allocates nothing. Growing
  // may move the storage, so a returned pointer holds only until the next reserveQuad.
  if (m_count == m_quads.size()) m_quads.emplace_back();
  return reinterpret_cast<uint8_t*>(m_quads[m_count++].data());
}

void ParticleBatchDrawingDX10::end() {
  m_shader.beginBatch();
  for (size_t i = 0; i < m_count; ++i) m_shader.appendParticle(ToBatchParticleDX10(m_quads[i]));
  m_shader.endBatch();
}

void ParticleBatchDrawingDX10::draw() {
  if (platform::d3d10::Device* device = CurrentDevice()) m_shader.draw(*device);
}

}  // namespace crv
