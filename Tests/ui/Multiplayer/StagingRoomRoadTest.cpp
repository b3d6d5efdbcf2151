// The road of a player who automatches into a room of another copy of the program and waits
// there: three other engines host staging rooms and publish their keys through their own peer
// wrappers, the own engine runs the main page's automatch tree and joins the room the ranking
// chooses, and the keep-connection pair then holds a session between the two engines until the
// host stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Version/AppVersion.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/AutomatchJobs.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"

namespace {

using gs::PeerWrapper;
using platform::gamespy::PeerHub;

class StagingRoomRoadTest : public test::MultiplayerJobsTest {
 protected:
  // Another copy whose player hosts a staging room with the skill average ("" for none).
  test::MultiplayerEngine& HostRoom(const char16_t* email, int32_t profile, const char16_t* nick,
                                    const char16_t* average) {
    Hub().AddAccount(email, u"pw", profile);
    test::MultiplayerEngine& other = AddOtherEngine();
    PeerWrapper& peer = *other.GetPeerWrapper();
    EXPECT_TRUE(ConnectAs(peer, email, nick));
    EXPECT_EQ(peer.JoinGroupRoom(kGroupId), 1);
    Pump(2);
    EXPECT_EQ(peer.CreateStagingRoom(4, u""), 1);
    Pump(2);
    EXPECT_TRUE(peer.IsInRoom(PeerWrapper::kStagingRoom));
    const kv::kvString own = peer.GetNick();
    peer.SetKey(PeerWrapper::kGroupRoom, own.c_str(), u"GP", u"0");
    peer.SetKey(PeerWrapper::kGroupRoom, own.c_str(), u"APPV", GetAppVersionString().c_str());
    peer.SetKey(PeerWrapper::kGroupRoom, own.c_str(), u"NPl", u"1");
    peer.SetKey(PeerWrapper::kGroupRoom, own.c_str(), u"MPl", u"4");
    peer.SetKey(PeerWrapper::kGroupRoom, own.c_str(), u"TSA", average);
    Pump(2);
    return other;
  }
};

TEST_F(StagingRoomRoadTest, AutomatchJoinsTheNearestRoomAndItsHostKeepsTheSessionUntilItStops) {
  HostRoom(u"bob@example.test", 202, u"Bob", u"70");
  test::MultiplayerEngine& cid = HostRoom(u"cid@example.test", 303, u"Cid", u"45");
  HostRoom(u"dee@example.test", 404, u"Dee", u"");
  ASSERT_TRUE(OwnInGroup());
  ASSERT_TRUE(OwnProfileLoaded(50.0f));

  auto* keysAndSkill = new gs::JobBatch();
  keysAndSkill->AddJob(new JobCheckStagesKeys())->AddJob(new JobWaitOwnTacticalSkill());
  auto* automatch = new gs::JobQueue();
  automatch->AddJob(keysAndSkill)->AddJob(new JobInetStageAutomatch());
  gs::JobProcessor processor(automatch);
  ASSERT_TRUE(Run(processor, 16));
  ASSERT_FALSE(processor.IsFailed());
  const std::vector<std::u16string> members = Hub().Members(PeerHub::Staging(u"Cid"));
  EXPECT_NE(std::find(members.begin(), members.end(), std::u16string(OwnPeer().GetNick())), members.end());

  JobKeepConnectionHost* host = nullptr;
  {
    // Made in Cid's program: it knows the players of Cid's room.
    test::Published here(cid);
    host = new JobKeepConnectionHost(0);
  }
  EXPECT_EQ(host->KnownPlayerCount(), 2u) << "Cid and the player who joined";
  cid.RunJob(JobKeepConnectionHost::kJobName, host);
  own.RunJob(JobKeepConnectionClient::kJobName,
             new JobKeepConnectionClient(TransportURI(u"udp", u"x", u"127.0.0.1", nullptr), 0));
  Pump(3);
  auto* client = static_cast<JobKeepConnectionClient*>(own.GetJob(JobKeepConnectionClient::kJobName));
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->IsConnected());
  Pump(10);
  EXPECT_EQ(own.GetJob(JobKeepConnectionClient::kJobName), client) << "held while the host runs";
  host->Stop();
  Pump();  // the host ends, the client hears its session close
  Pump();  // the client fails
  EXPECT_EQ(cid.GetJob(JobKeepConnectionHost::kJobName), nullptr);
  EXPECT_EQ(own.GetJob(JobKeepConnectionClient::kJobName), nullptr) << "the host's stop ended the client";
}

}  // namespace
