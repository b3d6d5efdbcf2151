/*
 * Finds an effect's parameter handles by semantic and passes frame and body values to the effect
 * through them. bindHandles fills the pair table, whose index is the semantic's number; both apply
 * methods wrap the binder in a short-lived EffectSink and leave the choice of values to
 * writeFrameParameters and writeObjectParameters. Before bindHandles, or after reset, there is no
 * effect and both do nothing.
 */
#include "engine/dx9/ParametersBinderDX9.h"

#include "engine/dx9/FrameShaderValues.h"
#include "engine/dx9/ObjectParameters.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

}  // namespace

std::string_view ParametersBinderDX9::semanticName(Semantic semantic) { return effectSemanticName(semantic); }

float ParametersBinderDX9::luminosityPower(float gameTime) { return luminosityPowerAt(gameTime); }

void ParametersBinderDX9::reset() {
  m_effect = nullptr;
  m_pairs.fill(Pair{});
}

// Pairs are not cleared here. When the binder moves to another effect reset() has to come first,
// or a semantic the new effect lacks would keep the old effect's handle.
void ParametersBinderDX9::bindHandles(d3d::Effect* effect) {
  m_effect = effect;
  if (effect == nullptr) return;
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    const d3d::EffectHandle found = effect->GetParameterBySemantic(0, effectSemanticName(static_cast<int32_t>(i)));
    if (found == 0) continue;
    m_pairs[i].handle = found;
    m_pairs[i].present = true;
  }
}

// The device calls of this interface: the effect's parameters by handle.
class ParametersBinderDX9::EffectSink final : public ParameterSink {
 public:
  // The writes test neither m_effect nor the handle: the apply methods make a sink only with an
  // effect set, and whoever writes must ask has() first.
  explicit EffectSink(ParametersBinderDX9& binder) : m_binder(binder) {}
  bool has(Semantic semantic) const override { return m_binder.has(semantic); }
  void matrix(Semantic semantic, const d3d::Matrix& value) override {
    m_binder.m_effect->SetMatrix(m_binder.handle(semantic), value);
  }
  void vector(Semantic semantic, const d3d::Vector4& value) override {
    m_binder.m_effect->SetVector(m_binder.handle(semantic), value);
  }
  void scalar(Semantic semantic, float value) override { m_binder.m_effect->SetFloat(m_binder.handle(semantic), value); }
  void integer(Semantic semantic, int32_t value) override {
    m_binder.m_effect->SetInt(m_binder.handle(semantic), value);
  }
  void matrices(Semantic semantic, const d3d::Matrix* values, uint32_t count) override {
    m_binder.m_effect->SetMatrixArray(m_binder.handle(semantic), values, count);
  }
  void vectors(Semantic semantic, const d3d::Vector4* values, uint32_t count) override {
    m_binder.m_effect->SetVectorArray(m_binder.handle(semantic), values, count);
  }

 private:
  ParametersBinderDX9& m_binder;
};

void ParametersBinderDX9::applyFrameParameters(RendererDX9& renderer) {
  if (m_effect == nullptr) return;
  EffectSink sink(*this);
  writeFrameParameters(renderer, renderer.frameValues(), sink);
}

void ParametersBinderDX9::applyObjectParameters(const GeometryBody& body, const RendererDX9& renderer) {
  if (m_effect == nullptr) return;
  EffectSink sink(*this);
  // m_scratch stays with the binder, so its arrays keep their capacity from body to body.
  writeObjectParameters(body, renderer, sink, m_scratch);
}

}  // namespace crv
