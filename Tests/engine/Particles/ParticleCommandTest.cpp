// The "particles" console command: preloading counts lines, the render point index takes the
// count, letter case counts, and nothing works without an active particles service.
#include <gtest/gtest.h>

#include <string>

#include "engine/Particles/PS_ParticlesCommand.h"
#include "engine/Particles/PS_RenderPoint.h"
#include "engine/Particles/ParticlesService.h"
#include "engine/Particles/tPS_main.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Runs "particles" lines through the shared console and checks the preload counter and the render
// point index they change. The fixture registers the command before each test, while the fake
// service is registered only when a test calls StartService, and its public flag then switches it
// between active and inactive. Counter, index and shader queue outlive a test, so TearDown sets
// them back to 0, -1 and empty.
class FakeParticlesService : public kv::SubsystemImpl<FakeParticlesService>, public crv::ParticlesService {
 public:
  static constexpr const char* kTypeName = "crv::ParticlesSubsystem";
  bool IsParticlesActive() const override { return active; }
  bool active = true;
};

class ParticlesCommand : public ::testing::Test {
 protected:
  void SetUp() override { crv::RegisterParticlesCommand(); }
  void TearDown() override {
    // Tests that never called StartService have nothing to shut down.
    if (service != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(service);
    crv::PS_SetPreloadCounter(0);
    crv::PS_SetRenderPointIndex(-1);
    crv::PS_ClearShaderQueue();
  }
  void StartService() {
    // The pointer is kept so that a test can change `active` later and TearDown can name the
    // service to stop.
    service = new FakeParticlesService();
    kv::SubsystemRegistry::RegisterSubsystem(service);
  }
  static bool Run(const char16_t* line) { return kv::kvConsole::getInstance()->Execute(line); }

  FakeParticlesService* service = nullptr;
};

TEST_F(ParticlesCommand, TheRenderPointTakesTheCountOfPreloadLines) {
  StartService();
  EXPECT_TRUE(kv::kvConsole::getInstance()->HasCommand(u"particles"));
  // The index takes the current counter, here 0, which differs from the -1 that TearDown leaves as
  // the unset value.
  EXPECT_TRUE(Run(u"particles set_render_point"));
  EXPECT_EQ(crv::PS_RenderPointIndex(), 0) << "before any preload: before the first batch";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Run(u"particles preload fx/a.fx tex/a.dds"));
  EXPECT_TRUE(Run(u"particles set_render_point"));
  EXPECT_EQ(crv::PS_RenderPointIndex(), 3) << "a pair preloaded again still counts";
  // The reset returns the counter to 0, so the next set_render_point replaces the 3 with 0.
  EXPECT_TRUE(Run(u"particles reset_config"));
  EXPECT_TRUE(Run(u"particles set_render_point"));
  EXPECT_EQ(crv::PS_RenderPointIndex(), 0);
  EXPECT_TRUE(Run(u"particles preload"));
  EXPECT_EQ(crv::PS_PreloadCounter(), 1) << "a line without names counts too";
}

TEST_F(ParticlesCommand, SubCommandsCompareWithLetterCase) {
  StartService();
  // The service is active here, so each refusal comes from the sub-command: wrong case, missing or
  // unknown.
  for (const char16_t* line : {u"particles Preload a b", u"particles SET_RENDER_POINT", u"particles Reset_config",
                               u"particles", u"particles unknown"}) {
    EXPECT_FALSE(Run(line)) << kv::kvString(line).ToUtf8();
  }
  EXPECT_EQ(crv::PS_PreloadCounter(), 0);
  EXPECT_EQ(crv::PS_RenderPointIndex(), -1);
}

TEST_F(ParticlesCommand, EverythingFailsWithoutAnActiveService) {
  // Run once with no service registered and once with an inactive one. The index must stay at -1,
  // since a set_render_point that worked would store 0.
  const auto allFail = [] {
    for (const char16_t* line : {u"particles preload a b", u"particles reset_config", u"particles set_render_point"}) {
      EXPECT_FALSE(Run(line)) << kv::kvString(line).ToUtf8();
    }
    EXPECT_EQ(crv::PS_PreloadCounter(), 0);
    EXPECT_EQ(crv::PS_RenderPointIndex(), -1);
  };
  allFail();
  StartService();
  service->active = false;
  allFail();
}

}  // namespace
