/*
 * Connects the values of the shared parameter writers to an effect's variables. bindEffect
 * resolves each semantic once into a table indexed by the semantic's number; each update then
 * wraps the binder in a short-lived sink, through which the writers reach those entries. Without a
 * bound effect both updates do nothing.
 */
#include "engine/dx10/ParametersBinderDX9.h"

#include <array>
#include <string>
#include <vector>

#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/FrameShaderValues.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Flattens row by row: element 6 comes from row 6 / 4 = 1, column 6 % 4 = 2.
std::array<float, 16> Rows(const d3d::Matrix& m) {
  std::array<float, 16> rows{};
  for (int i = 0; i < 16; ++i) rows[static_cast<size_t>(i)] = m.m[i / 4][i % 4];
  return rows;
}

std::array<float, 4> Four(const d3d::Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// The Direct3D 10 device side of the shared object writer.
class VariableSink final : public ParameterSink {
 public:
  // The sink keeps only a reference to the binder, so it must not outlive it; the update methods
  // make it on their stack.
  explicit VariableSink(const ParametersBinderDX9& binder) : m_binder(binder) {}
  bool has(Semantic semantic) const override { return m_binder.has(semantic); }
  void matrix(Semantic semantic, const d3d::Matrix& value) override {
    variable(semantic).AsMatrix().SetMatrix(Rows(value));
  }
  void vector(Semantic semantic, const d3d::Vector4& value) override {
    variable(semantic).AsVector().SetFloatVector(Four(value));
  }
  void scalar(Semantic semantic, float value) override { variable(semantic).AsScalar().SetFloat(value); }
  void integer(Semantic semantic, int32_t value) override { variable(semantic).AsScalar().SetInt(value); }
  void matrices(Semantic semantic, const d3d::Matrix* values, uint32_t count) override {
    // The converted copies must lie contiguous for the array write. The vector is a member, so
    // later arrays in the same update can reuse its storage.
    m_matrices.resize(count);
    for (uint32_t i = 0; i < count; ++i) m_matrices[i] = Rows(values[i]);
    variable(semantic).AsMatrix().SetMatrixArray(m_matrices.data(), 0, count);
  }
  void vectors(Semantic semantic, const d3d::Vector4* values, uint32_t count) override {
    m_vectors.resize(count);
    for (uint32_t i = 0; i < count; ++i) m_vectors[i] = Four(values[i]);
    variable(semantic).AsVector().SetFloatVectorArray(m_vectors.data(), 0, count);
  }

 private:
  const d3d10::EffectVariable& variable(Semantic semantic) const { return m_binder.entry(semantic).variable; }
  const ParametersBinderDX9& m_binder;
  std::vector<std::array<float, 16>> m_matrices;
  std::vector<std::array<float, 4>> m_vectors;
};

}  // namespace

void ParametersBinderDX9::bindEffect(d3d10::Effect* effect) {
  m_effect = effect;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // Cleared before the lookup, so a semantic this effect lacks cannot keep the previous effect's
    // variable.
    m_entries[i] = Entry{};
    if (effect == nullptr) continue;
    // The index doubles as the Semantic value, which is how entry() and has() find the same slot
    // later.
    d3d10::EffectVariable found =
        effect->GetVariableBySemantic(std::string(effectSemanticName(static_cast<int32_t>(i))));
    if (found.IsValid()) m_entries[i] = Entry{std::move(found), true};
  }
}

void ParametersBinderDX9::updateFrameParameters(RendererDX9& renderer) {
  if (m_effect == nullptr) return;
  VariableSink sink(*this);
  writeFrameParameters(renderer, renderer.frameValues(), sink);
}

void ParametersBinderDX9::updateObjectParameters(const GeometryBody& body, const RendererDX9& renderer) {
  // After reset() the effect is null and the entries are empty, so the body's values are not
  // gathered at all.
  if (m_effect == nullptr) return;
  VariableSink sink(*this);
  writeObjectParameters(body, renderer, sink, m_scratch);
}

}  // namespace crv
