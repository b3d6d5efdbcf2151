#pragma once
// crv::ParametersBinderDX9 of `fieldrun_DX10`: the 45 engine variables of an effect found by
// semantic (engine/dx9/EffectSemantics.h, the list the Direct3D 9 binder has), looked up once when
// the effect is bound, and their writes through the Direct3D 10 typed views: the frame variables
// once a frame (the renderer's own binder, on the pool's effect, whose variables every child
// effect shares), the object variables for every body drawn (what feeds each is the Direct3D 9
// design's: engine/dx9/ObjectParameters.h). A semantic the effect lacks is simply not written.
// Rules: main thread only; the effect is borrowed and must outlive the binding.
#include <array>
#include <cstdint>

#include "engine/dx9/EffectSemantics.h"
#include "engine/dx9/ObjectParameters.h"
#include "platform/D3D10/D3D10Effect.h"

namespace crv {

class GeometryBody;
class RendererDX9;

struct ParametersBinderDX9 : EffectSemantics {
  struct Entry {
    platform::d3d10::EffectVariable variable;
    bool present = false;
  };

  // Finds every semantic's variable in the effect (null: every entry absent).
  void bindEffect(platform::d3d10::Effect* effect);
  void reset() { bindEffect(nullptr); }
  // The frame variables from the renderer and the engine's game time.
  void updateFrameParameters(RendererDX9& renderer);
  // The object variables for the body about to be drawn.
  void updateObjectParameters(const GeometryBody& body, const RendererDX9& renderer);

  platform::d3d10::Effect* effect() const { return m_effect; }
  const Entry& entry(Semantic semantic) const { return m_entries[static_cast<size_t>(semantic)]; }
  bool has(Semantic semantic) const { return m_entries[static_cast<size_t>(semantic)].present; }

 private:
  platform::d3d10::Effect* m_effect = nullptr;
  std::array<Entry, kSemanticCount> m_entries{};
  ObjectParameterScratch m_scratch;
};

}  // namespace crv
