// The statistics jobs of a match start against the hub's statistics face: waiting while the
// service declines, a refused creation, the multiplayer mode's absence, and their lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/Support/LogCapture.h"
#include "tests/ui/Multiplayer/PreMatchFixture.h"
#include "ui/Multiplayer/MultiplayerStatJobs.h"

namespace {

using gs::JobProcessor;
using test::Machine;

// One machine, Hal, runs each test, and his player list supplies the profile ids for the creation
// request: 5 and 11 arrive at the hub as "5,11". RunFor serves runs that should keep waiting,
// RunToEnd those that should finish.
class StatJobs : public test::PreMatchTest {
 protected:
  void SetUp() override {
    PreMatchTest::SetUp();
    hal = &AddMachine(u"Hal", 5);
    hal->players.list = {{u"Hal", 5}, {u"Ann", 11}};
  }
  gs::StatService& Service() { return hal->engine.GetStatService(); }
  // Polls with pumps in between until the run ended or `polls` polls passed.
  bool RunFor(JobProcessor& run, int polls) {
    // The run is polled before each pump, so one that is finished at the start returns true
    // without any pumping.
    for (int i = 0; i < polls; ++i) {
      if (Poll(*hal, run)) return true;
      Pump();
    }
    return false;
  }
  bool RunToEnd(JobProcessor& run) {
    return PumpUntil([&] { return Poll(*hal, run); });
  }
  Machine* hal = nullptr;
};

TEST_F(StatJobs, NotLoggedInBothWaitUntilTheirTreeIsAborted) {
  // A combat is put in place first so that its reset shows: the status must fall to 0 although the
  // creation itself is declined.
  Service().SetCombatId(u"c1", false);
  JobProcessor create(new JobStatCreateCombat(true, 1));
  EXPECT_FALSE(RunFor(create, 20));
  EXPECT_EQ(Service().GetCombatStatus(), 0) << "reset, and the creation declined";
  EXPECT_EQ(Services().StatRequests("/action/create_combat"), 0);
  create.Abort();

  Service().SetCombatId(u"c1", false);
  JobProcessor enter(new JobEnterCombat());
  EXPECT_FALSE(RunFor(enter, 20));
  EXPECT_EQ(Service().GetCombatStatus(), 2) << "still created";
  test::LogCapture log;
  // The abort makes the job write its last line, so Hal is made the active machine first, as for a
  // poll.
  Activate(*hal);
  enter.Abort();
  EXPECT_NE(log.Text().find(u"] JobEnterCombat: Finished(fail)"), std::u16string::npos);
}

TEST_F(StatJobs, ARefusedCreationFailsAndLeavesNoCombat) {
  ASSERT_TRUE(Connect(*hal));
  // One refusal is enough: the job must fail on it and clear the combat id, not try again.
  Services().RefuseStatRequests("/action/create_combat", 1);
  JobProcessor create(new JobStatCreateCombat(false, 0));
  ASSERT_TRUE(RunToEnd(create));
  EXPECT_TRUE(create.IsFailed());
  EXPECT_EQ(Service().GetCombatStatus(), 0);
  EXPECT_TRUE(Service().GetCombatId().empty());
  EXPECT_EQ(Services().LastStatForm("/action/create_combat")["players"], "5,11");
}

TEST_F(StatJobs, OutsideTheMultiplayerModeNothingIsAskedAndNothingChanged) {
  ASSERT_TRUE(Connect(*hal));
  // With this off, the player list answers "no value" for its profile ids, so the job has nothing
  // to send. It still succeeds, because the combat set by hand counts as created.
  hal->players.multiplayer = false;
  Service().SetCombatId(u"c1", true);
  JobProcessor create(new JobStatCreateCombat(false, 0));
  ASSERT_TRUE(RunToEnd(create));
  EXPECT_FALSE(create.IsFailed()) << "the combat the service holds is created";
  EXPECT_EQ(Service().GetCombatId(), u"c1");
  EXPECT_EQ(Services().StatRequests("/action/create_combat"), 0);
}

TEST_F(StatJobs, CreateThenEnterWritesEachLineOncePerRun) {
  ASSERT_TRUE(Connect(*hal));
  test::LogCapture log;
  Activate(*hal);
  // The enter job is queued behind the creation, so the final status 4 needs both to have
  // succeeded.
  JobProcessor run((new gs::JobQueue())->AddJob(new JobStatCreateCombat(true, 255))->AddJob(new JobEnterCombat()));
  ASSERT_TRUE(RunToEnd(run));
  EXPECT_FALSE(run.IsFailed());
  EXPECT_EQ(Service().GetCombatStatus(), 4);
  EXPECT_TRUE(Service().IsRanked());
  EXPECT_EQ(Services().LastStatForm("/action/create_combat")["type"], "255");
  for (const char16_t* job : {u"JobStatCreateCombat", u"JobEnterCombat"}) {
    for (const char16_t* what : {u"Started", u"Done", u"Finished(success)"}) {
      // The search text is for example "] JobEnterCombat: Done". A record counts only if it opens
      // with "[" and ends exactly where that text ends, so longer lines that merely contain it are
      // not counted.
      const std::u16string line = std::u16string(u"] ") + job + u": " + what;
      const auto lines = log.Lines();
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](const std::u16string& l) { return l.rfind(u"[", 0) == 0 && l.find(line) != std::u16string::npos && l.size() == l.find(line) + line.size(); }),
                1)
          << kv::kvString(line).ToUtf8();
    }
  }
}

}  // namespace
