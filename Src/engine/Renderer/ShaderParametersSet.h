#pragma once
// A named set of shader parameters: stage textures, colour multiplier, generic constants.
// Rules: main thread; reference counted (engine/Core/Object.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Math/crvQuat.h"

namespace crv {

// A named set of shader parameters; the engine core sets its texture.
class ShaderParametersSet : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::ShaderParametersSet";

  ShaderParametersSet() { setType(CRV_SHADERPARAMETERSSET); }
  std::u16string texture;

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
  // The texture of a stage by its wide name (stage 0 also sets `texture`); a stage outside the
  // range is logged and changes nothing.
  void setTextureByName(const char16_t* name, int32_t stage);

  // The texture of a stage (TEXTURE_ stages 0-26; stage 0 is `texture`) by its narrow file name,
  // with the stage's flags; a stage outside the range is logged and changes nothing.
  static constexpr int32_t kStages = 27;
  void SetTexture(const char* name, int32_t stage, int32_t flags);
  const std::u16string& stageTexture(int32_t stage) const { return m_stageTextures[stage]; }
  int32_t stageFlags(int32_t stage) const { return m_stageFlags[stage]; }

 private:
  std::u16string m_stageTextures[kStages];
  int32_t m_stageFlags[kStages] = {};
  crvQuat m_colorVector{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<Constant> m_constants;
};

}  // namespace crv
