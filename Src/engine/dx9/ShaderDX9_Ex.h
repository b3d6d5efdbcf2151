#pragma once
// crv::ShaderDX9_Ex (class 37): a define variant of an effect file. The define mask is the
// shader's object flag word (the CRV_DEF_ bits the material scripts use); the effect is the
// source file compiled with the defines the mask and two engine flags stand for. Variants are
// shared by the name "EX<mask>_<file>": makeShaderDX9_Ex finds or makes them, and names only a
// variant whose effect loaded (an unloaded one is made anew at the next request).
// The saved form is the source file and the mask (the flag word, stored ahead of the effect part,
// which holds it again); a loaded variant rebuilds its defines from the first one, before the
// effect part compiles its effect again.
// Rules: main thread, the device's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dx9/MaskDefines.h"
#include "engine/dx9/ShaderDX9_Effect.h"

namespace kv {
class Archive;
}  // namespace kv

namespace crv {

class ShaderDX9_Ex : public ShaderDX9_Effect {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderDX9_Ex";
  // Every define the mask and the engine flags can ask for.
  static constexpr size_t kMaxDefines = kMaxMaskDefines;
  // The longest variant name, in UTF-16 units.
  static constexpr size_t kMaxVariantName = 260;

  ShaderDX9_Ex();
  ~ShaderDX9_Ex() override;

  // The variant of `fileName` for the define mask: the renderer's effect of the variant name, or
  // a new variant (named once its effect loaded). Null, with one log record, when the renderer is
  // not the Direct3D 9 one, the name is missing or the variant cannot be made.
  static ShaderDX9_Ex* makeShaderDX9_Ex(const char16_t* fileName, int32_t mask);
  // "EX<mask>_<file>", cut to kMaxVariantName - 1 units.
  static std::u16string variantName(const char16_t* fileName, int32_t mask);

  void serialize(kv::Archive& ar) override;
  // Compiles the source file with the define list of the mask (nothing when already ready or
  // without a source file).
  void onDeviceReset() override;

  // The source file (null: none); the copy is the shader's own.
  const char16_t* sourceFile() const { return m_sourceFile ? m_sourceFile.get() : nullptr; }
  void setSourceFile(const char16_t* fileName);
  // The define list made again from the mask and the engine flags, in its fixed order.
  void rebuildDefines();
  const std::vector<platform::d3d9::EffectMacro>& defines() const;

 private:
  std::unique_ptr<char16_t[]> m_sourceFile;
  // Made on first use; at most kMaxDefines records, all of them kept however full the mask.
  std::unique_ptr<std::vector<platform::d3d9::EffectMacro>> m_defines;
};

}  // namespace crv
