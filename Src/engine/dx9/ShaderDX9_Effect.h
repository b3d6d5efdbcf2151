#pragma once
// crv::ShaderDX9_Effect (class 36): a shader that draws with one effect file, named by the
// shader's own name and compiled without defines. Attaching an effect builds its three companions:
// the vertex declaration from "InputVertexDeclaration", the texture bindings (which texture goes
// to which texture parameter, found by semantic) and the per-body parameter binder. The effect is
// given up on a device loss (releaseEffect) and compiled again at the reset (onDeviceReset).
// It draws the default passes (SHT_DEFAULT, SHT_W_SHADS_CLDS) itself, no other.
// Rules: main thread, the device's thread; the shader is in the renderer's effect pool for its
// whole life.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/Texture.h"
#include "engine/dx9/ParametersBinderDX9.h"
#include "engine/dx9/ShaderDX9.h"
#include "engine/dx9/VertexDeclarationDX9.h"

namespace platform::d3d9 {
class Effect;
struct EffectMacro;
}  // namespace platform::d3d9

namespace crv {

class RendererDX9;

// One texture parameter of an effect: the stage of the body's parameter set it takes its texture
// from, or (global) the renderer's texture it holds.
struct TextureBinding {
  int32_t stage = 0;
  uintptr_t handle = 0;
  bool global = false;
  Pointer<Texture> texture;
};

class ShaderDX9_Effect : public ShaderDX9 {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderDX9_Effect";

  // Joins the renderer's effect pool.
  ShaderDX9_Effect();
  // Leaves the pool, gives the effect up and releases the bindings' textures.
  ~ShaderDX9_Effect() override;

  // Archived: the ShaderDX9 part only; the effect is loaded again from the name.
  void serialize(kv::Archive& ar) override;
  Shader* getShaderFor(int32_t passType, int32_t quality) override;
  // Every binding holding `old` takes `replacement`.
  void replaceTexture(Texture* replacement, Texture* old) override;
  void deviceLost() override { releaseEffect(); }
  void deviceReset() override { onDeviceReset(); }
  // Not ready: the effect and the declaration's device object go; bindings and handles stay
  // until the next attach.
  void releaseEffect() override;
  // Loads the effect of the shader's name (nothing when already ready or unnamed).
  void onDeviceReset() override;
  void reloadEffect() override {
    releaseEffect();
    onDeviceReset();
  }
  ShaderDX9_Effect* asEffect() override { return this; }

  // Takes the effect and builds the declaration, bindings and binder from it; ready afterwards.
  // A null effect is reported ("Can't initialize shader") and changes nothing.
  void attachEffect(std::shared_ptr<platform::d3d9::Effect> effect, RendererDX9& renderer);
  // loadShaderFromFile's hand-over: attaches the effect compiled for this shader's file.
  bool takeLoadedEffect(std::shared_ptr<platform::d3d9::Effect> effect, RendererDX9& renderer) override {
    attachEffect(std::move(effect), renderer);
    return effectReady();
  }

  platform::d3d9::Effect* d3dEffect() const { return m_effect.get(); }
  VertexDeclarationDX9& declaration() { return m_declaration; }
  const std::vector<TextureBinding>& textureBindings() const { return m_textureBindings; }
  ParametersBinderDX9& binder() { return m_binder; }

 protected:
  // Compiles the file with the defines through the renderer's loader and attaches the result;
  // nothing (the shader stays not ready) when it does not compile.
  void loadAndAttach(const char16_t* file, const std::vector<platform::d3d9::EffectMacro>* defines);

 private:
  void buildTextureBindings(RendererDX9& renderer);

  VertexDeclarationDX9 m_declaration;
  std::vector<TextureBinding> m_textureBindings;
  ParametersBinderDX9 m_binder;
  std::shared_ptr<platform::d3d9::Effect> m_effect;
};

}  // namespace crv
