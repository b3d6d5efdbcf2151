#pragma once
// The D3DX 10 maths the renderer calls beside the Direct3D 9 layer's (platform/D3D9/D3DXMath.h,
// which both shapes use as they are): the projection of a point to a Direct3D 10 viewport, whose
// corner may lie left of or above the target.
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/D3DXMath.h"

namespace platform::d3d10 {

// World * view * projection, the perspective divide, then x to [topLeftX, topLeftX + width] left
// to right, y to [topLeftY, topLeftY + height] top to bottom, z to [minDepth, maxDepth].
d3d9::Vector3 Vec3Project(const d3d9::Vector3& v, const ViewportDesc& viewport, const d3d9::Matrix& projection,
                          const d3d9::Matrix& view, const d3d9::Matrix& world);

}  // namespace platform::d3d10
