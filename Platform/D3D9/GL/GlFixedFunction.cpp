/*
 * Turns one vertex text and one fragment text into up to four linked OpenGL programs, one for each
 * pairing of two preprocessor switches, and keeps each with its uniform locations. Get puts the
 * shared conventions text in front of both, which supplies fr_toGl and fr_alphaPasses. Building,
 * using and deleting the programs all need their OpenGL context to be current.
 */
#include "platform/D3D9/GL/GlFixedFunction.h"

#include <string>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/GL/GlConventions.h"
#include "platform/D3D9/GL/GlProgram.h"

namespace platform::d3d9::gl {
namespace {

// Multiplying by w cancels the later perspective divide but gives the rasteriser the w it
// interpolates with. With a viewport of 0, 0, 800, 600, a vertex at x 600, y 150 and 1/w 0.5 has
// ndc (0.5, 0.5) and w 2, so clip x and y are both 1.
const char* const kVertex = R"(
layout(location = 0) in vec4 a_position;
layout(location = 4) in vec4 a_color;
layout(location = 6) in vec4 a_texCoord;
uniform mat4 fr_worldViewProjection;
uniform bool fr_pretransformed;
uniform vec4 fr_viewport;
out vec4 v_color;
out vec2 v_texCoord;
void main() {
  vec4 clip;
  if (fr_pretransformed) {
    // Screen x, y (pixels of the target), depth and 1/w.
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - fr_viewport.x) / fr_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - fr_viewport.y) / fr_viewport.w * 2.0);
    clip = vec4(ndc, a_position.z, 1.0) * w;
  } else {
    clip = fr_worldViewProjection * a_position;
  }
  v_color = a_color;
  v_texCoord = a_texCoord.xy;
  gl_Position = fr_toGl(clip);
}
)";

// The low four bits of an argument pick the source, 16 inverts it and 32 then spreads its alpha,
// in that order: 50 is 32 + 16 + 2 and gives 1 - texel.a in all four channels. An operation
// without a branch of its own yields the diffuse colour.
const char* const kFragment = R"(
in vec4 v_color;
in vec2 v_texCoord;
uniform sampler2D fr_texture0;
uniform ivec4 fr_stage;  // D3DTOP colour op, colour arg 1, arg 2, alpha op; alpha args in fr_stage2
uniform vec4 fr_textureFactor;
out vec4 fr_color;
vec4 Argument(int argument, vec4 texel) {
  vec4 value;
  int select = argument & 15;
  if (select == 2) value = texel;
  else if (select == 3) value = fr_textureFactor;
  else value = v_color;  // diffuse, and the current colour of stage 0
  if ((argument & 16) != 0) value = vec4(1.0) - value;
  if ((argument & 32) != 0) value = vec4(value.a);
  return value;
}
vec4 Operate(int op, vec4 a, vec4 b) {
  if (op == 2) return a;
  if (op == 3) return b;
  if (op == 4) return a * b;
  if (op == 5) return clamp(a * b * 2.0, 0.0, 1.0);
  if (op == 6) return clamp(a * b * 4.0, 0.0, 1.0);
  if (op == 7) return clamp(a + b, 0.0, 1.0);
  if (op == 8) return clamp(a + b - 0.5, 0.0, 1.0);
  if (op == 10) return clamp(a - b, 0.0, 1.0);
  return v_color;  // disabled: the diffuse colour goes on
}
uniform ivec2 fr_stageAlpha;
void main() {
#ifdef FR_TEXTURED
  vec4 texel = texture(fr_texture0, v_texCoord);
  vec3 color = Operate(fr_stage.x, Argument(fr_stage.y, texel), Argument(fr_stage.z, texel)).rgb;
  float alpha = Operate(fr_stage.w, Argument(fr_stageAlpha.x, texel), Argument(fr_stageAlpha.y, texel)).a;
#else
  // A stage without a texture passes the diffuse colour and alpha on, whatever its operations.
  vec3 color = v_color.rgb;
  float alpha = v_color.a;
#endif
#ifdef FR_ALPHA_TEST
  if (!fr_alphaPasses(alpha)) discard;
#endif
  fr_color = vec4(color, alpha);
}
)";

}  // namespace

// Deletion acts on the current context, so the owner must destroy this object before that context
// goes away.
FixedFunctionPrograms::~FixedFunctionPrograms() {
  for (const FixedFunctionProgram& program : m_programs) {
    if (program.program) glDeleteProgram(program.program);
  }
}

const FixedFunctionProgram* FixedFunctionPrograms::Get(bool textured, bool alphaTest) {
  const size_t index = (textured ? 1u : 0u) + (alphaTest ? 2u : 0u);
  FixedFunctionProgram& p = m_programs[index];
  bool& tried = m_tried[index];
  if (tried) return p.program ? &p : nullptr;
  // Set before the link, so a variant that failed gives null on later calls without another
  // compile or log record.
  tried = true;
  std::string errors;
  // GLSL wants the version directive ahead of everything else, and the defines must precede the
  // #ifdef lines that read them.
  const std::string header = "#version 330 core\n";
  const std::string fragmentHeader =
      header + (textured ? "#define FR_TEXTURED 1\n" : "") + (alphaTest ? "#define FR_ALPHA_TEST 1\n" : "");
  const GLuint program =
      LinkProgram(header + kVertexConventions + kVertex, fragmentHeader + kFragmentConventions + kFragment, errors);
  if (!program) {
    LogError("FixedFunctionPrograms::Get", "the fixed-function program does not link: " + errors);
    return nullptr;
  }
  p.program = program;
  // A uniform the linker dropped, such as fr_texture0 in an untextured variant, gets location -1,
  // which glUniform calls silently ignore.
  p.worldViewProjection = glGetUniformLocation(program, "fr_worldViewProjection");
  p.pretransformed = glGetUniformLocation(program, "fr_pretransformed");
  p.viewport = glGetUniformLocation(program, "fr_viewport");
  p.pixel = glGetUniformLocation(program, "fr_pixel");
  p.stage = glGetUniformLocation(program, "fr_stage");
  p.stageAlpha = glGetUniformLocation(program, "fr_stageAlpha");
  p.textureFactor = glGetUniformLocation(program, "fr_textureFactor");
  p.alphaFunc = glGetUniformLocation(program, "fr_alphaFunc");
  p.alphaRef = glGetUniformLocation(program, "fr_alphaRef");
  p.sampler = glGetUniformLocation(program, "fr_texture0");
  // glUniform1i writes to the program in use, so it has to be bound first. It stays bound here,
  // while a cached answer binds nothing: callers must bind the result themselves.
  glUseProgram(program);
  glUniform1i(p.sampler, 0);
  return &p;
}

}  // namespace platform::d3d9::gl
