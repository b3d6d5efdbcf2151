#pragma once
// The video memory of the Direct3D 10 build's engine start: the dedicated memory of the adapter
// whose output shows the primary monitor (the monitor Direct3D 9 names for its adapter 0), found
// through the graphics infrastructure loaded at run time; 0 when there is no Direct3D 9 object,
// no infrastructure library, no factory, no adapter with that monitor or no readable description.
// Rules: main thread.
#include <cstdint>

namespace crv {

uint64_t queryVideoMemory();

}  // namespace crv
