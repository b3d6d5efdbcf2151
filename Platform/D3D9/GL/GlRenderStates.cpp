/*
 * Turns the device's render states into OpenGL calls, sending only the differences. Apply gathers
 * all the states into a Values, compares it with m_applied, sends each group that differs and then
 * stores the new set. While m_valid is false the comparison is ignored and every group is sent,
 * apart from the scissor rectangle when its test is off. PrepareClear changes the masks behind the
 * cache and so clears m_valid.
 */
#include "platform/D3D9/GL/GlRenderStates.h"

#include <bit>

#include "platform/D3D9/DeviceCore.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlConventions.h"

namespace platform::d3d9::gl {
namespace {

void Toggle(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// A point list's size in pixels as Direct3D 9 rasterises it: the state clamped to its bounds, and
// never below the one pixel OpenGL draws at the least (or for a size that is not a number).
float PointSize(float size, float least, float most) {
  // The lower bound is applied last and wins if the bounds cross: size 10 with most 4 and least 6
  // gives 6.
  if (size > most) size = most;
  if (size < least) size = least;
  return size >= 1.0f ? size : 1.0f;
}

}  // namespace

void RenderStateCache::PrepareClear() {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  glDisable(GL_SCISSOR_TEST);
  // m_applied no longer describes what OpenGL has, so comparing with it would leave the masks open
  // for the next draw.
  m_valid = false;
}

void RenderStateCache::Apply(const DeviceCore& device, bool hasDepth) {
  const auto rs = [&device](uint32_t state) { return device.GetRenderState(state); };
  Values v;
  v.blend = rs(RenderState::AlphaBlendEnable) != 0;
  v.src = rs(RenderState::SrcBlend);
  v.dst = rs(RenderState::DestBlend);
  v.op = rs(RenderState::BlendOp);
  const bool separate = rs(RenderState::SeparateAlphaBlendEnable) != 0;
  // Without separate alpha blending the alpha fields repeat the colour ones. OpenGL always gets
  // both sets, and changes to the unused alpha states cause no calls.
  v.srcAlpha = separate ? rs(RenderState::SrcBlendAlpha) : v.src;
  v.dstAlpha = separate ? rs(RenderState::DestBlendAlpha) : v.dst;
  v.opAlpha = separate ? rs(RenderState::BlendOpAlpha) : v.op;
  v.blendFactor = rs(RenderState::BlendFactor);
  // Depth, depth writes and stencil are all forced off without a depth buffer, so gaining or
  // losing one counts as a change even if the device's states stay the same.
  v.depth = hasDepth && rs(RenderState::ZEnable) != 0;
  v.depthWrite = hasDepth && rs(RenderState::ZWriteEnable) != 0;
  v.depthFunc = rs(RenderState::ZFunc);
  v.stencil = hasDepth && rs(RenderState::StencilEnable) != 0;
  v.twoSided = rs(RenderState::TwoSidedStencilMode) != 0;
  v.stencilFunc = rs(RenderState::StencilFunc);
  v.stencilRef = rs(RenderState::StencilRef);
  v.stencilMask = rs(RenderState::StencilMask);
  v.stencilWrite = rs(RenderState::StencilWriteMask);
  v.stencilFail = rs(RenderState::StencilFail);
  v.stencilZFail = rs(RenderState::StencilZFail);
  v.stencilPass = rs(RenderState::StencilPass);
  // In one-sided mode the back faces take the same stencil settings as the front ones, so OpenGL's
  // two-sided calls serve both modes.
  v.ccwFunc = v.twoSided ? rs(RenderState::CcwStencilFunc) : v.stencilFunc;
  v.ccwFail = v.twoSided ? rs(RenderState::CcwStencilFail) : v.stencilFail;
  v.ccwZFail = v.twoSided ? rs(RenderState::CcwStencilZFail) : v.stencilZFail;
  v.ccwPass = v.twoSided ? rs(RenderState::CcwStencilPass) : v.stencilPass;
  v.cull = rs(RenderState::CullMode);
  v.colorWrite = rs(RenderState::ColorWriteEnable);
  v.fill = rs(RenderState::FillMode);
  v.depthBias = rs(RenderState::DepthBias);
  v.slopeBias = rs(RenderState::SlopeScaleDepthBias);
  // The states hold the bits of floats. PointSize never returns a NaN, which would differ from
  // itself and defeat the equality test below.
  v.pointSize = PointSize(std::bit_cast<float>(rs(RenderState::PointSize)),
                          std::bit_cast<float>(rs(RenderState::PointSizeMin)),
                          std::bit_cast<float>(rs(RenderState::PointSizeMax)));
  v.scissor = rs(RenderState::ScissorTestEnable) != 0;
  // The rectangle stays zero while the test is off, so moving it then sends nothing.
  if (v.scissor) {
    const Rect rect = device.GetScissorRect();
    v.scissorLeft = rect.left;
    v.scissorTop = rect.top;
    v.scissorRight = rect.right;
    v.scissorBottom = rect.bottom;
  }
  if (m_valid && v == m_applied) return;
  // A reference, not a copy: m_applied may only be overwritten after the last comparison.
  const Values& old = m_applied;
  const bool all = !m_valid;
  if (all || v.blend != old.blend) Toggle(GL_BLEND, v.blend);
  if (all || v.src != old.src || v.dst != old.dst || v.srcAlpha != old.srcAlpha || v.dstAlpha != old.dstAlpha) {
    glBlendFuncSeparate(BlendFactor(v.src), BlendFactor(v.dst), BlendFactor(v.srcAlpha), BlendFactor(v.dstAlpha));
  }
  if (all || v.op != old.op || v.opAlpha != old.opAlpha) glBlendEquationSeparate(BlendOperation(v.op), BlendOperation(v.opAlpha));
  if (all || v.blendFactor != old.blendFactor) {
    const auto factor = ColorToFloats(v.blendFactor);
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
  }
  if (all || v.depth != old.depth) Toggle(GL_DEPTH_TEST, v.depth);
  if (all || v.depthWrite != old.depthWrite) glDepthMask(v.depthWrite ? GL_TRUE : GL_FALSE);
  if (all || v.depthFunc != old.depthFunc) glDepthFunc(CompareFunction(v.depthFunc));
  if (all || v.stencil != old.stencil) Toggle(GL_STENCIL_TEST, v.stencil);
  // Direct3D's clockwise faces are OpenGL's front faces here (GlConventions.h); its
  // counter-clockwise stencil states belong to the back faces.
  if (all || v.stencilFunc != old.stencilFunc || v.stencilRef != old.stencilRef || v.stencilMask != old.stencilMask ||
      v.ccwFunc != old.ccwFunc) {
    // The reference value and the read mask are common to both faces; only the comparison differs.
    glStencilFuncSeparate(GL_FRONT, CompareFunction(v.stencilFunc), static_cast<GLint>(v.stencilRef), v.stencilMask);
    glStencilFuncSeparate(GL_BACK, CompareFunction(v.ccwFunc), static_cast<GLint>(v.stencilRef), v.stencilMask);
  }
  if (all || v.stencilFail != old.stencilFail || v.stencilZFail != old.stencilZFail || v.stencilPass != old.stencilPass ||
      v.ccwFail != old.ccwFail || v.ccwZFail != old.ccwZFail || v.ccwPass != old.ccwPass) {
    glStencilOpSeparate(GL_FRONT, StencilOperation(v.stencilFail), StencilOperation(v.stencilZFail),
                        StencilOperation(v.stencilPass));
    glStencilOpSeparate(GL_BACK, StencilOperation(v.ccwFail), StencilOperation(v.ccwZFail), StencilOperation(v.ccwPass));
  }
  // Sets the write mask of both faces, as there is a single state for it here.
  if (all || v.stencilWrite != old.stencilWrite) glStencilMask(v.stencilWrite);
  if (all || v.cull != old.cull) {
    const CullFace cull = CullFor(v.cull);
    Toggle(GL_CULL_FACE, cull.enabled);
    glCullFace(cull.face);
    // The winding is fixed; the cull mode is expressed only through the enabled flag and the face
    // that CullFor returns.
    glFrontFace(GL_CCW);
  }
  if (all || v.colorWrite != old.colorWrite) {
    // Bits 1, 2, 4 and 8 are red, green, blue and alpha: a value of 7 writes the colour and leaves
    // the target's alpha alone.
    glColorMask((v.colorWrite & 1) != 0, (v.colorWrite & 2) != 0, (v.colorWrite & 4) != 0, (v.colorWrite & 8) != 0);
  }
  // 1 draws points, 2 draws lines, and any other value fills.
  if (all || v.fill != old.fill) glPolygonMode(GL_FRONT_AND_BACK, v.fill == 1 ? GL_POINT : v.fill == 2 ? GL_LINE : GL_FILL);
  if (all || v.depthBias != old.depthBias || v.slopeBias != old.slopeBias) {
    // Compared as raw bits above and read as floats only here. A depth bias of 0.0001 becomes
    // about 1678 steps; the slope factor passes unscaled.
    const float bias = std::bit_cast<float>(v.depthBias);
    const float slope = std::bit_cast<float>(v.slopeBias);
    Toggle(GL_POLYGON_OFFSET_FILL, bias != 0.0f || slope != 0.0f);
    // Direct3D's bias is in depth units, OpenGL's in steps of a 24-bit depth buffer.
    glPolygonOffset(slope, bias * 16777215.0f);
  }
  if (all || v.scissor != old.scissor) Toggle(GL_SCISSOR_TEST, v.scissor);
  // Rows are top first in the targets (as Clear's rectangles are sent).
  if (v.scissor && (all || v.scissorLeft != old.scissorLeft || v.scissorTop != old.scissorTop ||
                    v.scissorRight != old.scissorRight || v.scissorBottom != old.scissorBottom)) {
    // OpenGL takes a corner and a size, so left 10 and right 110 give a width of 100. The top goes
    // in as y without a flip.
    glScissor(v.scissorLeft, v.scissorTop, v.scissorRight - v.scissorLeft, v.scissorBottom - v.scissorTop);
  }
  // The programs write no point size of their own, so the rasteriser takes this one.
  if (all || v.pointSize != old.pointSize) glPointSize(v.pointSize);
  // Stored only now that every group has been compared with the old values.
  m_applied = v;
  m_valid = true;
}

}  // namespace platform::d3d9::gl
