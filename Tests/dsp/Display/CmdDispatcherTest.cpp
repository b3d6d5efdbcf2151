// The dispatcher's passes over the display commands: once per frame each, buckets, clean-up.
#include <gtest/gtest.h>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Display/DisplayServices.h"
#include "tests/dsp/CmdJournal.h"

namespace {

using test::Journal;
using test::JournalCmd;

void Queue(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }

TEST(CmdDispatcher, EachCommandStepsOncePerFrameAndIsDeletedWhenFinished) {
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  Queue(new JournalCmd(journal, "twice", 2));
  auto* once = new JournalCmd(journal, "once");
  // Queued by a running command: it runs from the next frame on.
  once->onStep = [&](dsp::CmdDispatcherBase*) { Queue(new JournalCmd(journal, "later")); };
  Queue(once);
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"twice", "once", "~once"}));
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u);
  journal.clear();
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"twice", "~twice", "later", "~later"}));
  EXPECT_TRUE(dispatcher.IsEmpty());
}

TEST(CmdDispatcher, NewBucketZeroCommandsRunBeforePendingBucketOneAndNewBucketOneLast) {
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  Queue(new JournalCmd(journal, "old0", 2, 0));
  Queue(new JournalCmd(journal, "old1", 2, 1));
  dispatcher.Update();
  journal.clear();
  Queue(new JournalCmd(journal, "new1", 1, 1));
  Queue(new JournalCmd(journal, "new0", 1, 0));
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"old0", "~old0", "new0", "~new0", "old1", "~old1", "new1", "~new1"}));
}

TEST(CmdDispatcher, SceneCleanupDiscardsTheRestOfTheFrameAndTheNextFrameRunsNormally) {
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  Queue(new JournalCmd(journal, "pending", 2));
  dispatcher.Update();
  journal.clear();
  auto* before = new JournalCmd(journal, "before");
  Queue(before);
  Queue(new dsp::cmd::SceneCleanup());
  auto* after = new JournalCmd(journal, "after");
  Queue(after);
  dispatcher.Update();
  // "pending" steps first; after the clean-up nothing more runs this frame.
  EXPECT_EQ(journal, (Journal{"pending", "~pending", "before", "~before", "~after"}));
  EXPECT_TRUE(dispatcher.IsEmpty());
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 0u) << "the clean-up's own plain command went too";
  journal.clear();
  Queue(new JournalCmd(journal, "next"));
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"next", "~next"}));
}

}  // namespace
