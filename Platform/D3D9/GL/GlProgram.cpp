/*
 * Compiles a vertex and a fragment shader and links them, appending messages to the caller's
 * string when a step fails. LinkProgram runs CompileStage for each stage, and both pass their logs
 * through Named.
 */
#include "platform/D3D9/GL/GlProgram.h"

#include <vector>

namespace platform::d3d9::gl {
namespace {

std::string Named(GLenum stage, const std::string& log, const GlslMessageNamer& namer) {
  // An empty namer, the default, gives the plain prefix; stage 0 stands for the linker.
  if (namer) return namer(stage, log);
  return (stage == GL_VERTEX_SHADER ? "vertex shader: " : stage == GL_FRAGMENT_SHADER ? "pixel shader: " : "link: ") + log;
}

GLuint CompileStage(GLenum stage, const std::string& source, std::string& errors, const GlslMessageNamer& namer) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed character, so that an empty log still reads as a terminated string.
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  errors += Named(stage, log.data(), namer);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& errors,
                   const GlslMessageNamer& namer) {
  const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, errors, namer);
  const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, errors, namer);
  // Both stages are compiled before this test, so one call reports the errors of both. The stage
  // that did compile is deleted here.
  if (!vertex || !fragment) {
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // OpenGL only marks attached shaders for deletion; they go with the program, so the caller has
  // just the program to delete.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
  glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
  errors += Named(0, log.data(), namer);
  glDeleteProgram(program);
  return 0;
}

}  // namespace platform::d3d9::gl
