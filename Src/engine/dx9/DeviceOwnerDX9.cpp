/*
 * Finds the device owner with a dynamic_cast, which turns a null renderer into null too.
 */
#include "engine/dx9/DeviceOwnerDX9.h"

#include "engine/Renderer/Renderer.h"

namespace crv {

DeviceOwnerDX9* DeviceOwnerDX9::current() { return dynamic_cast<DeviceOwnerDX9*>(Renderer::instance()); }

}  // namespace crv
