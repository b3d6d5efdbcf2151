/*
 * Turns a Direct3D result into a bool, logging a failure's place before its error name without
 * stopping the caller.
 */
#include "engine/dx9/SpeedTreeDxCall.h"

#include "zorez/Log/kvLog.h"

bool SpeedTreeDxCall(platform::d3d9::Result result, const char* file, int line) {
  if (platform::d3d9::Succeeded(result)) return true;
  kv::kvLog::ErrorA("SPT. DirectX call failed in file %s, line %d\n", file, line);
  kv::kvLog::ErrorA("SPT. DirectX error code: [%s]\n", platform::d3d9::ResultName(result));
  return false;
}
