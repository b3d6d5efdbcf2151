#pragma once
// crv::ShaderDX9: the Direct3D 9 back end's shader (class 35). A plain one never loads anything;
// its effect-carrying subclasses (crv::ShaderDX9_Effect, crv::ShaderDX9_Ex) load and bind an
// effect file and take part in the device cycle through the slots below, which the renderer calls
// on every shader of its effect pool:
//   deviceLost   on a device loss or destruction (the effect is given up),
//   deviceReset  on the creation, and on a reset that directly follows it,
//   reloadEffect on every other reset and when all effects are reloaded.
// Rules: main thread, the device's thread; reference counted like every resource.
#include <cstdint>

#include "engine/Renderer/Shader.h"

namespace crv {

class ShaderDX9_Effect;

class ShaderDX9 : public Shader {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderDX9";

  ShaderDX9();

  // 6-11, in slot order; a plain shader does nothing and answers 0.
  virtual void deviceLost() {}
  virtual void deviceReset() {}
  virtual void releaseEffect() {}
  virtual void onDeviceReset() {}
  virtual void reloadEffect() {}
  virtual int32_t reservedSlot(int32_t /*value*/) { return 0; }

  // The effect is loaded and bound.
  bool effectReady() const { return m_effectReady; }
  // The effect-carrying part of this shader, or null for a plain one (no cast at every draw).
  virtual ShaderDX9_Effect* asEffect() { return nullptr; }

 protected:
  void setEffectReady(bool ready) { m_effectReady = ready; }

 private:
  bool m_effectReady = false;
};

}  // namespace crv
