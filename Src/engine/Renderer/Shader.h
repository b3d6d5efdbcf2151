#pragma once
// crv::Shader: the renderer resource a geometry body draws with. A body asks its shader, for each
// pass type and shader quality of a camera, which shader draws that pass: a plain effect answers
// for itself (its back end overrides getShaderFor), a material description (crv::MetaShader)
// answers from its table. Pass types are the SHT_ values (engine/Scene/Camera1.h).
// Rules: main thread; reference counted (engine/Core/Object.h). An effect shader keeps its define
// mask in the object flag word.
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Renderer/Resource.h"

namespace crv {

class Texture;

class Shader : public Resource {
 public:
  static constexpr const char* kTypeName = "class crv::Shader";
  // Pass types and qualities a shader is asked for (SHT_TOTAL and the camera's 0-3).
  static constexpr int32_t kPassTypes = 7;
  static constexpr int32_t kQualities = 4;

  Shader() { setType(CRV_SHADER); }
  // Stores the name, then enters the shader into the renderer's effect container (when there is
  // a renderer).
  void setName(const char16_t* name) override;
  // The shader that draws `passType` at `quality`; a plain shader has none of its own.
  virtual Shader* getShaderFor(int32_t /*passType*/, int32_t /*quality*/) { return nullptr; }
  // Swaps a texture the shader binds itself; nothing here.
  virtual void replaceTexture(Texture* /*replacement*/, Texture* /*old*/) {}

  // A value the back ends may give a meaning; 0 at construction, copied with the shader.
  int32_t userValue() const { return m_userValue; }
  void setUserValue(int32_t value) { m_userValue = value; }
  // The shader's own flag: false at construction, archived; no engine code reads it.
  bool userFlag() const { return m_userFlag; }
  void setUserFlag(bool flag) { m_userFlag = flag; }

  // Archived: the crv::Resource part, then the shader's own flag.
  void serialize(kv::Archive& ar) override;

 private:
  int32_t m_userValue = 0;
  bool m_userFlag = false;
};

}  // namespace crv
