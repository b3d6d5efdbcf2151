// What the display's scene skip reaches of the logic: the game client it may ask for a
// fast-forward (only one whose server is in this process), the SkipMOB it queues there, and the
// step clock the program gives the server.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/SceneSkipLink.h"
#include "logic/Lockstep/ServerClock.h"
#include "logic/Lockstep/TimeCommands.h"

namespace {

TEST(GameClientSkipLink, OnlyAClientOfAServerInThisProcessMaySkipAndItsSkipIsQueuedThere) {
  logic::GameClientSkipLink& link = logic::GameClientSkipLink::Instance();
  ASSERT_EQ(logic::GetCurrentGameClient(), nullptr);
  EXPECT_FALSE(link.MaySkip()) << "no game client";
  EXPECT_FALSE(link.QueueSkip(12000));
  {
    logic::GameClient joiner(nullptr, u"uid", u"udp://host@10.0.0.2:7000", false);
    EXPECT_FALSE(link.MaySkip()) << "the server would drop it";
  }
  logic::GameClient host(nullptr, u"uid", u"local://game_v1", false);
  EXPECT_TRUE(link.MaySkip());
  EXPECT_TRUE(link.QueueSkip(12000));
  ASSERT_EQ(host.GetOutgoing().size(), 1u);
  const auto* skip = dynamic_cast<const logic::cmd::protocol::SkipMOB*>(host.GetOutgoing().front().get());
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->m_time, 12000);
}

TEST(ServerClock, TheProcessStepClockReadsTheInstalledSourceAndATestsClockStillWins) {
  logic::SetStepClockSource([] { return 1234.5; });
  EXPECT_EQ(logic::GetServerClock().StepSeconds(), 1234.5);
  EXPECT_NE(logic::GetServerClock().RealSeconds(), 1234.5) << "the real clock stays the monotonic one";
  struct TestClock : logic::ServerClock {
    double RealSeconds() override { return 1.0; }
    double StepSeconds() override { return 2.0; }
    void Sleep(uint32_t) override {}
  } own;
  logic::SetServerClock(&own);
  EXPECT_EQ(logic::GetServerClock().StepSeconds(), 2.0);
  logic::SetServerClock(nullptr);
  logic::SetStepClockSource(nullptr);
  const double real = logic::GetServerClock().RealSeconds();
  EXPECT_NEAR(logic::GetServerClock().StepSeconds(), real, 1.0) << "back on the monotonic clock";
}

}  // namespace
