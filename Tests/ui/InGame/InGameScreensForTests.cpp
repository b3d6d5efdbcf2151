#include "tests/ui/InGame/InGameScreensForTests.h"

#include <gtest/gtest.h>

#include "tests/Support/ProcessReset.h"
#include "ui/InGame/UIInGameScreens.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {
namespace {

// Registers and boots the factory once for the whole run (booted here, the boot's log record comes
// before any test captures the log) and shuts it down at the end.
class InGameScreensEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (auto* screens = dynamic_cast<kv::Subsystem*>(RegisterInGameScreens()))
      kv::SubsystemRegistry::BootSubsystem(screens);
  }
  void TearDown() override {
    if (UIInGameScreens* screens = UIInGameScreens::Instance()) kv::SubsystemRegistry::ShutdownSubsystem(screens);
  }
};

void ResetHudLayout() { UICombatantHuman::s_withObjectiveContainer = true; }

const bool kRegistered = (testing::AddGlobalTestEnvironment(new InGameScreensEnvironment()),
                          AddProcessReset(&ResetHudLayout), true);

}  // namespace

void SetHudsWithObjectiveContainer(bool with) { UICombatantHuman::s_withObjectiveContainer = with; }

}  // namespace test
