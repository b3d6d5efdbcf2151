// The particle root on the Direct3D 9 renderer over the headless adapter: it draws through the
// renderer's effect state manager, and a device reset hands it the new one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/tPS_interface.h"
#include "engine/Particles/tPS_main.h"
#include "tests/engine/dx9/RendererDX9ShadowFixture.h"

namespace {

class ParticlesOnDX9 : public test::RendererDX9Passes {
 protected:
  void SetUp() override {
    RendererDX9Passes::SetUp();
    ASSERT_TRUE(Start());
    crv::facade::EnginePointer() = engine.get();
  }
  void TearDown() override {
    crv::PS_Shutdown();
    // Its frames stepped the process-wide wind.
    crv::PS_ResetGlobals();
    crv::facade::EnginePointer() = nullptr;
    RendererDX9Passes::TearDown();
  }
};

TEST_F(ParticlesOnDX9, TheRootDrawsThroughTheRenderersStateManagerAndTakesTheNewOneAfterAReset) {
  const auto before = corvidEngGetEffectStateManager();
  ASSERT_NE(before, nullptr);
  crv::PS_Startup();
  ASSERT_NE(crv::PS_Binding(), nullptr);
  EXPECT_EQ(crv::PS_Binding()->Root()->StateManager(), before);

  // The way a real loss arrives: the device reports itself lost, the next frame sees it.
  Device().LoseDevice();
  Renderer().frame();
  Device().RegainDevice();
  Renderer().frame();
  ASSERT_FALSE(Renderer().deviceNotReady());
  const auto after = corvidEngGetEffectStateManager();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(crv::PS_Binding()->Root()->StateManager(), after);
}

}  // namespace
