#pragma once
// crv::MetaShader: a material description. It draws nothing itself: a table of 7 pass types by
// 4 shader qualities names the shader of each pass (null where the material is not drawn).
// Descriptions come from ".msd" scripts, from names that encode their options (MaterialBuilder.h)
// and as define variants of another description (makeVariant), which carry their define bits in
// the object flag word.
// Rules: main thread; reference counted; naming one registers it in the renderer's container of
// material descriptions.
#include <array>
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/Shader.h"

namespace crv {

class MetaShader : public Shader {
 public:
  static constexpr const char* kTypeName = "class crv::MetaShader";

  MetaShader() { setType(CRV_METASHADER); }
  // A new description with the source's name, flag word, value and table (each entry retained);
  // the copy is not registered anywhere.
  static Pointer<MetaShader> copyOf(const MetaShader& source);

  // Archived (MetaShader_archive.cpp): the shader part, then the pass and quality table.
  void serialize(kv::Archive& ar) override;

  // Stores the name, then enters the description into the renderer's container of material
  // descriptions (once).
  void setName(const char16_t* name) override;
  // Entry (passType, quality); null outside 0-6 and 0-3.
  Shader* getShaderFor(int32_t passType, int32_t quality) override;

  // Puts the shader at (passType, quality clamped to 0-3) and into every higher quality of the
  // pass that is still empty; nothing for a null shader or a pass outside 0-6.
  void SetSpecialRenderShader(Shader* shader, int32_t passType, int32_t quality);
  // Puts the shader (null too) at every quality of the pass; nothing for a pass outside 0-6.
  void setPassShader(Shader* shader, int32_t passType);

 private:
  std::array<std::array<Pointer<Shader>, kQualities>, kPassTypes> m_shaders;
};

}  // namespace crv
