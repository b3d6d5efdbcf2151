#pragma once
// Direct3D 9's render states as OpenGL's fixed pipeline state: blending (separate alpha, blend
// factor), depth, stencil (two-sided), culling, colour writes, fill mode and depth bias. Only what
// changed since the last draw is sent; and the scissor test with its rectangle. The alpha test runs in the shaders (GlConventions.h).
#include <cstdint>

namespace platform::d3d9 {
class DeviceCore;
}

namespace platform::d3d9::gl {

class RenderStateCache {
 public:
  // `hasDepth`: a depth buffer is bound (without one, depth and stencil tests are off).
  void Apply(const DeviceCore& device, bool hasDepth);
  // Clears and copies write every channel and all depth and stencil bits of the whole target: opens
  // the masks and turns the scissor test off; the next Apply sends every state again.
  void PrepareClear();
  // Someone else changed OpenGL's pipeline state: the next Apply sends every state.
  void Invalidate() { m_valid = false; }

 private:
  struct Values {
    bool blend = false;
    uint32_t src = 0, dst = 0, op = 0, srcAlpha = 0, dstAlpha = 0, opAlpha = 0, blendFactor = 0;
    bool depth = false, depthWrite = false;
    uint32_t depthFunc = 0;
    bool stencil = false, twoSided = false;
    uint32_t stencilFunc = 0, stencilRef = 0, stencilMask = 0, stencilWrite = 0, stencilFail = 0, stencilZFail = 0,
             stencilPass = 0, ccwFunc = 0, ccwFail = 0, ccwZFail = 0, ccwPass = 0;
    uint32_t cull = 0, colorWrite = 0, fill = 0, depthBias = 0, slopeBias = 0;
    bool scissor = false;
    int32_t scissorLeft = 0, scissorTop = 0, scissorRight = 0, scissorBottom = 0;
    float pointSize = 1.0f;
    bool operator==(const Values&) const = default;
  };
  Values m_applied;
  bool m_valid = false;
};

}  // namespace platform::d3d9::gl
