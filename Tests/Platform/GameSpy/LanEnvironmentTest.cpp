// The kit's LAN address and base port from the environment: a dotted address becomes the bind
// address and the only browse target, a port in range the base port; anything else is refused with
// a record and leaves the settings as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameSpy/LanEnvironment.h"

namespace {

using platform::gamespy::ApplyLanEnvironment;
using platform::gamespy::KitSettings;

TEST(LanEnvironmentTest, ADottedAddressBindsAndIsTheOnlyBrowseTarget) {
  KitSettings settings;
  EXPECT_TRUE(ApplyLanEnvironment(settings, "127.0.0.1", "44497").empty());
  EXPECT_EQ(settings.bindAddress, "127.0.0.1");
  EXPECT_EQ(settings.browseTargets, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(settings.lanBasePort, 44497);
}

TEST(LanEnvironmentTest, UnsetValuesLeaveTheDefaults) {
  KitSettings settings;
  EXPECT_TRUE(ApplyLanEnvironment(settings, nullptr, nullptr).empty());
  EXPECT_EQ(settings.bindAddress, KitSettings().bindAddress);
  EXPECT_TRUE(settings.browseTargets.empty()) << "the interfaces' broadcast addresses";
  EXPECT_EQ(settings.lanBasePort, 0);
}

TEST(LanEnvironmentTest, MalformedValuesAreRefusedAndChangeNothing) {
  const struct {
    const char* address;
    const char* port;
  } cases[] = {{"", ""},           {"0.0.0.0", "0"},           {"127.0.0.1:80", "-1"},
               {"256.1.1.1", "65337"}, {"host.example", "44497x"}, {"1.2.3", " 44497"},
               {"127.0.0.1 ", "99999999999"}};
  for (const auto& c : cases) {
    KitSettings settings;
    const std::vector<std::string> refused = ApplyLanEnvironment(settings, c.address, c.port);
    ASSERT_EQ(refused.size(), 2u) << c.address << " / " << c.port;
    EXPECT_NE(refused[0].find("FIELDRUN_LAN_ADDRESS"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("FIELDRUN_LAN_PORT"), std::string::npos) << refused[1];
    EXPECT_EQ(settings.bindAddress, KitSettings().bindAddress) << c.address;
    EXPECT_TRUE(settings.browseTargets.empty()) << c.address;
    EXPECT_EQ(settings.lanBasePort, 0) << c.port;
  }
}

TEST(LanEnvironmentTest, TheHighestBasePortLeavesTheGameSocketsTheirRange) {
  KitSettings settings;
  EXPECT_TRUE(ApplyLanEnvironment(settings, nullptr, "65336").empty());
  EXPECT_EQ(settings.lanBasePort, 65336);
  EXPECT_EQ(ApplyLanEnvironment(settings, nullptr, "65337").size(), 1u);
  EXPECT_EQ(settings.lanBasePort, 65336);
}

}  // namespace
