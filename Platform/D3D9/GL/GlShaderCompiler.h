#pragma once
// The OpenGL executor's compiler of effect passes: both entry points through HlslTranslator.h,
// linked into one OpenGL program whose uniforms and samplers are found by name once.
// Rules: the executor's thread, its context current.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/ShaderProgram.h"

namespace platform::d3d9::gl {

class GlContext;

// Two programs of one pass: without the alpha test (linked by the compiler) and with it (linked
// from `linkAlphaTested` on the first draw that tests alpha). Only the second may discard: a pixel
// shader that can discard makes the rasteriser test depth after shading, so a pass without the
// test would shade every hidden pixel too.
class GlShaderProgram final : public ShaderProgram {
 public:
  // Links the program with the alpha test; 0, with the messages in `errors`, when OpenGL refuses it.
  using AlphaTestedLinker = std::function<GLuint(std::string& errors)>;
  // `context`: the compiler's life token; a program that outlives its context leaves the names
  // alone (the context took them along). A null `linkAlphaTested`: `program` serves both (its
  // pixel shader has no alpha test to leave out).
  GlShaderProgram(GLuint program, std::vector<std::string> uniforms, std::vector<std::string> samplers,
                  std::weak_ptr<GlContext*> context, AlphaTestedLinker linkAlphaTested = nullptr);
  ~GlShaderProgram() override;
  // The program for draws with the alpha test (`alphaTest`: a test that can fail) or without,
  // which Upload then serves; the one with the test linked now if it was not yet (it falls back to
  // the one without, with one log record, when OpenGL refuses it).
  GLuint Select(bool alphaTest);
  // Sends the values to the selected program and binds sampler n to texture unit n; `pixel` is
  // 1 / the viewport's size, `alphaFunc` and `alphaRef` the alpha test (GlConventions.h).
  void Upload(float pixelX, float pixelY, int alphaFunc, float alphaRef);

 private:
  struct Location {
    GLint location = -1;
    GLenum type = 0;
    GLint size = 0;
  };
  struct Linked {
    GLuint program = 0;
    std::vector<std::array<Location, 2>> uniforms;  // in the vertex and the pixel shader
    GLint pixel = -1, alphaFunc = -1, alphaRef = -1;
  };
  Linked Locate(GLuint program) const;
  void Send(const Location& u, const std::vector<float>& v) const;
  std::weak_ptr<GlContext*> m_context;
  std::array<Linked, 2> m_linked;  // without and with the alpha test
  AlphaTestedLinker m_linkAlphaTested;
  size_t m_selected = 0;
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
