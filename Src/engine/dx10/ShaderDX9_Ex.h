#pragma once
// crv::ShaderDX9_Ex of `fieldrun_DX10` (class 37): an effect file compiled with the macros its
// define mask (the object flag word) and the engine flags ask for: "DIRECTX_V10", the renderer's
// anisotropy level ("ANISOTROPY16", 8, 4 or 2), then the Direct3D 9 build's list
// (engine/dx9/MaskDefines.h). Variants are shared by the name "EX<mask>_<file>".
// Rules: main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/dx10/ShaderDX9_Effect.h"

namespace crv {

class ShaderDX9_Ex : public ShaderDX9_Effect {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderDX9_Ex";
  // Every macro the list can hold, and the terminating pair.
  static constexpr size_t kMacroPairs = 25;

  ShaderDX9_Ex();
  ~ShaderDX9_Ex() override;

  // The Direct3D 9 build's saved form: the source file and the define mask ahead of the effect
  // shader's part, so that the load compiles the variant of that mask; a compiled variant with a
  // name joins the renderer's effect container again.
  void serialize(kv::Archive& ar) override;

  // The variant of `fileName` for the mask: the renderer's shader of the variant name, or a new
  // one (named once initialised). Null, logged, without the Direct3D 10 renderer or a name.
  static ShaderDX9_Ex* makeShaderDX9_Ex(const char16_t* fileName, int32_t mask);
  static std::u16string variantName(const char16_t* fileName, int32_t mask);
  // The macro list for a mask and an anisotropy level (the engine flags read from the engine).
  static void buildMacroList(uint32_t mask, uint32_t anisotropy, std::vector<platform::d3d10::EffectMacro>& list);

  void onDeviceReset() override;
  void setSourceFile(const char16_t* fileName) { m_sourceFile = fileName != nullptr ? fileName : u""; }
  const std::u16string& sourceFile() const { return m_sourceFile; }
  const std::vector<platform::d3d10::EffectMacro>& macros() const { return m_macros; }

 private:
  std::u16string m_sourceFile;
  std::vector<platform::d3d10::EffectMacro> m_macros;
};

}  // namespace crv
