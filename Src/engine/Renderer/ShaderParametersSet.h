#pragma once
// crv::ShaderParametersSet: what a geometry body's material needs besides its shader: a texture
// per stage (26 stages, the TEXTURE_ constants), a colour multiplier ("ColorMultiply") and an
// array of generic four-float constants ("Generic"). Bodies share sets; the render lists apply a
// set once for all bodies that use it. Class id 40, class name "crv::ShaderParametersSet".
// Rules: main thread; reference counted (engine/Core/Object.h). The set holds one reference to
// each stage's texture. Naming it enters it into the renderer's container of sets (once).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvQuat.h"
#include "engine/Renderer/Resource.h"
#include "engine/Renderer/Texture.h"

namespace crv {

class Renderer;

class ShaderParametersSet : public Resource {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderParametersSet";
  // The stages (TEXTURE_TOTAL); a stage outside 0-25 is refused with a log.
  static constexpr int32_t kStages = 26;
  // Texture names are converted through a buffer of this many characters: longer names (this
  // many or more) are refused with a log.
  static constexpr size_t kMaxTextureName = 256;

  ShaderParametersSet() { setType(CRV_SHADERPARAMETERSSET); }
  // The name of stage 0's texture as the engine core last gave it (headless drawing keeps names).
  std::u16string texture;

  // Archived (ShaderParametersSet_archive.cpp): the resource part, the stage textures (each a
  // shared reference), the colour multiplier and the generic constants; a load names each stage
  // after its texture.
  void serialize(kv::Archive& ar) override;

  // Stores the name, then enters the set into the renderer's container of sets (once).
  void setName(const char16_t* name) override;

  // The colour multiplier ("ColorMultiply"), 1, 1, 1, 1 at creation.
  void setColorVector(float r, float g, float b, float a) { m_colorVector = {r, g, b, a}; }
  const crvQuat& colorVector() const { return m_colorVector; }
  // The generic four-float constants ("Generic"); resizing zeroes every constant.
  struct Constant {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    friend bool operator==(const Constant&, const Constant&) = default;
  };
  void resizeConstants(size_t count) { m_constants.assign(count, Constant{}); }
  std::vector<Constant>& constants() { return m_constants; }
  const std::vector<Constant>& constants() const { return m_constants; }

  // The stage takes the texture (a null texture or the one it holds changes nothing).
  void assignTexture(Texture* texture, int32_t stage);
  // The stage's texture, not retained; null for none or a stage outside 0-25.
  Texture* getTexture(int32_t stage) const;
  // The stage takes the renderer's loaded texture of that name, else the one it loads from the
  // file as a 2D (cube) texture; null empties it. Stage 0 also sets `texture`.
  void setTextureByName(const char16_t* name, int32_t stage);
  void setCubeTextureByName(const char16_t* name, int32_t stage);
  // The scripts' SetTexture: kind 1 is a cube texture, any other a 2D one.
  void SetTexture(const char* name, int32_t stage, int32_t kind);
  // The name a stage was last filled by (empty for none).
  const std::u16string& stageTexture(int32_t stage) const { return m_stageNames[stage]; }
  // Hands the set to the renderer for the current shader.
  void bindTo(Renderer* renderer);

 private:
  // Whether the stage and the name can be used; logs for the operation when not.
  static bool Acceptable(const char16_t* name, int32_t stage, const char* operation);
  void fillByName(const char16_t* name, int32_t stage, int32_t type);
  void setStage(Texture* texture, int32_t stage);

  Pointer<Texture> m_textures[kStages];
  std::u16string m_stageNames[kStages];
  crvQuat m_colorVector{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<Constant> m_constants;
};

}  // namespace crv
