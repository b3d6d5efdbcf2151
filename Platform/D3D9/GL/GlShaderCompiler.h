#pragma once
// The OpenGL executor's compiler of effect passes: both entry points through HlslTranslator.h,
// linked into one OpenGL program whose uniforms and samplers are found by name once.
// Rules: the executor's thread, its context current.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/ShaderProgram.h"

namespace platform::d3d9::gl {

class GlContext;

class GlShaderProgram final : public ShaderProgram {
 public:
  // `context`: the compiler's life token; a program that outlives its context leaves the name alone
  // (the context took it along).
  GlShaderProgram(GLuint program, std::vector<std::string> uniforms, std::vector<std::string> samplers,
                  std::weak_ptr<GlContext*> context);
  ~GlShaderProgram() override;
  GLuint Name() const { return m_program; }
  // Sends the values and binds sampler n to texture unit n; `pixel` is 1 / the viewport's size,
  // `alphaFunc` and `alphaRef` the alpha test (GlConventions.h).
  void Upload(float pixelX, float pixelY, int alphaFunc, float alphaRef);

 private:
  struct Location {
    GLint location = -1;
    GLenum type = 0;
    GLint size = 0;
  };
  void Send(const Location& u, const std::vector<float>& v) const;
  GLuint m_program;
  std::weak_ptr<GlContext*> m_context;
  std::vector<std::array<Location, 2>> m_uniforms;  // in the vertex and the pixel shader
  GLint m_pixel = -1, m_alphaFunc = -1, m_alphaRef = -1;
};

class GlShaderCompiler final : public ShaderCompiler {
 public:
  explicit GlShaderCompiler(GlContext& context) : m_context(context), m_alive(std::make_shared<GlContext*>(&context)) {}
  std::shared_ptr<ShaderProgram> Compile(std::string_view source, const std::string& fileName,
                                         const ShaderEntryPoints& entries, std::string& errors) override;

 private:
  GlContext& m_context;
  std::shared_ptr<GlContext*> m_alive;  // programs hold it weakly
};

}  // namespace platform::d3d9::gl
