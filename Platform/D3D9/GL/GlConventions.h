#pragma once
// Direct3D 9's conventions on OpenGL, kept in this one place:
// - Matrices: the layer's matrices are row-major for row vectors (v * M). Uploaded unchanged to a
//   GLSL mat4 (no transpose), they read as the transpose, so GLSL's M * v is Direct3D's v * M.
// - Rows: targets are drawn upside down (clip y negated), so a framebuffer's first row is
//   Direct3D's top row; surfaces' bytes (top row first) go to and come from OpenGL without a flip,
//   texture coordinate v = 0 is the top row, viewports and scissors keep their numbers, and the
//   winding Direct3D calls clockwise is OpenGL's counter-clockwise.
// - Clip depth runs 0..1 in Direct3D, -1..1 in OpenGL: z' = 2z - w.
// - Pixel centres sit on whole coordinates in Direct3D 9, on halves in OpenGL: half a pixel right
//   and down, in clip space.
// - D3DCOLOR is 0xAARRGGBB, bytes B, G, R, A in memory: vertex colours are GL_BGRA attributes,
//   A8R8G8B8 pixels are GL_BGRA / GL_UNSIGNED_BYTE.
// kVertexConventions is the GLSL that every vertex shader the layer runs ends with.
#include <array>
#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/GL/GlApi.h"

namespace platform::d3d9::gl {

// GLSL 330: `uniform vec2 fr_pixel;` (1 / the viewport's width and height) and
// `vec4 fr_toGl(vec4 clip)`, which takes a Direct3D clip position to OpenGL's.
extern const char* const kVertexConventions;
// GLSL 330: `uniform int fr_alphaFunc;` (a D3DCMPFUNC, 8 "always" when the test is off),
// `uniform float fr_alphaRef;` (0-1) and `bool fr_alphaPasses(float alpha)`: Direct3D 9's alpha
// test, which OpenGL 3.3 core left to the shaders.
extern const char* const kFragmentConventions;
// The statement added at the end of a translated vertex shader's main: SPIRV-Cross already
// flips y and remaps depth, the half-pixel offset is ours.
extern const char* const kHalfPixelStatement;

// A D3DCOLOR as four floats, red first.
std::array<float, 4> ColorToFloats(Color color);

struct CullFace {
  bool enabled = false;
  GLenum face = GL_BACK;
};
// D3DCULL_NONE 1, _CW 2, _CCW 3 (the default, culls Direct3D's counter-clockwise back faces).
CullFace CullFor(uint32_t cullMode);

// D3DBLEND, D3DBLENDOP, D3DCMPFUNC, D3DSTENCILOP, D3DTEXTUREADDRESS; unknown values map to the
// Direct3D default of their state.
GLenum BlendFactor(uint32_t blend);
GLenum BlendOperation(uint32_t op);
GLenum CompareFunction(uint32_t func);
GLenum StencilOperation(uint32_t op);
GLenum AddressMode(uint32_t address);
// D3DTEXTUREFILTERTYPE for minification with the mip filter, and for magnification.
GLenum MinFilter(uint32_t minFilter, uint32_t mipFilter, bool hasMips);
GLenum MagFilter(uint32_t magFilter);
GLenum PrimitiveMode(PrimitiveType type);

}  // namespace platform::d3d9::gl
