#pragma once
// The forest kit's check of a Direct3D call: a failure writes the kit's two error records (where
// the call is and the error's name) and the caller goes on.
// Rules: main thread.
#include <source_location>

#include "platform/D3D9/D3D9Types.h"

// True when `result` succeeded; otherwise logs "SPT. DirectX call failed in file %s, line %d\n"
// and "SPT. DirectX error code: [%s]\n" and answers false.
bool SpeedTreeDxCall(platform::d3d9::Result result, std::source_location where = std::source_location::current());
