#pragma once
// crv::HeadlessEffect: an effect of the headless back end. Nothing is compiled, but it joins the
// renderer's effect pool while it lives, as a device back end's effects do, so that the pool never
// holds a dead one. A saved scene names it by class (crv::RegisterStandInClasses), so its bodies
// read back with an effect of this class.
// Rules: main thread only; reference counted like every resource.
#include <cstdint>

#include "engine/Renderer/Shader.h"

namespace crv {

class HeadlessEffect : public Shader {
 public:
  static constexpr const char* kTypeName = "class crv::HeadlessEffect";

  // Joins the renderer's effect pool (when there is a renderer).
  HeadlessEffect();
  // Leaves it again.
  ~HeadlessEffect() override;

  // An effect draws every pass itself, at every quality.
  Shader* getShaderFor(int32_t /*passType*/, int32_t /*quality*/) override { return this; }
};

}  // namespace crv
