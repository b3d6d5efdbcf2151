#pragma once
// crv::ParametersBinderDX9: the handles of an effect's parameters found by semantic, and the
// writers of their values. The renderer keeps one on its globals effect for the values shared by
// the whole frame (applyFrameParameters: camera, shadows, sun, lights, fog, water, time); each
// effect shader keeps one for what changes per body (applyObjectParameters: world and bone
// matrices, node colours and vectors, the parameter set's colour and constants). Since every
// effect is made in the globals effect's pool, the shared values written once reach them all.
// A semantic the effect lacks is no error: its pair stays absent and is never written.
// Rules: main thread, the device's thread; the effect is borrowed and must outlive the handles
// (bindHandles again after the effect is made anew).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/dx9/EffectSemantics.h"
#include "engine/dx9/ObjectParameters.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace platform::d3d9 {
class Effect;
}  // namespace platform::d3d9

namespace crv {

class GeometryBody;
class RendererDX9;

// The semantics, in the order of their pairs, are the list both graphics interfaces bind.
struct ParametersBinderDX9 : EffectSemantics {
  struct Pair {
    uintptr_t handle = 0;
    bool present = false;
  };

  ParametersBinderDX9() = default;
  virtual ~ParametersBinderDX9() = default;

  // The semantic's text as effects write it.
  static std::string_view semanticName(Semantic semantic);
  // The triangle wave of the luminosity effects: 0.5 to 3.0, period 2 s, from the game time.
  static float luminosityPower(float gameTime);

  // Stores the effect and finds each semantic's handle; a semantic not found leaves its pair.
  void bindHandles(platform::d3d9::Effect* effect);
  // Every pair absent, no effect (the effect was released).
  void reset();
  // The frame's shared values from the renderer.
  void applyFrameParameters(RendererDX9& renderer);
  // The body's own values: its node's matrices and inputs, its parameter set's colour and
  // constants.
  void applyObjectParameters(const GeometryBody& body, const RendererDX9& renderer);

  platform::d3d9::Effect* effect() const { return m_effect; }
  const Pair& pair(Semantic semantic) const { return m_pairs[static_cast<size_t>(semantic)]; }

 private:
  class EffectSink;
  bool has(Semantic semantic) const { return m_pairs[static_cast<size_t>(semantic)].present; }
  uintptr_t handle(Semantic semantic) const { return m_pairs[static_cast<size_t>(semantic)].handle; }

  platform::d3d9::Effect* m_effect = nullptr;
  std::array<Pair, kSemanticCount> m_pairs{};
  ObjectParameterScratch m_scratch;
};

}  // namespace crv
