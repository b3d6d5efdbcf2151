#include "platform/D3D9/GL/GlShaderCompiler.h"

#include <algorithm>

#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlProgram.h"
#include "platform/D3D9/GL/GlslLines.h"
#include "platform/D3D9/GL/HlslTranslator.h"

namespace platform::d3d9::gl {

GlShaderProgram::GlShaderProgram(GLuint program, std::vector<std::string> uniforms, std::vector<std::string> samplers,
                                 std::weak_ptr<GlContext*> context)
    : ShaderProgram(std::move(uniforms), std::move(samplers)), m_program(program), m_context(std::move(context)) {
  GLint active = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
  const auto find = [program, active](const std::string& spelled) {
    Location location;
    location.location = glGetUniformLocation(program, spelled.c_str());
    if (location.location < 0) return location;
    // The type, to send matrices, vectors and arrays their own way.
    for (GLint i = 0; i < active; ++i) {
      char buffer[256];
      GLsizei length = 0;
      glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buffer, &length, &location.size, &location.type, buffer);
      std::string activeName(buffer, static_cast<size_t>(std::max(length, 0)));
      if (activeName.ends_with("[0]")) activeName.resize(activeName.size() - 3);
      if (activeName == spelled) break;
    }
    return location;
  };
  for (const std::string& name : Uniforms()) {
    m_uniforms.push_back({find("fr_vs_globals." + name), find("fr_ps_globals." + name)});
  }
  glUseProgram(program);
  for (size_t i = 0; i < Samplers().size(); ++i) {
    glUniform1i(glGetUniformLocation(program, Samplers()[i].c_str()), static_cast<GLint>(i));
  }
  m_pixel = glGetUniformLocation(program, "fr_pixel");
  m_alphaFunc = glGetUniformLocation(program, "fr_alphaFunc");
  m_alphaRef = glGetUniformLocation(program, "fr_alphaRef");
}

GlShaderProgram::~GlShaderProgram() {
  if (const auto context = m_context.lock(); context && (*context)->MakeCurrent()) glDeleteProgram(m_program);
}

void GlShaderProgram::Upload(float pixelX, float pixelY, int alphaFunc, float alphaRef) {
  glUniform2f(m_pixel, pixelX, pixelY);
  glUniform1i(m_alphaFunc, alphaFunc);
  glUniform1f(m_alphaRef, alphaRef);
  const auto& values = Values();
  for (size_t i = 0; i < m_uniforms.size(); ++i) {
    for (const Location& location : m_uniforms[i]) Send(location, values[i]);
  }
}

void GlShaderProgram::Send(const Location& u, const std::vector<float>& v) const {
  if (u.location < 0 || v.empty()) return;
  const auto count = [&](size_t per) {
    return std::min<GLsizei>(static_cast<GLsizei>(std::max<size_t>(v.size() / per, 1)), std::max(u.size, 1));
  };
  // The effect keeps matrices row after row, as Direct3D's constants take them; glslang reads
  // HLSL's rows as GLSL's columns, so they go over unchanged.
  switch (u.type) {
    case GL_FLOAT_MAT4: if (v.size() >= 16) glUniformMatrix4fv(u.location, count(16), GL_FALSE, v.data()); break;
    case GL_FLOAT_MAT3: if (v.size() >= 9) glUniformMatrix3fv(u.location, count(9), GL_FALSE, v.data()); break;
    case GL_FLOAT_MAT4x3: if (v.size() >= 12) glUniformMatrix4x3fv(u.location, count(12), GL_FALSE, v.data()); break;
    case GL_FLOAT_MAT3x4: if (v.size() >= 12) glUniformMatrix3x4fv(u.location, count(12), GL_FALSE, v.data()); break;
    case GL_FLOAT_VEC4: if (v.size() >= 4) glUniform4fv(u.location, count(4), v.data()); break;
    case GL_FLOAT_VEC3: if (v.size() >= 3) glUniform3fv(u.location, count(3), v.data()); break;
    case GL_FLOAT_VEC2: if (v.size() >= 2) glUniform2fv(u.location, count(2), v.data()); break;
    case GL_FLOAT: glUniform1fv(u.location, count(1), v.data()); break;
    case GL_INT:
    case GL_BOOL: glUniform1i(u.location, static_cast<GLint>(v[0])); break;
    default: break;
  }
}

std::shared_ptr<ShaderProgram> GlShaderCompiler::Compile(std::string_view source, const std::string& fileName,
                                                         const ShaderEntryPoints& entries, std::string& errors) {
  auto vertex = TranslateHlsl(source, fileName, entries.vertexEntry, entries.vertexProfile, ShaderStage::Vertex, errors);
  auto pixel = vertex ? TranslateHlsl(source, fileName, entries.pixelEntry, entries.pixelProfile, ShaderStage::Pixel, errors)
                      : std::nullopt;
  if (!vertex || !pixel) return nullptr;
  MatchInterpolators(*vertex, *pixel);
  if (!m_context.MakeCurrent()) {
    errors += fileName + ": no OpenGL context\n";
    return nullptr;
  }
  // OpenGL's messages name the effect's files and lines (GlslLines.h).
  const GlslMessageNamer namer = [&](GLenum stage, const std::string& log) {
    if (stage == GL_VERTEX_SHADER) return NameGlslMessages(log, vertex->lines, fileName, "vertex shader");
    if (stage == GL_FRAGMENT_SHADER) return NameGlslMessages(log, pixel->lines, fileName, "pixel shader");
    return NameGlslMessages(log, GlslLineMap(), fileName, "link");
  };
  const GLuint program = LinkProgram(vertex->glsl, pixel->glsl, errors, namer);
  if (!program) return nullptr;
  std::vector<std::string> uniforms = vertex->uniforms;
  for (const std::string& name : pixel->uniforms) {
    if (std::find(uniforms.begin(), uniforms.end(), name) == uniforms.end()) uniforms.push_back(name);
  }
  std::vector<std::string> samplers = vertex->samplers;
  for (const std::string& name : pixel->samplers) {
    if (std::find(samplers.begin(), samplers.end(), name) == samplers.end()) samplers.push_back(name);
  }
  return std::make_shared<GlShaderProgram>(program, std::move(uniforms), std::move(samplers), m_alive);
}

}  // namespace platform::d3d9::gl
