// The state blocks and the effect state manager: only changes the device does not hold reach it;
// a block's later entry wins; numbers outside the cache's tables reach the device uncached.
#include <gtest/gtest.h>

#include <memory>

#include "engine/dx9/StateBlockDX9.h"
#include "engine/dx9/crvStateManagerDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9States.h"

namespace {

namespace rs = platform::d3d9::RenderState;
namespace ss = platform::d3d9::SamplerState;
namespace ts = platform::d3d9::StageState;
using platform::d3d9::Result;

// A device and a manager on it. A value written straight on the device and still there after a
// manager call shows that the call never reached the device.
class StateManagerDX9 : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::d3d9::Direct3D9 d3d;
    platform::d3d9::PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 64;
    ASSERT_EQ(d3d.CreateDevice(0, 0, p, device), Result::Ok);
    manager = std::make_unique<crv::crvStateManagerDX9>(*device);
  }

  std::unique_ptr<platform::d3d9::Device> device;
  std::unique_ptr<crv::crvStateManagerDX9> manager;
};

TEST_F(StateManagerDX9, SendsARenderStateOnlyWhenTheDeviceDoesNotHoldIt) {
  device->SetRenderState(rs::CullMode, 7);  // behind the manager's back
  EXPECT_EQ(manager->SetRenderState(rs::CullMode, 3), Result::Ok);
  EXPECT_EQ(device->GetRenderState(rs::CullMode), 7u) << "cull 3 is the default: not sent";
  EXPECT_EQ(manager->SetRenderState(rs::CullMode, 1), Result::Ok);
  EXPECT_EQ(device->GetRenderState(rs::CullMode), 1u);
  device->SetRenderState(rs::CullMode, 7);
  manager->SetRenderState(rs::CullMode, 1);
  EXPECT_EQ(device->GetRenderState(rs::CullMode), 7u) << "a second identical call is not sent";
}

TEST_F(StateManagerDX9, CachesTheFirstVertexSamplerInSlot17) {
  EXPECT_EQ(crv::crvStateManagerDX9::samplerIndex(257, ss::MagFilter), 17 * 14 + ss::MagFilter);
  manager->SetSamplerState(257, ss::MagFilter, 2);
  EXPECT_EQ(device->GetSamplerState(257, ss::MagFilter), 2u);
  EXPECT_EQ(manager->cachedSamplerState(257, ss::MagFilter), 2u);
  device->SetSamplerState(257, ss::MagFilter, 3);
  manager->SetSamplerState(257, ss::MagFilter, 2);
  EXPECT_EQ(device->GetSamplerState(257, ss::MagFilter), 3u);
  // Sampler 17 is no sampler slot of its own: it never shares slot 17's cache.
  EXPECT_EQ(manager->cachedSamplerState(17, ss::MagFilter), 0u);
}

TEST_F(StateManagerDX9, ResetDeviceMakesTheCacheTheDefaultsAgain) {
  manager->SetRenderState(rs::CullMode, 1);
  manager->SetSamplerState(0, ss::MinFilter, 2);
  manager->SetTextureStageState(1, ts::ColorOp, 4);
  device->Reset(device->GetPresentParameters());
  manager->resetDevice(*device);
  EXPECT_EQ(manager->cachedRenderState(rs::CullMode), 3u);
  EXPECT_EQ(manager->cachedSamplerState(0, ss::MinFilter), 1u);
  EXPECT_EQ(manager->cachedStageState(1, ts::ColorOp), 1u);
  device->SetRenderState(rs::CullMode, 3);
  manager->SetRenderState(rs::CullMode, 1);
  EXPECT_EQ(device->GetRenderState(rs::CullMode), 1u) << "a state set before the reset is sent again";
}

// Numbers past the tables are the device's to judge; the cache is never indexed with them.
TEST_F(StateManagerDX9, PassesNumbersOutsideItsTablesToTheDeviceUncached) {
  struct Case {
    const char* what;
    Result (*call)(crv::crvStateManagerDX9&);
  };
  const Case cases[] = {
      {"render state 210", [](crv::crvStateManagerDX9& m) { return m.SetRenderState(210, 1); }},
      {"render state 0xFFFFFFFF", [](crv::crvStateManagerDX9& m) { return m.SetRenderState(0xFFFFFFFFu, 1); }},
      {"sampler 16", [](crv::crvStateManagerDX9& m) { return m.SetSamplerState(16, ss::MagFilter, 2); }},
      {"sampler type 14", [](crv::crvStateManagerDX9& m) { return m.SetSamplerState(0, 14, 2); }},
      {"stage 8", [](crv::crvStateManagerDX9& m) { return m.SetTextureStageState(8, ts::ColorOp, 2); }},
      {"stage type 33", [](crv::crvStateManagerDX9& m) { return m.SetTextureStageState(0, 33, 2); }},
  };
  for (const Case& c : cases) {
    // Twice: an uncached state is sent every time, and the device's answer comes back unchanged.
    EXPECT_EQ(c.call(*manager), Result::InvalidCall) << c.what;
    EXPECT_EQ(c.call(*manager), Result::InvalidCall) << c.what;
  }
  EXPECT_EQ(manager->cachedRenderState(210), 0u);
  EXPECT_EQ(manager->cachedStageState(8, ts::ColorOp), 0u);
}

TEST_F(StateManagerDX9, ABlockWithCullTwiceLeavesTheLaterValue) {
  crv::StateBlockDX9 block;
  block.addRenderState(rs::CullMode, 1);
  block.addRenderState(rs::CullMode, 3);
  block.apply(device.get(), manager.get());
  EXPECT_EQ(device->GetRenderState(rs::CullMode), 3u);
  EXPECT_EQ(manager->cachedRenderState(rs::CullMode), 3u);
}

TEST_F(StateManagerDX9, ABlockResetsShadersFirstAndDoesNothingWithoutADevice) {
  std::shared_ptr<platform::d3d9::VertexShader> vs;
  std::shared_ptr<platform::d3d9::PixelShader> ps;
  device->CreateVertexShader(vs);
  device->CreatePixelShader(ps);
  device->SetVertexShader(vs);
  device->SetPixelShader(ps);
  crv::StateBlockDX9 block;
  block.setShaderResets(true, false);
  block.addRenderState(rs::CullMode, 1);
  block.apply(nullptr, manager.get());
  EXPECT_EQ(device->GetRenderState(rs::CullMode), 3u);
  block.apply(device.get(), manager.get());
  EXPECT_EQ(device->GetVertexShader(), nullptr);
  EXPECT_EQ(device->GetPixelShader(), ps);
  block.clear();
  EXPECT_FALSE(block.resetsVertexShader());
  EXPECT_TRUE(block.renderStates().empty());
}

TEST(StateBlockDX9, DefaultsSetEverySamplerAndStageAndTakeAnAnisotropyChange) {
  crv::StateBlockDX9 block;
  block.fillDefaults();
  EXPECT_EQ(block.samplerStates().size(), 16u * 10u);
  EXPECT_EQ(block.textureStageStates().size(), 8u * 17u);
  ASSERT_FALSE(block.renderStates().empty());
  EXPECT_EQ(block.renderStates().front().state, rs::CullMode);
  // Fog end is the word 1, not the float 1.0.
  for (const auto& e : block.renderStates()) {
    if (e.state == rs::FogEnd) {
      EXPECT_EQ(e.value, 1u);
    }
  }
  EXPECT_TRUE(block.setSamplerValue(ss::MaxAnisotropy, 8));
  for (const auto& e : block.samplerStates()) {
    if (e.type == ss::MaxAnisotropy) {
      EXPECT_EQ(e.value, 8u);
    }
  }
  EXPECT_FALSE(block.setSamplerValue(ss::ElementIndex, 1));
}

}  // namespace
