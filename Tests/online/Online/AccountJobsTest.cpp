// The presence account jobs over the presence wrapper: without the service they fail at once; on
// the hub they log in, fetch the ticket, list nicks and create an account, and undo at their end.
#include <gtest/gtest.h>

#include <functional>

#include "online/Online/gsAccountJobs.h"
#include "online/Online/gsJob.h"
#include "tests/online/Online/PresenceTestSupport.h"

namespace {

using gs::JobProcessor;
using gs::PresenceWrapper;

// Runs account jobs against the test hub, or without it, and checks the state each one leaves in
// the presence wrapper and the engine. Most jobs go to a JobProcessor, which is polled between
// pumps of the hub; a few are started and ended by hand to look at single calls. Since jobs share
// the engine's one wrapper, a test disconnects or drops the services before the next job where the
// earlier one would affect it.
class AccountJobsTest : public test::PresenceTest {
 protected:
  // Polls the processor once per tick, at most `ticks` times; true once it ended.
  bool Run(JobProcessor& processor, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      if (processor.IsFinished()) return true;
      Pump();
    }
    // One more look after the last pump, so a job that this pump completes still counts.
    return processor.IsFinished();
  }
};

TEST_F(AccountJobsTest, WithoutTheServiceEveryAccountJobFailsAtOnce) {
  RemoveHub();
  // Makers instead of finished jobs, so each job is created in its own turn, after the services of
  // the one before were dropped.
  const std::function<gs::Job*()> makers[] = {
      [] { return new gs::JobGPLogin(Ann(), false); },
      [] { return new gs::JobGetLoginTicket(Ann(), false); },
      [] { return new gs::JobGetNicks(Ann()); },
      [] { return new gs::JobCreateAccount(Ann(), true); },
  };
  for (const auto& make : makers) {
    gs::Job* job = make();
    job->Start();
    EXPECT_TRUE(job->IsFailed());
    // No processor drives this job, so the test makes the closing call and deletes the job itself.
    job->OnFinish(false);
    delete job;
    EXPECT_EQ(Presence().GetState(), PresenceWrapper::kDisconnected) << "the failure disconnects";
    engine.DropServices();
  }
}

TEST_F(AccountJobsTest, LoginStaysConnectedAndAFailedOneDisconnects) {
  JobProcessor login(new gs::JobGPLogin(Ann(), false));
  EXPECT_TRUE(Run(login, 5));
  EXPECT_TRUE(Presence().IsConnected()) << "a login job leaves the account logged in";
  // The login left the account connected; the failing job has to start from a disconnected
  // wrapper.
  Presence().Disconnect();

  auto* wrong = new gs::JobGPLogin(Account(u"ann@example.test", u"Ann", u"bad"), false);
  JobProcessor failing(wrong);
  EXPECT_TRUE(Run(failing, 5));
  EXPECT_EQ(Presence().GetState(), PresenceWrapper::kDisconnected);
  EXPECT_TRUE(engine.HasError());
}

TEST_F(AccountJobsTest, TicketNicksAndNewAccountEndDisconnected) {
  auto* ticket = new gs::JobGetLoginTicket(Ann(), false);
  bool finished = false;
  JobProcessor fetch(ticket);
  // Polls at most five times and does not pump again once the job has ended.
  for (int i = 0; i < 5 && !finished; ++i) {
    finished = fetch.IsFinished();
    if (!finished) Pump();
  }
  EXPECT_TRUE(finished);
  // The ticket is stored in the engine, so it is still there after the job has disconnected.
  EXPECT_EQ(engine.GetLoginTicket(), kv::kvString(u"ANNTICKET0123456789abcde"));
  EXPECT_EQ(Presence().GetState(), PresenceWrapper::kDisconnected);

  JobProcessor nicks(new gs::JobGetNicks(Ann()));
  EXPECT_TRUE(Run(nicks, 5));
  EXPECT_EQ(Presence().GetNickList(), std::vector<kv::kvString>{kv::kvString(u"Ann")});
  EXPECT_EQ(Presence().GetState(), PresenceWrapper::kDisconnected);

  const gs::LoginInfo dan = Account(u"dan@example.test", u"Dan");
  JobProcessor create(new gs::JobCreateAccount(dan, true));
  EXPECT_TRUE(Run(create, 5));
  EXPECT_EQ(Presence().GetState(), PresenceWrapper::kDisconnected);
  // Logging in with the same details shows that the account really exists on the hub, not only
  // that the job ended.
  JobProcessor login(new gs::JobGPLogin(dan, false));
  EXPECT_TRUE(Run(login, 5));
  EXPECT_TRUE(Presence().IsConnected()) << "the new account logs in";
}

TEST_F(AccountJobsTest, AJobWhoseWrapperWentFails) {
  gs::JobGetNicks job(Ann());
  job.Start();
  EXPECT_FALSE(job.IsFailed());
  engine.DropServices();
  EXPECT_TRUE(job.IsFailed());
  // A failed job does not report itself finished as well, so a caller has to ask for both.
  EXPECT_FALSE(job.IsFinished());
  job.OnFinish(false);  // nothing to disconnect, no wrapper made
  EXPECT_EQ(engine.FindPresenceWrapper(), nullptr);
}

}  // namespace
