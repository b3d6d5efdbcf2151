/*
 * Fills a requested number of pixels with one flat colour in an offscreen target and waits until
 * OpenGL has finished. Create builds a private context, a program and a framebuffer with colour
 * and depth-stencil storage; Draw then splits the pixel count into rectangles, which Rectangle
 * converts to clip space and draws. Each entry point makes the context current itself, except
 * Rectangle, which relies on the state Draw has set.
 */
#include "platform/D3D9/GL/GlFlatFrame.h"

#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlProgram.h"

namespace platform::d3d9::gl {
namespace {

// The rectangle's corners come from the vertex number: no vertex buffer to read.
const char* const kVertex = R"(#version 330 core
uniform vec4 fr_rectangle;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  gl_Position = vec4(mix(fr_rectangle.xy, fr_rectangle.zw, corner), 0.0, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
out vec4 fr_color;
void main() { fr_color = vec4(0.25, 0.5, 0.75, 1.0); }
)";

}  // namespace

// On failure the result is null and `why` holds the reason; the partly built frame is released by
// its destructor. Sizes of zero are refused here because Draw divides by the width and its loop
// would never end with an empty target.
std::unique_ptr<GlFlatFrame> GlFlatFrame::Create(uint32_t width, uint32_t height, std::string& why) {
  if (width == 0 || height == 0) {
    why = "the target has no pixels";
    return nullptr;
  }
  std::unique_ptr<GlFlatFrame> frame(new GlFlatFrame());
  frame->m_context = GlContext::CreateOffscreen(why);
  if (!frame->m_context || !frame->m_context->MakeCurrent()) {
    // A reason already given by CreateOffscreen is kept.
    if (why.empty()) why = "the offscreen context cannot be made current";
    return nullptr;
  }
  frame->m_width = width;
  frame->m_height = height;
  std::string errors;
  frame->m_program = LinkProgram(kVertex, kFragment, errors);
  if (!frame->m_program) {
    why = "the flat program does not link: " + errors;
    return nullptr;
  }
  frame->m_rectangle = glGetUniformLocation(frame->m_program, "fr_rectangle");
  // The vertex array holds no attributes, but a core profile refuses to draw without one bound.
  glGenVertexArrays(1, &frame->m_vertexArray);
  glGenTextures(1, &frame->m_colour);
  glBindTexture(GL_TEXTURE_2D, frame->m_colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  // The texture has level 0 only; without this limit the default mipmap filter would make it
  // incomplete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &frame->m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, frame->m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &frame->m_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, frame->m_framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame->m_colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frame->m_depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    why = "the flat frame's target is incomplete";
    return nullptr;
  }
  return frame;
}

// The context member outlives this body, so it can still be made current for the deletions. Names
// of 0 are ignored by the glDelete calls.
GlFlatFrame::~GlFlatFrame() {
  if (!m_context || !m_context->MakeCurrent()) return;
  glDeleteFramebuffers(1, &m_framebuffer);
  glDeleteRenderbuffers(1, &m_depth);
  glDeleteTextures(1, &m_colour);
  glDeleteVertexArrays(1, &m_vertexArray);
  if (m_program) glDeleteProgram(m_program);
}

void GlFlatFrame::Rectangle(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  // Edges on pixel boundaries cover exactly the pixels whose centres lie inside.
  const auto x = [this](uint32_t at) { return static_cast<float>(at) * 2.0f / static_cast<float>(m_width) - 1.0f; };
  // There is no flip, so row 0 is the bottom row in OpenGL's terms; with a height of 200, row 50
  // lands at -0.5.
  const auto y = [this](uint32_t at) { return static_cast<float>(at) * 2.0f / static_cast<float>(m_height) - 1.0f; };
  glUniform4f(m_rectangle, x(left), y(top), x(right), y(bottom));
  // Vertices 0 to 3 give corners (0,0), (1,0), (0,1) and (1,1), the order a strip needs for two
  // triangles.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlFlatFrame::Draw(uint64_t pixels) {
  if (!m_context->MakeCurrent()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glViewport(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
  // Every pixel is tested against and written into the depth buffer, as a frame's are (and it
  // keeps the rasteriser off its shortcut for flat two-dimensional fills).
  glEnable(GL_DEPTH_TEST);
  // Every rectangle lies at the same depth, so a strict comparison would reject the repeated
  // fills; GL_ALWAYS lets each one write.
  glDepthFunc(GL_ALWAYS);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  // Like the scissor test, the colour and depth masks also limit glClear, so they are set before
  // it.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glUseProgram(m_program);
  glBindVertexArray(m_vertexArray);
  // On a 100 by 50 target, 12345 pixels make two full fills, then 23 full rows, then 45 pixels of
  // row 23.
  const uint64_t whole = static_cast<uint64_t>(m_width) * m_height;
  for (; pixels >= whole; pixels -= whole) Rectangle(0, 0, m_width, m_height);
  const auto rows = static_cast<uint32_t>(pixels / m_width);
  if (rows > 0) Rectangle(0, 0, m_width, rows);
  // The remainder is below a full target, so when pixels are left over, `rows` is less than the
  // height and the extra row fits.
  if (const auto rest = static_cast<uint32_t>(pixels % m_width); rest > 0) Rectangle(0, rows, rest, rows + 1);
  glFinish();
}

}  // namespace platform::d3d9::gl
