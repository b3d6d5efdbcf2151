#include <gtest/gtest.h>

#include "zorez/CommandLine/kvCommandLine.h"
#include "app/Version/AppVersion.h"

namespace app {
namespace {

// With the profile's content ids: Tests/app/Profile/ProfileTest.cpp.
TEST(AppVersionTest, WithoutAProfileIsTheGameVersionAndTheBuild) {
  EXPECT_EQ(GetAppVersionString(), kv::kvString(u"1.02:") + kv::kvCommandLine::Instance().GetBuild());
}

}  // namespace
}  // namespace app
