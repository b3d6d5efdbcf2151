#pragma once
// crv::ShaderDX9_Effect of `fieldrun_DX10` (class 36, the Direct3D 9 build's name): a shader that
// draws with one "fx_4_0" effect file compiled into the renderer's effect pool (its name, with the
// default macro list: "DIRECTX_V10"). Initialising from an effect builds the input layout of its
// first pass, the texture slots (engine/dx9/EffectTextureSlots.h: the body's stages, and the
// renderer's textures that exist) and the parameter binder. The effect is given up with the device
// and compiled again on the next one; a shader whose effect fails stays uninitialised and tries
// again then. "EnvironmentTexture" has no slot in this build (logged).
// Rules: main thread only; the shader is in the renderer's effect pool for its whole life.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/Texture.h"
#include "engine/dx10/ParametersBinderDX9.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/VertexDeclarationDX9.h"

namespace crv {

// One texture variable: the parameter-set stage it takes its texture from, or (renderer-owned)
// the renderer's texture it holds.
struct TextureSlotDX10 {
  int32_t stage = 0;
  platform::d3d10::EffectShaderResourceVariable variable;
  bool rendererOwned = false;
  Pointer<Texture> texture;
};

class ShaderDX9_Effect : public Shader, public EffectSourceDX10 {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderDX9_Effect";

  // Joins the renderer's effect pool.
  ShaderDX9_Effect();
  ~ShaderDX9_Effect() override;

  // The Direct3D 9 build's saved form: the shader part inside that build's "crv::ShaderDX9"
  // level (version 1); the effect is never stored, a load compiles it again from the name.
  void serialize(kv::Archive& ar) override;

  Shader* getShaderFor(int32_t passType, int32_t quality) override;
  void replaceTexture(Texture* replacement, Texture* old) override;

  // Compiles the effect of the shader's name when not initialised (nothing without the Direct3D
  // 10 renderer, logged).
  virtual void onDeviceReset();
  // Not initialised: the layout and the effect go.
  void releaseEffect();
  void rebuild() {
    releaseEffect();
    onDeviceReset();
  }
  // Takes the effect and builds the layout, the slots and the binder; a null effect is logged.
  void initializeFromEffect(std::shared_ptr<platform::d3d10::Effect> effect, RendererDX9& renderer);

  bool initialized() const { return m_initialized; }
  platform::d3d10::Effect* effectDX10() override { return m_initialized ? m_effect.get() : nullptr; }
  VertexDeclarationDX9& declaration() { return m_declaration; }
  const std::vector<TextureSlotDX10>& textureSlots() const { return m_textureSlots; }
  ParametersBinderDX9& binder() { return m_binder; }

  // Compiles `file` with the macros through the renderer's loader and initialises from it.
  void loadAndInitialize(const char16_t* file, const std::vector<platform::d3d10::EffectMacro>* macros);

 private:
  void collectTextureSlots(platform::d3d10::Effect& effect, RendererDX9& renderer);

  bool m_initialized = false;
  VertexDeclarationDX9 m_declaration;
  std::vector<TextureSlotDX10> m_textureSlots;
  ParametersBinderDX9 m_binder;
  std::shared_ptr<platform::d3d10::Effect> m_effect;
};

}  // namespace crv
