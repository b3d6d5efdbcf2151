/*
 * Holds the translation from Direct3D 9's numbers and coordinate rules to OpenGL's. The GLSL
 * strings carry the parts that must run in shaders, and the functions are plain lookups without
 * state, so the executor can call them for each draw. The enum values are written as the numbers
 * Direct3D programs pass in.
 */
#include "platform/D3D9/GL/GlConventions.h"

namespace platform::d3d9::gl {

// The offset is multiplied by w so that it survives the perspective divide unchanged. Depth 0 at w
// = 1 becomes -1 and depth 1 stays 1.
const char* const kVertexConventions = R"(
uniform vec2 fr_pixel;
vec4 fr_toGl(vec4 clip) {
  return vec4(clip.x + fr_pixel.x * clip.w, -clip.y + fr_pixel.y * clip.w, 2.0 * clip.z - clip.w, clip.w);
}
)";

// Alpha is rounded to steps of 1/255 first, because the reference is a byte over 255: 0.5 becomes
// 128/255 and so equals a reference of 128. Without the rounding the equal and not-equal tests
// would hardly ever see a match.
const char* const kFragmentConventions = R"(
uniform int fr_alphaFunc;
uniform float fr_alphaRef;
bool fr_alphaPasses(float alpha) {
  float a = floor(alpha * 255.0 + 0.5) / 255.0;
  switch (fr_alphaFunc) {
    case 1: return false;
    case 2: return a < fr_alphaRef;
    case 3: return a == fr_alphaRef;
    case 4: return a <= fr_alphaRef;
    case 5: return a > fr_alphaRef;
    case 6: return a != fr_alphaRef;
    case 7: return a >= fr_alphaRef;
    default: return true;
  }
}
)";

const char* const kHalfPixelStatement = "gl_Position.xy += fr_pixel * gl_Position.w;";

// Alpha sits in the top byte but goes last: 0x80FF0000 gives 1, 0, 0 and about 0.5.
std::array<float, 4> ColorToFloats(Color color) {
  return {static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
          static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f};
}

// Drawing upside down reverses the winding, so Direct3D's clockwise faces are OpenGL's front faces
// under its default front-face rule.
CullFace CullFor(uint32_t cullMode) {
  switch (cullMode) {
    case 1: return {false, GL_BACK};
    case 2: return {true, GL_FRONT};
    default: return {true, GL_BACK};
  }
}

GLenum BlendFactor(uint32_t blend) {
  switch (blend) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

GLenum BlendOperation(uint32_t op) {
  switch (op) {
    case 2: return GL_FUNC_SUBTRACT;
    case 3: return GL_FUNC_REVERSE_SUBTRACT;
    case 4: return GL_MIN;
    case 5: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum CompareFunction(uint32_t func) {
  switch (func) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Values 4 and 5 stop at the ends of the stencil range, 7 and 8 wrap round.
GLenum StencilOperation(uint32_t op) {
  switch (op) {
    case 2: return GL_ZERO;
    case 3: return GL_REPLACE;
    case 4: return GL_INCR;
    case 5: return GL_DECR;
    case 6: return GL_INVERT;
    case 7: return GL_INCR_WRAP;
    case 8: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

GLenum AddressMode(uint32_t address) {
  switch (address) {
    case 2: return GL_MIRRORED_REPEAT;
    case 3: return GL_CLAMP_TO_EDGE;
    case 4: return GL_CLAMP_TO_BORDER;
    case 5: return GL_MIRRORED_REPEAT;  // mirror once: the nearest OpenGL 3.3 has
    default: return GL_REPEAT;
  }
}

// A texture without mips must not get a mipmap filter, since OpenGL treats it as incomplete and
// does not sample its picture. Filter values of 2 and above count as linear, so minFilter 3 with
// mipFilter 1 gives GL_LINEAR_MIPMAP_NEAREST.
GLenum MinFilter(uint32_t minFilter, uint32_t mipFilter, bool hasMips) {
  const bool linear = minFilter >= 2;
  if (!hasMips || mipFilter == 0) return linear ? GL_LINEAR : GL_NEAREST;
  if (mipFilter == 1) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLenum MagFilter(uint32_t magFilter) { return magFilter >= 2 ? GL_LINEAR : GL_NEAREST; }

GLenum PrimitiveMode(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

}  // namespace platform::d3d9::gl
