/*
 * Turns an effect pass's HLSL into linked OpenGL programs and feeds them their values at the
 * draws. Compile translates both stages, makes their interpolators agree, links the pair without
 * the alpha test and hands over a closure that can link the tested variant later. For a draw,
 * Select picks the variant and returns its name, and Upload then writes through locations that
 * Locate looked up once. The glUniform calls in Upload reach whichever program is bound, so
 * Select's result has to be bound between the two calls.
 */
#include "platform/D3D9/GL/GlShaderCompiler.h"

#include <algorithm>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlProgram.h"
#include "platform/D3D9/GL/GlslLines.h"
#include "platform/D3D9/GL/HlslTranslator.h"

namespace platform::d3d9::gl {
namespace {

// OpenGL's messages about a pass, naming the effect's files and lines (GlslLines.h).
GlslMessageNamer MessageNamer(const TranslatedShader& vertex, const TranslatedShader& pixel, const std::string& fileName) {
  // The closure holds references, so it must not outlive the two shaders and the file name; both
  // uses in Compile build it just for one LinkProgram call.
  return [&vertex, &pixel, &fileName](GLenum stage, const std::string& log) {
    if (stage == GL_VERTEX_SHADER) return NameGlslMessages(log, vertex.lines, fileName, "vertex shader");
    if (stage == GL_FRAGMENT_SHADER) return NameGlslMessages(log, pixel.lines, fileName, "pixel shader");
    // A link message belongs to neither stage's text, so it gets an empty map and no line of it is
    // traced to the effect.
    return NameGlslMessages(log, GlslLineMap(), fileName, "link");
  };
}

}  // namespace

GlShaderProgram::GlShaderProgram(GLuint program, std::vector<std::string> uniforms, std::vector<std::string> samplers,
                                 std::weak_ptr<GlContext*> context, AlphaTestedLinker linkAlphaTested)
    : ShaderProgram(std::move(uniforms), std::move(samplers)),
      m_context(std::move(context)),
      m_linkAlphaTested(std::move(linkAlphaTested)) {
  m_linked[0] = Locate(program);
  // Without a linker both slots hold the same program, so either choice in Select works and the
  // destructor deletes it once.
  if (!m_linkAlphaTested) m_linked[1] = m_linked[0];
}

GlShaderProgram::Linked GlShaderProgram::Locate(GLuint program) const {
  Linked linked;
  linked.program = program;
  GLint active = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
  const auto find = [program, active](const std::string& spelled) {
    Location location;
    location.location = glGetUniformLocation(program, spelled.c_str());
    // A global that this stage's block lacks, or that the link dropped as unused, has location -1,
    // which Send skips.
    if (location.location < 0) return location;
    // The type, to send matrices, vectors and arrays their own way.
    for (GLint i = 0; i < active; ++i) {
      char buffer[256];
      GLsizei length = 0;
      glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buffer, &length, &location.size, &location.type, buffer);
      std::string activeName(buffer, static_cast<size_t>(std::max(length, 0)));
      // OpenGL lists an array as "name[0]"; with the index cut off it compares equal to the plain
      // name looked up here.
      if (activeName.ends_with("[0]")) activeName.resize(activeName.size() - 3);
      if (activeName == spelled) break;
    }
    return location;
  };
  for (const std::string& name : Uniforms()) {
    // A global used by both stages sits in two blocks with a location in each, so the pair is kept
    // and Upload sends the value to both. The entries stay parallel to Uniforms(), which lets
    // Upload pair them with Values() by index.
    linked.uniforms.push_back({find("fr_vs_globals." + name), find("fr_ps_globals." + name)});
  }
  // The executor keeps the program its last draw bound and binds only a different one: the
  // samplers' units are set with this program bound for a moment, the other put back.
  GLint bound = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  glUseProgram(program);
  for (size_t i = 0; i < Samplers().size(); ++i) {
    // A sampler the link dropped gives location -1, which glUniform1i ignores.
    glUniform1i(glGetUniformLocation(program, Samplers()[i].c_str()), static_cast<GLint>(i));
  }
  glUseProgram(static_cast<GLuint>(bound));
  linked.pixel = glGetUniformLocation(program, "fr_pixel");
  linked.alphaFunc = glGetUniformLocation(program, "fr_alphaFunc");
  linked.alphaRef = glGetUniformLocation(program, "fr_alphaRef");
  return linked;
}

GlShaderProgram::~GlShaderProgram() {
  const auto context = m_context.lock();
  if (!context || !(*context)->MakeCurrent()) return;
  glDeleteProgram(m_linked[0].program);
  // A tested variant that no draw ever asked for still has the name 0 here, which glDeleteProgram
  // ignores.
  if (m_linked[1].program != m_linked[0].program) glDeleteProgram(m_linked[1].program);
}

GLuint GlShaderProgram::Select(bool alphaTest) {
  m_selected = alphaTest ? 1 : 0;
  if (alphaTest && m_linkAlphaTested) {
    std::string errors;
    const GLuint program = m_linkAlphaTested(errors);
    // The linker runs once whether or not it succeeds: clearing it frees the shader texts it holds
    // and keeps a refused link from being tried and logged again at later draws.
    m_linkAlphaTested = nullptr;
    if (program) {
      m_linked[1] = Locate(program);
    } else {
      LogError("GlShaderProgram::Select", "the pass with the alpha test does not link; it draws untested: " + errors);
      m_linked[1] = m_linked[0];
    }
  }
  return m_linked[m_selected].program;
}

void GlShaderProgram::Upload(float pixelX, float pixelY, int alphaFunc, float alphaRef) {
  const Linked& linked = m_linked[m_selected];
  glUniform2f(linked.pixel, pixelX, pixelY);
  glUniform1i(linked.alphaFunc, alphaFunc);
  glUniform1f(linked.alphaRef, alphaRef);
  const auto& values = Values();
  for (size_t i = 0; i < linked.uniforms.size(); ++i) {
    for (const Location& location : linked.uniforms[i]) Send(location, values[i]);
  }
}

void GlShaderProgram::Send(const Location& u, const std::vector<float>& v) const {
  if (u.location < 0 || v.empty()) return;
  const auto count = [&](size_t per) {
    // The whole elements that the values fill, at least 1 and at most what the shader declares: 12
    // floats for a vec4[2] give min(12 / 4, 2) = 2. Because of the floor of 1, the vector and
    // matrix cases first check for one full element; 12 floats for a mat4 would otherwise count as
    // 1 and be read past their end.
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
  // The pixel stage is translated only once the vertex stage succeeded, so a fault in the shared
  // source is not reported twice.
  auto pixel = vertex ? TranslateHlsl(source, fileName, entries.pixelEntry, entries.pixelProfile, ShaderStage::Pixel, errors)
                      : std::nullopt;
  if (!vertex || !pixel) return nullptr;
  // The stages link only when an interpolator has the same type on both sides. This edits the GLSL
  // and the line maps, so it must come before the texts are copied below.
  MatchInterpolators(*vertex, *pixel);
  if (!m_context.MakeCurrent()) {
    errors += fileName + ": no OpenGL context\n";
    return nullptr;
  }
  // The pass links without its alpha test; the program with it is linked when a draw first tests
  // alpha, from the same text with the test's line kept.
  std::string untested = pixel->glsl;
  GlShaderProgram::AlphaTestedLinker linkAlphaTested;
  // The last occurrence is the right one, as the translator inserts the statement at the end of
  // main. A shader without it leaves the linker null, and one program then serves both kinds of
  // draw.
  if (const size_t at = untested.rfind(kAlphaTestStatement); at != std::string::npos) {
    const std::string& tested = pixel->glsl;
    untested = tested.substr(0, at) + "\n" + tested.substr(at + std::string_view(kAlphaTestStatement).size());
    // The closure owns copies of both shaders because it may run long after Compile has returned
    // and its locals are gone.
    linkAlphaTested = [testedVertex = *vertex, testedPixel = *pixel, fileName](std::string& linkErrors) {
      return LinkProgram(testedVertex.glsl, testedPixel.glsl, linkErrors, MessageNamer(testedVertex, testedPixel, fileName));
    };
  }
  const GLuint program = LinkProgram(vertex->glsl, untested, errors, MessageNamer(*vertex, *pixel, fileName));
  if (!program) return nullptr;
  // The stages' names are merged without duplicates, the vertex stage's first: {A, B} and {B, C}
  // give {A, B, C}. A sampler named in both stages thus gets a single texture unit.
  std::vector<std::string> uniforms = vertex->uniforms;
  for (const std::string& name : pixel->uniforms) {
    if (std::find(uniforms.begin(), uniforms.end(), name) == uniforms.end()) uniforms.push_back(name);
  }
  std::vector<std::string> samplers = vertex->samplers;
  for (const std::string& name : pixel->samplers) {
    if (std::find(samplers.begin(), samplers.end(), name) == samplers.end()) samplers.push_back(name);
  }
  return std::make_shared<GlShaderProgram>(program, std::move(uniforms), std::move(samplers), m_alive,
                                           std::move(linkAlphaTested));
}

}  // namespace platform::d3d9::gl
