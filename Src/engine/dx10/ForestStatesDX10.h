#pragma once
// The forest's render states on Direct3D 10, made once as state objects: depth test and writes
// with "less", solid fill with counter-clockwise front faces and depth clipping under three cull
// modes, and blending off with every colour channel written. The forest asks for the rasterizer
// state by the cull codes of its Direct3D 9 design: 0 none, 1 back faces, 2 front faces. A failed
// creation writes the kit's two "SPT." records.
// Rules: main thread.
#include <cstdint>
#include <memory>

#include "platform/D3D10/D3D10Device.h"

namespace crv {

class ForestStatesDX10 {
 public:
  // False when any state could not be made (each failure logged).
  bool create(platform::d3d10::Device& device);
  void release();
  // The rasterizer state of a cull code; code 0 (and an unknown one) culls nothing.
  const std::shared_ptr<platform::d3d10::RasterizerState>& rasterizerFor(uint32_t cullCode) const;
  // Depth, blend and the rasterizer of the code on the device.
  void apply(platform::d3d10::Device& device, uint32_t cullCode) const;
  bool created() const { return m_depth && m_blend && m_cullNone && m_cullBack && m_cullFront; }

 private:
  std::shared_ptr<platform::d3d10::DepthStencilState> m_depth;
  std::shared_ptr<platform::d3d10::RasterizerState> m_cullNone;
  std::shared_ptr<platform::d3d10::RasterizerState> m_cullFront;
  std::shared_ptr<platform::d3d10::RasterizerState> m_cullBack;
  std::shared_ptr<platform::d3d10::BlendState> m_blend;
};

}  // namespace crv
