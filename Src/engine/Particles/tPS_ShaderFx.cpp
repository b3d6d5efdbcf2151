/*
 * Gathers one frame's quads for a shader and texture pair and passes them to a drawing object made
 * by the installed back end. A frame runs Begin, ReserveQuad or AppendQuad, End, Draw. m_lost
 * starts true and only a successful RestoreDeviceObjects clears it; until then quads are refused
 * and Draw does nothing.
 */
#include "engine/Particles/tPS_ShaderFx.h"

#include <cstring>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Renderer/IncludesReader.h"

namespace crv {
namespace {

constexpr uint32_t kIncludeSpareBytes = 32;

std::u16string Bounded(std::u16string name) {
  if (name.size() > tPS_ShaderFx::kMaxName) name.resize(tPS_ShaderFx::kMaxName);
  return name;
}

}  // namespace

platform::d3d9::EffectIncludeHandler& PS_includesReader() {
  static includesReader reader(&IncludeNameAsGiven, kIncludeSpareBytes);
  return reader;
}

tPS_ShaderFx::tPS_ShaderFx(std::u16string shaderFile, std::u16string textureFile)
    : m_shaderFile(Bounded(std::move(shaderFile))), m_textureFile(Bounded(std::move(textureFile))) {
  if (EngineBackEnd* backEnd = EngineBackEnd::installed()) {
    m_drawing = backEnd->makeParticleBatchDrawing(m_shaderFile, m_textureFile);
  }
}

tPS_ShaderFx::~tPS_ShaderFx() { ReleaseDeviceObjects(); }

void tPS_ShaderFx::ReleaseDeviceObjects() {
  if (m_drawing) m_drawing->release();
  m_open = false;
  m_lost = true;
}

void tPS_ShaderFx::RestoreDeviceObjects(platform::d3d9::Device* device,
                                        const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager) {
  // Releases first, which also sets m_lost, so the shader stays lost if there is no drawing side
  // or the reload fails.
  ReleaseDeviceObjects();
  if (m_drawing) m_lost = !m_drawing->reloadOn(device, stateManager);
}

void tPS_ShaderFx::Begin() {
  m_quads = 0;
  m_vertices = 0;
  m_open = false;
  if (!m_drawing) return;
  m_drawing->begin();
  // While lost, the batch is not opened even though the side's begin has run, so End will not call
  // the side's end.
  m_open = !m_lost;
}

void tPS_ShaderFx::AppendQuad(const void* quad) {
  if (uint8_t* place = quad != nullptr ? ReserveQuad() : nullptr) std::memcpy(place, quad, kQuadBytes);
}

uint8_t* tPS_ShaderFx::ReserveQuad() {
  uint8_t* place = m_drawing && m_open && !m_lost ? m_drawing->reserveQuad() : nullptr;
  // Counts rise only for a place really given, so a full batch leaves them unchanged; Draw relies
  // on m_quads to skip empty batches.
  if (place != nullptr) {
    ++m_quads;
    m_vertices += 6;
  }
  return place;
}

void tPS_ShaderFx::End() {
  if (m_drawing && m_open) m_drawing->end();
  m_open = false;
}

void tPS_ShaderFx::Draw(platform::d3d9::Device* device, const D3DXMATRIX& viewProjection) {
  if (m_drawing && !m_lost && m_quads != 0) m_drawing->drawOn(device, viewProjection);
}

bool tPS_ShaderFx::HasEffect() const { return m_drawing && m_drawing->hasEffect(); }

bool tPS_ShaderFx::FogValid() const { return m_drawing && m_drawing->fogValid(); }

}  // namespace crv
