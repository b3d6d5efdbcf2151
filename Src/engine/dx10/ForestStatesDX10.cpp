/*
 * Makes five fixed state objects once and sets them on the device together. create() has to
 * succeed before apply(), which passes on whatever is held, and release() drops all five so that
 * created() turns false.
 */
#include "engine/dx10/ForestStatesDX10.h"

#include "engine/dx9/SpeedTreeDxCall.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

d3d10::RasterizerDesc Rasterizer(d3d10::CullMode cull) {
  d3d10::RasterizerDesc desc;
  desc.fillMode = d3d10::FillMode::Solid;
  desc.cullMode = cull;
  // With this winding, culling back faces (code 1) drops the triangles that run clockwise on
  // screen.
  desc.frontCounterClockwise = true;
  desc.depthClipEnable = true;
  return desc;
}

}  // namespace

bool ForestStatesDX10::create(d3d10::Device& device) {
  d3d10::DepthStencilDesc depth;
  depth.depthEnable = true;
  depth.depthWriteAll = true;
  depth.depthFunc = d3d10::Comparison::Less;
  SPEEDTREE_DX_CALL(device.CreateDepthStencilState(depth, m_depth));
  SPEEDTREE_DX_CALL(device.CreateRasterizerState(Rasterizer(d3d10::CullMode::None), m_cullNone));
  SPEEDTREE_DX_CALL(device.CreateRasterizerState(Rasterizer(d3d10::CullMode::Front), m_cullFront));
  SPEEDTREE_DX_CALL(device.CreateRasterizerState(Rasterizer(d3d10::CullMode::Back), m_cullBack));
  d3d10::BlendDesc blend;
  blend.blendEnable.fill(false);
  blend.renderTargetWriteMask.fill(0xF);
  SPEEDTREE_DX_CALL(device.CreateBlendState(blend, m_blend));
  // Success is judged by the five pointers held, not by the results of the calls.
  return created();
}

void ForestStatesDX10::release() {
  m_depth.reset();
  m_cullNone.reset();
  m_cullFront.reset();
  m_cullBack.reset();
  m_blend.reset();
}

// Returns a reference to the member itself, so a later release() empties what the caller sees;
// copy the pointer to keep the state.
const std::shared_ptr<d3d10::RasterizerState>& ForestStatesDX10::rasterizerFor(uint32_t cullCode) const {
  switch (cullCode) {
    case 1:
      return m_cullBack;
    case 2:
      return m_cullFront;
    default:
      return m_cullNone;
  }
}

void ForestStatesDX10::apply(d3d10::Device& device, uint32_t cullCode) const {
  device.OMSetDepthStencilState(m_depth, 0);
  // The blend factor has no effect while blending is off; the full mask leaves every sample
  // writable.
  device.OMSetBlendState(m_blend, {0.0f, 0.0f, 0.0f, 0.0f}, 0xFFFFFFFFu);
  device.RSSetState(rasterizerFor(cullCode));
}

}  // namespace crv
