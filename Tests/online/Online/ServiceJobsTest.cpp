// The service jobs over the engine's services: the engine's mode switch, the availability check on
// the scripted service hub, the statistics jobs without a statistics host, the key publishing job
// over the peer wrapper's shell, and the LAN lobby jobs over the transport's in-process layers.
#include <gtest/gtest.h>

#include <memory>

#include "online/Online/gsAvailabilityWrapper.h"
#include "online/Online/gsEngineJobs.h"
#include "online/Online/gsInetJobs.h"
#include "online/Online/gsLanJobs.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsStatJobs.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/GameSpy/Services.h"
#include "tests/online/Online/OnlineJobsFixture.h"

namespace {

using gs::JobProcessor;
using kv::kvString;

class ServiceJobsTest : public test::OnlineJobsTest {};

// ----- the engine and its availability check ------------------------------------------------------

TEST_F(ServiceJobsTest, InitEngineWithTheCurrentModeFinishesAndTouchesNothing) {
  // GetLobbyClient makes the client when there is none, while the Find functions just look.
  // Comparing the pointers later shows that the job did not replace it.
  gs::LobbyClient* client = m_engine->GetLobbyClient();
  JobProcessor same(new gs::JobInitEngine(app::OnlineSession::kModeLAN));
  EXPECT_TRUE(same.IsFinished());
  EXPECT_FALSE(same.IsFailed());
  EXPECT_EQ(m_engine->FindLobbyClient(), client) << "the services of the mode stay";
  EXPECT_EQ(m_engine->GetUniqueId(), kHostUid);

  // A mode the job does not know ends it at once as failed. The processor reports a failed job as
  // finished too.
  JobProcessor unknown(new gs::JobInitEngine(7));
  EXPECT_TRUE(unknown.IsFinished());
  EXPECT_TRUE(unknown.IsFailed());

  m_engine->SetInstance(nullptr);
  JobProcessor noEngine(new gs::JobInitEngine(app::OnlineSession::kModeLAN));
  EXPECT_TRUE(noEngine.IsFinished());
  EXPECT_TRUE(noEngine.IsFailed());
  // Put back before the processors above are destroyed at the end of the test.
  m_engine->SetInstance(m_engine.get());
}

struct AvailabilityCase {
  // What the hub answers, one value after another: 0 keeps the check waiting, 1 ends it well and 2
  // makes it fail, as the two rows show.
  std::vector<int32_t> answers;
  bool failed;
};

TEST_F(ServiceJobsTest, AvailableCheckWaitsForTheAnswerAndStopsTheCheckAtItsEnd) {
  for (const AvailabilityCase& row : {AvailabilityCase{{0, 0, 1}, false}, AvailabilityCase{{0, 2}, true}}) {
    platform::gamespy::ServiceHub hub;
    platform::gamespy::InstallServiceHub(&hub);
    hub.ScriptAvailability("duvidozivo", row.answers);
    JobProcessor check(new gs::JobAvailableCheck());
    EXPECT_FALSE(check.IsFinished());
    // Five rounds are enough for the longer script, which ends with its third answer.
    EXPECT_TRUE(Run(check, 5));
    EXPECT_EQ(check.IsFailed(), row.failed);
    EXPECT_NE(m_engine->FindAvailabilityWrapper()->GetState(), gs::AvailabilityWrapper::kRunning);
    ChangeMode();  // the outcome goes with the wrapper
    platform::gamespy::ReleaseAvailabilityCheck();
    // The hub is local to this round of the loop and was installed by pointer, so it is taken out
    // before it is destroyed.
    platform::gamespy::InstallServiceHub(nullptr);
  }
}

TEST_F(ServiceJobsTest, AJobWhoseServiceWentWithAModeChangeFailsAtItsNextPoll) {
  platform::gamespy::ServiceHub hub;
  platform::gamespy::InstallServiceHub(&hub);
  // A lone 0 leaves the check pending, so the mode change is what ends the job.
  hub.ScriptAvailability("duvidozivo", {0});
  JobProcessor check(new gs::JobAvailableCheck());
  EXPECT_FALSE(check.IsFinished());
  ChangeMode();
  EXPECT_TRUE(check.IsFinished());
  EXPECT_TRUE(check.IsFailed());
  // Asked with Find, since Get would make the wrapper whose absence is checked.
  EXPECT_EQ(m_engine->FindAvailabilityWrapper(), nullptr) << "the job's end makes no new wrapper";
  platform::gamespy::ReleaseAvailabilityCheck();
  platform::gamespy::InstallServiceHub(nullptr);
}

// ----- statistics: no host is set, so every request fails at once ----------------------------------

TEST_F(ServiceJobsTest, StatisticsJobsFailAtTheirFirstPollWithoutAServer) {
  // Well-formed login data, so the missing host is what fails the login and not an empty field.
  gs::LoginInfo account{u"a@b.c", u"secret", u"nick", u""};
  std::unique_ptr<gs::Job> jobs[] = {std::make_unique<gs::JobStatLogin>(account),
                                     std::make_unique<gs::JobStatGetArmies>(),
                                     std::make_unique<gs::pvtWaitOwnProfile>()};
  for (auto& job : jobs) {
    // The processor takes over the job, hence the release from the unique_ptr.
    JobProcessor processor(job.release());
    EXPECT_TRUE(processor.IsFinished());
    EXPECT_TRUE(processor.IsFailed());
  }
  EXPECT_FALSE(m_engine->GetStatService().IsLoggedIn());
  EXPECT_EQ(m_engine->GetStatService().GetLoginState(), 0) << "the failed login is logged out";
}

TEST_F(ServiceJobsTest, LeaderboardAndReportChecksWaitForTheirStateAndFailOnItsError) {
  // Started by hand instead of through a JobProcessor, so the job's own answers are seen: a failed
  // check says IsFailed but not IsFinished, where a processor would report both.
  gs::JobStatCheckLeaderboardData board;
  board.Start();
  EXPECT_FALSE(board.IsFinished()) << "never asked";
  EXPECT_FALSE(board.IsFailed());
  {
    gs::StatService& service = m_engine->GetStatService();
    // The leaderboard is used under the service's lock, and the block ends the hold before the job
    // is asked again.
    std::lock_guard<std::recursive_mutex> lock(service.GetLock());
    EXPECT_FALSE(service.GetLeaderboard().Request(gs::StatLeaderboard::LeaderboardQuery{}));
  }
  EXPECT_FALSE(board.IsFinished());
  EXPECT_TRUE(board.IsFailed()) << "no statistics host: the request failed";

  gs::JobStatCheckReport report;
  report.Start();
  // Waiting is neither finished nor failed, so a job with nothing to report yet simply stays
  // pending.
  EXPECT_FALSE(report.IsFinished()) << "no combat yet";
  EXPECT_FALSE(report.IsFailed());
  // Both jobs look the engine up when asked, not just at their start, so they fail once it is
  // gone.
  m_engine->SetInstance(nullptr);
  EXPECT_TRUE(board.IsFailed()) << "without an engine";
  EXPECT_TRUE(report.IsFailed());
  m_engine->SetInstance(m_engine.get());
}

// ----- publishing keys over the peer wrapper's shell ----------------------------------------------

gs::JobInetSetKeys* KeysJob() {
  // The caller owns the job; handing it to a JobProcessor passes that on. The second room key has
  // a null value, which AddRoomKey has to accept.
  auto* job = new gs::JobInetSetKeys();
  job->AddRoomKey(gs::PeerWrapper::kStagingRoom, u"map", u"Ardennes");
  job->AddRoomKey(gs::PeerWrapper::kStagingRoom, u"note", nullptr);
  job->AddPlayerKey(gs::PeerWrapper::kStagingRoom, u"nick", u"side", u"ger");
  return job;
}

TEST_F(ServiceJobsTest, SetKeysWithoutAKitFailsAtOnceAndForgetsItsKeys) {
  JobProcessor none(KeysJob());
  EXPECT_TRUE(none.IsFinished());
  EXPECT_TRUE(none.IsFailed()) << "no peer wrapper";
  EXPECT_EQ(m_engine->FindPeerWrapper(), nullptr) << "the job makes none";

  // GetPeerWrapper makes the wrapper even without a hub, but it then holds an error. This is a
  // second way to fail, after the missing wrapper above.
  gs::PeerWrapper* peer = m_engine->GetPeerWrapper();
  ASSERT_TRUE(peer->HasError()) << "without the hub the kit is not available";
  gs::JobInetSetKeys shell;
  shell.AddRoomKey(gs::PeerWrapper::kStagingRoom, u"map", u"Ardennes");
  shell.Start();
  EXPECT_TRUE(shell.IsFinished());
  EXPECT_TRUE(shell.IsFailed());
  // No processor runs this job, so the test gives the closing notice itself. False stands for
  // failure and is what empties the key list.
  shell.OnFinish(false);
  EXPECT_TRUE(shell.GetKeys().empty()) << "the failure withdraws what it published";
}

TEST_F(ServiceJobsTest, SetKeysOnAKitSucceedsAndItsUndoEmptiesTheList) {
  platform::gamespy::ServiceHub hub;
  // Installed before the wrapper is made, so that CreatePeer finds a kit.
  platform::gamespy::InstallServiceHub(&hub);
  gs::PeerWrapper* peer = m_engine->GetPeerWrapper();
  ASSERT_TRUE(peer->CreatePeer());
  ASSERT_FALSE(peer->HasError());
  gs::JobInetSetKeys job;
  job.AddRoomKey(gs::PeerWrapper::kStagingRoom, u"map", u"Ardennes");
  // Uses the same name, "map", as the room key. The count of 2 below shows that room and player
  // keys are kept apart.
  job.AddPlayerKey(gs::PeerWrapper::kStagingRoom, u"nick", u"map", u"player's");
  job.Start();
  EXPECT_TRUE(job.IsFinished());
  EXPECT_FALSE(job.IsFailed());
  job.OnFinish(true);
  EXPECT_EQ(job.GetKeys().size(), 2u) << "success keeps the keys";
  // A failure notice after a success still withdraws the keys; this is how a published list is
  // undone.
  job.OnFinish(false);
  EXPECT_TRUE(job.GetKeys().empty());
  job.OnFinish(false);
  EXPECT_TRUE(job.GetKeys().empty()) << "a second notice does nothing";
  // The peer is shut down while the hub is still installed, as the hub is a local of this test.
  peer->Shutdown();
  platform::gamespy::InstallServiceHub(nullptr);
}

// ----- the LAN lobby -----------------------------------------------------------------------------

TEST_F(ServiceJobsTest, StageCreateStartsTheLobbyAndJoinsTheHostsOwnClient) {
  JobProcessor create(new gs::JobLANStageCreate());
  // Starting the server and joining the client take several rounds, so the job is still pending
  // right after it is made.
  EXPECT_FALSE(create.IsFinished());
  EXPECT_TRUE(Run(create, 10));
  EXPECT_FALSE(create.IsFailed());
  EXPECT_TRUE(m_engine->FindLobbyServer()->IsListening());
  gs::LobbyClient* client = m_engine->FindLobbyClient();
  EXPECT_TRUE(client->IsJoined());
  EXPECT_TRUE(client->IsHost(kHostUid));

  JobProcessor ready(new gs::JobLobbySetClientKey(kHostUid, u"Ready", u"1"));
  // The job is done when the client sees the value returned through the lobby, not when it was
  // sent, so the key can be read once Run succeeds.
  EXPECT_FALSE(ready.IsFinished()) << "the value has not come back yet";
  EXPECT_TRUE(Run(ready, 10));
  EXPECT_FALSE(ready.IsFailed());
  // The key's pointer is read under the client's lock, and the hold lasts through both checks.
  gs::LocableGuard hold(*client);
  ASSERT_NE(client->GetClientKey(kHostUid, u"Ready"), nullptr);
  EXPECT_EQ(*client->GetClientKey(kHostUid, u"Ready"), u"1");
}

TEST_F(ServiceJobsTest, AStageCreateThatFailsLeavesNoLobbyOpen) {
  // m_server is separate from the engine's own lobby server. Starting it first takes the name, so
  // the job's server cannot listen.
  ASSERT_TRUE(m_server->Start()) << "another lobby server holds the name";
  JobProcessor create(new gs::JobLANStageCreate());
  EXPECT_TRUE(Run(create, 10));
  EXPECT_TRUE(create.IsFailed());
  EXPECT_FALSE(m_engine->FindLobbyServer()->IsListening());
  // The failed job also cleans up the client side: -1 means that no session is left.
  EXPECT_EQ(m_engine->FindLobbyClient()->GetSession(), -1) << "the client is disconnected";
}

TEST_F(ServiceJobsTest, StageJoinForAStageTheBrowserHasNotFoundFailsWithoutMakingAClient) {
  JobProcessor join(new gs::JobLANStageJoin(u"nobody"));
  EXPECT_TRUE(join.IsFinished());
  EXPECT_TRUE(join.IsFailed());
  EXPECT_EQ(m_engine->FindLobbyClient(), nullptr);

  // Now a client exists but has joined nothing. The job has to fail on the unknown stage again and
  // not accept the client as a result.
  m_engine->GetLobbyClient();
  JobProcessor again(new gs::JobLANStageJoin(u"nobody"));
  EXPECT_TRUE(again.IsFinished());
  EXPECT_TRUE(again.IsFailed()) << "a client left from before is not taken for a join";
}

TEST_F(ServiceJobsTest, LobbyJobsFailWhenTheLobbyClientGoesOrHoldsAnError) {
  JobProcessor create(new gs::JobLANStageCreate());
  ASSERT_TRUE(Run(create, 10));
  m_engine->FindLobbyServer()->Stop();  // the clients are told "$MSG_LOBBY_SHUTDOWN"
  // The client still exists here but holds the shutdown error, and that alone makes the job fail.
  JobProcessor ready(new gs::JobLobbySetClientKey(kHostUid, u"Ready", u"1"));
  EXPECT_TRUE(Run(ready, 10));
  EXPECT_TRUE(ready.IsFailed());
  EXPECT_TRUE(m_engine->FindLobbyClient()->HasError());
  // The error goes with the old client, so the next job starts out pending instead of failing at
  // once.
  ChangeMode();
  JobProcessor gone(new gs::JobLobbySetClientKey(kHostUid, u"Ready", u"1"));
  EXPECT_FALSE(gone.IsFinished());
  // Takes the services away while the job waits, and its next poll reports the failure.
  ChangeMode();
  EXPECT_TRUE(gone.IsFinished());
  EXPECT_TRUE(gone.IsFailed());
}

}  // namespace
