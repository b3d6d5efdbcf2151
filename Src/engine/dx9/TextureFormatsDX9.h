#pragma once
// The engine's texture format and pool codes as the device takes them. The engine stores Direct3D
// format numbers itself; only the six it uses pass: 21 A8R8G8B8, 22 X8R8G8B8, 34 G16R16,
// 75 D24S8, 111 R16F, 114 R32F. Pools: 0 default, 1 managed.
// Rules: any thread; an unknown code is logged and falls back (A8R8G8B8, the default pool).
#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace crv {

platform::d3d9::Format convertToDX_FORMAT(int32_t format);
platform::d3d9::Pool convertToDX_POOL(int32_t pool);

}  // namespace crv
