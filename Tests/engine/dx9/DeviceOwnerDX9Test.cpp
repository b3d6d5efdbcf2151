// The Direct3D 9 resources find their renderer only when the engine's renderer is a Direct3D 9 one.
#include <gtest/gtest.h>

#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/dx9/DeviceOwnerDX9.h"

namespace {

TEST(DeviceOwnerDX9, AnotherBackEndsRendererIsNoDeviceOwner) {
  EXPECT_EQ(crv::DeviceOwnerDX9::current(), nullptr);
  crv::HeadlessRenderer renderer;
  EXPECT_EQ(crv::DeviceOwnerDX9::current(), nullptr);
}

}  // namespace
