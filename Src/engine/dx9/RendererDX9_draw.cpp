// The geometry slots of the Direct3D 9 renderer (85-95) with their drawing-state cache, and the
// debug geometry of renderBuffer.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderDefines.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/dx9/ParametersBinderDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9_Effect.h"
#include "engine/dx9/ShaderDX9_Ex.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/crvStateManagerDX9.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// Codes 1 to 6 are Direct3D's own primitive types and are cast directly. Anything else, such as 0,
// is drawn as a triangle list.
d3d::PrimitiveType PrimitiveOf(const Vertices& vertices) {
  const int32_t code = vertices.getPrimitiveType();
  return code >= 1 && code <= 6 ? static_cast<d3d::PrimitiveType>(code) : d3d::PrimitiveType::TriangleList;
}

// Negative counts become 0. A bare cast would turn -1 into 4294967295 and send the device far past
// its buffers.
uint32_t Unsigned(int32_t value) { return value > 0 ? static_cast<uint32_t>(value) : 0; }

// The texture stage effects sample the sun's shadow map at ("TextureShadow").
constexpr int32_t kShadowMapStage = 11;

}  // namespace

bool RendererDX9::shadowMapBlank() {
  if (shadowType() == 0) return false;
  // The weak pointer keeps no surface alive, and an expired one locks to null. The null test below
  // matters: without it, an expired pointer and a missing shadow map would compare equal and count
  // as blank.
  const std::shared_ptr<d3d::Surface> white = m_shadowMapLeftWhite.lock();
  return white != nullptr && white == topLevel(rendererTexture(TextureSlot::kShadowMap));
}

// Picks the shader that is really drawn. An effect that samples the shadow map while the map is
// blank gives way to its sibling without SHADOWS_ENABLED; in every other case the shader comes
// back unchanged, null included.
Shader* RendererDX9::effectToDraw(Shader* shader) {
  auto* variant = dynamic_cast<ShaderDX9_Ex*>(shader);
  if (variant == nullptr || !variant->testFlags(SHADOWS_ENABLED) || !variant->effectReady()) return shader;
  const bool samplesMap = std::any_of(variant->textureBindings().begin(), variant->textureBindings().end(),
                                      [](const TextureBinding& binding) { return binding.stage == kShadowMapStage; });
  if (!samplesMap || !shadowMapBlank()) return shader;
  // Only a sibling already made (a material's pass without shadows has it): nothing is compiled
  // in the middle of a frame, nor made again every frame when it cannot be.
  const std::u16string name = ShaderDX9_Ex::variantName(
      variant->sourceFile(), static_cast<int32_t>(variant->getFlags() & ~static_cast<uint32_t>(SHADOWS_ENABLED)));
  // The sibling is found by name alone, with the same source file and the same flags less
  // SHADOWS_ENABLED. One that is missing or not ready leaves the shadowed shader in use.
  auto* sibling = dynamic_cast<ShaderDX9_Ex*>(getShaderByName(name.c_str()));
  return sibling != nullptr && sibling->effectReady() ? sibling : shader;
}

void RendererDX9::setShader(Shader* shader) {
  // The swap comes before the comparison, so m_currentShader holds what is drawn and not what was
  // asked for. The same request can therefore switch shaders once the shadow map stops being
  // blank.
  shader = effectToDraw(shader);
  if (shader == m_currentShader) return;
  applyStateBlock(kDefaults);
  applyStateBlock(kFog);
  m_currentShader = shader;
  // Textures and vertices were given to the old effect. Forgetting them makes the next setTextures
  // and drawVertices bind them again, and drawIndexed draws nothing until setVertices has run. So
  // the shader must be set first.
  m_currentTextureSet = nullptr;
  m_currentVertices = nullptr;
}

// Writes the body's values into the current effect. Within an open pass they reach the device only
// after CommitChanges, which is why drawBodyInPass calls it and drawBody, which sets them before
// BeginPass, need not.
void RendererDX9::setBodyParameters(GeometryBody* body) {
  ShaderDX9_Effect* effect = effectOf(m_currentShader);
  if (effect != nullptr && effect->effectReady() && body != nullptr) effect->binder().applyObjectParameters(*body, *this);
}

void RendererDX9::setTextures(ShaderParametersSet* parameters) {
  // The same set for the same shader is skipped. setShader clears the record, so a new effect gets
  // its textures even when the set has not changed.
  if (parameters == m_currentTextureSet) return;
  m_currentTextureSet = parameters;
  ShaderDX9_Effect* effect = effectOf(m_currentShader);
  d3d::Effect* d3dEffect = effect != nullptr ? effect->d3dEffect() : nullptr;
  if (d3dEffect == nullptr) return;
  for (const TextureBinding& binding : effect->textureBindings()) {
    // A global binding brings its own texture; the others take theirs from the set by stage. A
    // binding with no texture is skipped, and the effect keeps what it had there.
    Texture* texture = binding.global ? binding.texture.get() : nullptr;
    if (!binding.global && parameters != nullptr) texture = parameters->getTexture(binding.stage);
    // Textures of another back end have nothing to give the effect.
    if (auto* dx9 = dynamic_cast<TextureDX9*>(texture)) d3dEffect->SetTexture(binding.handle, dx9->getD3DTexture());
  }
}

void RendererDX9::setVertices(Vertices* vertices) {
  if (vertices == nullptr) return;
  m_currentVertices = vertices;
  // Cleared before the effect is looked at, so without a ready effect the vertices count as
  // unbound and drawIndexed passes over them.
  m_currentVerticesBound = false;
  ShaderDX9_Effect* effect = effectOf(m_currentShader);
  if (effect != nullptr && effect->effectReady()) m_currentVerticesBound = effect->declaration().BindSources(*vertices);
}

// Opens the current effect and returns its number of passes, 0 when there is none or Begin fails.
// Bodies then go through drawBody, which opens each pass itself, or through drawBodyInPass between
// beginFirstPass and endPass. endEffect closes the sequence.
int32_t RendererDX9::beginEffect() {
  ShaderDX9_Effect* effect = effectOf(m_currentShader);
  m_activeEffect = effect != nullptr ? effect->d3dEffect() : nullptr;
  m_activePasses = 0;
  if (m_activeEffect == nullptr) return 0;
  // Without saving device state: the renderer restores its own through blocks 0 and 1.
  if (d3d::Failed(m_activeEffect->Begin(&m_activePasses, d3d::EffectFlags::DontSaveState))) m_activePasses = 0;
  return static_cast<int32_t>(m_activePasses);
}

void RendererDX9::beginFirstPass() {
  if (m_activeEffect != nullptr) m_activeEffect->BeginPass(0);
}

void RendererDX9::endPass() {
  if (m_activeEffect != nullptr) m_activeEffect->EndPass();
}

void RendererDX9::endEffect() {
  if (m_activeEffect != nullptr) m_activeEffect->End();
  // With no active effect, the pass and body calls above and below do nothing until the next
  // beginEffect.
  m_activeEffect = nullptr;
  m_activePasses = 0;
}

void RendererDX9::drawIndexed(int32_t startIndex, int32_t primitiveCount) {
  // Vertices the effect's declaration could not be fed from are not drawn.
  if (m_device == nullptr || m_currentVertices == nullptr || !m_currentVerticesBound) return;
  const auto draw = [this, startIndex, primitiveCount] {
    m_device->DrawIndexedPrimitive(PrimitiveOf(*m_currentVertices), 0, 0,
                                   Unsigned(m_currentVertices->getUsedVertices()), Unsigned(startIndex),
                                   Unsigned(primitiveCount));
  };
  // The water surface in its camera's frame: only where it may show past the ground.
  const std::vector<TargetRect>* cut = waterDrawCut(m_currentVertices);
  // A null list means no cut, and the whole geometry is drawn once. An empty list is different:
  // the loop does not run and nothing is drawn.
  if (cut == nullptr) {
    draw();
    return;
  }
  for (const TargetRect& rect : *cut) {
    m_device->SetScissorRect(d3d::Rect{rect.left, rect.top, rect.right, rect.bottom});
    m_device->SetRenderState(d3d::RenderState::ScissorTestEnable, 1);
    draw();
  }
  // The scissor test is switched off only when the loop switched it on; left on, it would clip
  // later draws to the last rectangle.
  if (!cut->empty()) m_device->SetRenderState(d3d::RenderState::ScissorTestEnable, 0);
}

void RendererDX9::drawBody(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) {
  if (m_activeEffect == nullptr) return;
  setBodyParameters(body);
  for (uint32_t pass = 0; pass < m_activePasses; ++pass) {
    m_activeEffect->BeginPass(pass);
    drawIndexed(startIndex, primitiveCount);
    m_activeEffect->EndPass();
  }
}

void RendererDX9::drawBodyInPass(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) {
  if (m_activeEffect == nullptr) return;
  setBodyParameters(body);
  // The pass is already open, and D3DX holds back parameter changes made inside a pass until this
  // call. Without it the body would be drawn with the previous body's values.
  m_activeEffect->CommitChanges();
  drawIndexed(startIndex, primitiveCount);
}

// Opens and closes the effect itself with a local pass count, so it needs no beginEffect and
// leaves m_activeEffect alone.
void RendererDX9::drawVertices(Vertices* vertices, int32_t startIndex, int32_t primitiveCount) {
  if (vertices == nullptr || m_device == nullptr) return;
  if (vertices != m_currentVertices) setVertices(vertices);
  ShaderDX9_Effect* effect = effectOf(m_currentShader);
  d3d::Effect* d3dEffect = effect != nullptr ? effect->d3dEffect() : nullptr;
  if (d3dEffect == nullptr || !m_currentVerticesBound) return;
  uint32_t passes = 0;
  if (d3d::Failed(d3dEffect->Begin(&passes, d3d::EffectFlags::DontSaveState))) return;
  for (uint32_t pass = 0; pass < passes; ++pass) {
    d3dEffect->BeginPass(pass);
    // Vertices with an index set (bound as the device's indices) draw indexed; loose vertices
    // as a list of their used vertices.
    if (vertices->triangleSets() > 0 && vertices->GetTrianglesQuantity() > 0) {
      drawIndexed(startIndex, primitiveCount);
    } else if (vertices->getUsedVertices() > 0) {
      m_device->DrawPrimitive(PrimitiveOf(*vertices), 0, Unsigned(vertices->getUsedVertices()) / 3);
    }
    d3dEffect->EndPass();
  }
  d3dEffect->End();
}

// Here count is the number of vertices and the result is the number of primitives drawn. Left-over
// vertices are dropped: 7 vertices make 3 lines or 2 triangles.
int32_t RendererDX9::renderBuffer(const crvVec3* positions, const uint32_t* colours, int32_t type, int32_t count) {
  if (m_device == nullptr || positions == nullptr || colours == nullptr || count <= 0) return 0;
  uint32_t primitives = 0;
  switch (static_cast<d3d::PrimitiveType>(type)) {
    case d3d::PrimitiveType::PointList: primitives = static_cast<uint32_t>(count); break;
    case d3d::PrimitiveType::LineList: primitives = static_cast<uint32_t>(count / 2); break;
    case d3d::PrimitiveType::TriangleList: primitives = static_cast<uint32_t>(count / 3); break;
    default: return 0;  // the only types a caller may pass
  }
  if (primitives == 0) return 0;
  struct DebugVertex {
    float x, y, z;
    uint32_t colour;
  };
  // Three floats and a colour must be packed without gaps, because the vertex format set below and
  // the stride passed to the draw both rely on this layout.
  static_assert(sizeof(DebugVertex) == 16);
  std::vector<DebugVertex> vertices(static_cast<size_t>(count));
  for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = {positions[i].x, positions[i].y, positions[i].z, colours[i]};
  d3d::Matrix view, projection;
  for (int i = 0; i < 16; ++i) {
    // The flat 16 values are split into rows of four: index 6 goes to row 1, column 2.
    view.m[i / 4][i % 4] = viewMatrix().m[i];
    projection.m[i / 4][i % 4] = projectionMatrix().m[i];
  }
  m_device->SetTransform(d3d::TransformState::View, view);
  m_device->SetTransform(d3d::TransformState::Projection, projection);
  // The identity leaves the positions as they are, so callers pass them in world space.
  m_device->SetTransform(d3d::TransformState::World, d3d::MatrixIdentity());
  if (m_stateManager) {
    m_stateManager->SetRenderState(d3d::RenderState::ZEnable, 0);
  } else {
    m_device->SetRenderState(d3d::RenderState::ZEnable, 0);
  }
  constexpr uint32_t kPositionDiffuse = 0x002 | 0x040;  // XYZ | DIFFUSE
  m_device->SetFVF(kPositionDiffuse);
  // The device reads the vertices from this memory during the call, so the local vector may be
  // destroyed afterwards.
  m_device->DrawPrimitiveUP(static_cast<d3d::PrimitiveType>(type), primitives, vertices.data(), sizeof(DebugVertex));
  return static_cast<int32_t>(primitives);
}

}  // namespace crv
