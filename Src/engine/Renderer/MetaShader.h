#pragma once
// crv::MetaShader: a shader that draws with another shader in special render passes. It keeps
// what scripts give it until the renderer's shaders fill it in place.
// Rules: main thread; reference counted.
#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {

class MetaShader : public Shader {
 public:
  static constexpr const char* kTypeName = "class crv::MetaShader";

  MetaShader() { setType(CRV_METASHADER); }
  void SetSpecialRenderShader(Shader* shader, float first, float second) {
    m_special = shader;
    m_specialFirst = first;
    m_specialSecond = second;
  }
  Shader* specialRenderShader() const { return m_special.get(); }
  float specialFirst() const { return m_specialFirst; }
  float specialSecond() const { return m_specialSecond; }

 private:
  Pointer<Shader> m_special;
  float m_specialFirst = 0.0f;
  float m_specialSecond = 0.0f;
};

}  // namespace crv
