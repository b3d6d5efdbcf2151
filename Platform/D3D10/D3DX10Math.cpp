#include "platform/D3D10/D3DX10Math.h"

#include "platform/D3D9/D3D9Device.h"

namespace platform::d3d10 {

d3d9::Vector3 Vec3Project(const d3d9::Vector3& v, const ViewportDesc& viewport, const d3d9::Matrix& projection,
                          const d3d9::Matrix& view, const d3d9::Matrix& world) {
  // The corner is added afterwards: the Direct3D 9 viewport's corner cannot be negative.
  const d3d9::Viewport corner{0, 0, viewport.width, viewport.height, viewport.minDepth, viewport.maxDepth};
  d3d9::Vector3 p = d3d9::Vec3Project(v, corner, projection, view, world);
  p.x += static_cast<float>(viewport.topLeftX);
  p.y += static_cast<float>(viewport.topLeftY);
  return p;
}

}  // namespace platform::d3d10
