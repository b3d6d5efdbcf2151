#include <gtest/gtest.h>

#include "zorez/CommandLine/kvCommandLine.h"
#include "app/Version/AppVersion.h"

namespace app {
namespace {

kv::kvString NoContent() { return u""; }
kv::kvString TwoContentPacks() { return u"12.34"; }

class AppVersionTest : public testing::Test {
 protected:
  void TearDown() override { SetContentIdSource(nullptr); }
};

TEST_F(AppVersionTest, JoinsGameVersionBuildAndContentIds) {
  const kv::kvString plain = kv::kvString(u"1.02:") + kv::kvCommandLine::Instance().GetBuild();
  EXPECT_EQ(GetAppVersionString(), plain);

  SetContentIdSource(&NoContent);
  EXPECT_EQ(GetAppVersionString(), plain);

  SetContentIdSource(&TwoContentPacks);
  EXPECT_EQ(GetAppVersionString(), plain + u":12.34");
}

}  // namespace
}  // namespace app
