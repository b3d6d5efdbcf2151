#pragma once
// The floor of a frame's pixel work on this OpenGL: pixels shaded with one flat colour by the
// smallest program OpenGL takes (the corners of a rectangle in, a constant colour out: no texture,
// no depth test, no blending) into a colour and depth target of their own, on an offscreen context
// of their own. The frame benchmarks measure the layer's frames against it in the same run, so
// that the ratio says how far a frame is from what its pixels cost at least.
// Rules: one thread; every call makes the context current.
#include <cstdint>
#include <memory>
#include <string>

namespace platform::d3d9::gl {

class GlContext;

class GlFlatFrame {
 public:
  // A target of `width` x `height`; null, with the reason in `why`, without an offscreen context
  // or when OpenGL refuses the program or the target.
  static std::unique_ptr<GlFlatFrame> Create(uint32_t width, uint32_t height, std::string& why);
  GlFlatFrame(const GlFlatFrame&) = delete;
  GlFlatFrame& operator=(const GlFlatFrame&) = delete;
  ~GlFlatFrame();

  // One frame: the target's colour and depth cleared, then `pixels` pixels shaded (whole targets
  // first, then the rows left, then the part of a row left), finished (glFinish) before it returns.
  void Draw(uint64_t pixels);

 private:
  GlFlatFrame() = default;
  void Rectangle(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
  std::unique_ptr<GlContext> m_context;
  uint32_t m_width = 0, m_height = 0;
  uint32_t m_program = 0, m_vertexArray = 0, m_framebuffer = 0, m_colour = 0, m_depth = 0;
  int32_t m_rectangle = -1;  // the uniform: left, top, right, bottom in clip space
};

}  // namespace platform::d3d9::gl
