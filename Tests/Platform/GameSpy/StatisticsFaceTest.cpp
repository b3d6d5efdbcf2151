// The service hub's statistics face as a server: a login gives a session that every other
// request needs, form values are URL-decoded, texts are escaped in the XML, and unknown actions
// or players are not XML.
#include <gtest/gtest.h>

#include "platform/GameSpy/ServiceHub.h"

namespace platform::gamespy {
namespace {

TEST(StatisticsFace, ALoginOpensASessionThatTheOtherRequestsNeed) {
  ServiceHub hub;
  hub.AddStatAccount("a+b@example.test", "p&w", "<Ann>", 7);
  const ServiceHub::StatAnswer refused = hub.AnswerStatistics("/action/auth", "email=a%2Bb%40example.test&password=no");
  EXPECT_EQ(refused.contentType, "text/xml");
  EXPECT_NE(refused.body.find("<Session></Session>"), std::string::npos);
  const ServiceHub::StatAnswer login = hub.AnswerStatistics("/action/auth", "email=a%2Bb%40example.test&password=p%26w");
  ASSERT_NE(login.body.find("<Session>S1</Session>"), std::string::npos) << login.body;
  EXPECT_NE(login.body.find("<Nick>&lt;Ann&gt;</Nick>"), std::string::npos);
  EXPECT_NE(login.body.find("<ProfileID>7</ProfileID>"), std::string::npos);

  EXPECT_NE(hub.AnswerStatistics("/action/get_profile_data", "SessionID=S9&playerid=7").body.find("NoSession"),
            std::string::npos);
  const ServiceHub::StatAnswer profile = hub.AnswerStatistics("/action/get_profile_data", "SessionID=S1&playerid=7");
  EXPECT_EQ(profile.status, 200);
  EXPECT_NE(profile.body.find("<armies></armies>"), std::string::npos);
  EXPECT_EQ(hub.AnswerStatistics("/action/get_profile_data", "SessionID=S1&playerid=8").status, 404);
  EXPECT_EQ(hub.AnswerStatistics("/action/unknown", "SessionID=S1&playerid=7").status, 404);
  EXPECT_EQ(hub.StatRequests("/action/auth"), 2);
  EXPECT_EQ(hub.StatRequests("/action/get_profile_data"), 3);
}

}  // namespace
}  // namespace platform::gamespy
