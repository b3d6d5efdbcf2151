#pragma once
// The forest kit's check of a Direct3D call: a failure writes the kit's two error records (where
// the call is and the error's name) and the caller goes on.
// Rules: main thread.
#include "platform/D3D9/D3D9Types.h"

// True when `result` succeeded; otherwise logs "SPT. DirectX call failed in file %s, line %d\n"
// with the caller's file and line and "SPT. DirectX error code: [%s]\n", and answers false.
bool SpeedTreeDxCall(platform::d3d9::Result result, const char* file, int line);

// The check at the place of the call (the standard library's source location is not available
// to every compiler the code is built with).
#define SPEEDTREE_DX_CALL(call) SpeedTreeDxCall((call), __FILE__, __LINE__)
