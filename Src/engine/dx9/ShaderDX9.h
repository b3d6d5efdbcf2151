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
#include <memory>

#include "engine/Renderer/Shader.h"

namespace platform::d3d9 {
class Effect;
}

namespace crv {

class RendererDX9;

class ShaderDX9_Effect;

class ShaderDX9 : public Shader {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderDX9";

  ShaderDX9();

  // Archived: the crv::Shader part. A load then drops the effect, clears the ready flag and runs
  // the device-restore slot (deviceReset), whatever the archive's state: an effect shader with a
  // name compiles its file again, one without stays without an effect.
  void serialize(kv::Archive& ar) override;

  // 6-11, in slot order; a plain shader does nothing and answers 0.
  virtual void deviceLost() {}
  virtual void deviceReset() {}
  virtual void releaseEffect() {}
  virtual void onDeviceReset() {}
  virtual void reloadEffect() {}
  virtual int32_t reservedSlot(int32_t /*value*/) { return 0; }

  // loadShaderFromFile's hand-over: the effect it compiled for this shader's file. A shader that
  // carries effects takes it (attaches it, true); a plain one takes none (false).
  virtual bool takeLoadedEffect(std::shared_ptr<platform::d3d9::Effect> /*effect*/, RendererDX9& /*renderer*/) {
    return false;
  }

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
