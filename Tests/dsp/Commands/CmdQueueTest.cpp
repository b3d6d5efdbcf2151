// The display command queue and the commands below the logic.
#include <gtest/gtest.h>

#include <memory>

#include "dsp/Commands/CmdQueue.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneCleanup.h"
#include "tests/dsp/CmdJournal.h"
#include "zorez/Console/kvConsole.h"

namespace {

using test::Journal;
using test::JournalCmd;

// Takes the list twice: from an empty queue and from one holding two commands. The queue links
// commands through their own m_pNext and m_pPrev, so the caller receives a chain, not a container.
TEST(CmdQueue, TakingItHandsOverTheCommandsInPushOrderAndLeavesItEmpty) {
  dsp::CmdQueue queue;
  // A value no result here would give, to show that TakeAll writes the count even when it returns
  // null.
  uint32_t count = 99;
  EXPECT_EQ(queue.TakeAll(count), nullptr);
  EXPECT_EQ(count, 0u);

  Journal journal;
  auto* a = new JournalCmd(journal, "a");
  auto* b = new JournalCmd(journal, "b");
  // Push is called between Lock and Unlock, so the two commands go in as one group; the other
  // tests use PushLocked with no lock around it.
  queue.Lock();
  queue.Push(a);
  queue.Push(b);
  queue.Unlock();
  EXPECT_EQ(queue.GetCount(), 2u);
  dsp::CmdBase* first = queue.TakeAll(count);
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(first, a);
  EXPECT_EQ(a->m_pNext, b);
  EXPECT_EQ(b->m_pPrev, a);
  EXPECT_EQ(b->m_pNext, nullptr);
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_EQ(queue.TakeAll(count), nullptr);
  // TakeAll handed the commands over, so the queue no longer deletes them and the test must.
  delete a;
  delete b;
}

TEST(CmdQueue, ClearAndTheQueuesEndDeleteTheQueuedCommands) {
  // Declared outside the inner block because the queue's destructor deletes commands that still
  // write to it.
  Journal journal;
  {
    dsp::CmdQueue queue;
    queue.PushLocked(new JournalCmd(journal, "a"));
    // Clear deletes at once and leaves the queue usable: "b" goes in afterwards and is left for
    // the destructor.
    queue.Clear();
    EXPECT_EQ(journal, (Journal{"~a"}));
    queue.PushLocked(new JournalCmd(journal, "b"));
  }
  EXPECT_EQ(journal, (Journal{"~a", "~b"}));
}

// The battle report places a command at the battle time it was queued at, not when the display ran it.
TEST(CmdQueue, PushStampsTheBattleTimeOnCommandsNotStampedYet) {
  Journal journal;  // before the queue: the queue's end deletes the commands, which write to it
  dsp::CmdQueue queue;
  auto* beforeBattle = new JournalCmd(journal, "a");
  queue.PushLocked(beforeBattle);
  EXPECT_EQ(beforeBattle->m_queuedAtBattleTime, -1) << "no battle: no time";
  // Applies to commands pushed from here on; the one already queued keeps its -1.
  queue.SetBattleTime(12345);
  auto* inBattle = new JournalCmd(journal, "b");
  auto* stamped = new JournalCmd(journal, "c");
  // Any value other than -1 counts as a stamp, so the push below must leave 100 rather than write
  // 12345.
  stamped->m_queuedAtBattleTime = 100;
  queue.PushLocked(inBattle);
  queue.PushLocked(stamped);
  // The clock moves on while both commands wait, and neither may be stamped again.
  queue.SetBattleTime(20000);
  EXPECT_EQ(inBattle->m_queuedAtBattleTime, 12345);
  EXPECT_EQ(stamped->m_queuedAtBattleTime, 100) << "a stamp stays";
  EXPECT_EQ(queue.GetBattleTime(), 20000);
}

TEST(CmdBase, ThePlainCommandFinishesAtOnceAndItsCloneKeepsOnlyTheBucket) {
  dsp::CmdBase pattern;
  pattern.m_Bucket = 1;
  pattern.m_pvt_CallCount = 7;
  std::unique_ptr<dsp::CmdBase> clone(pattern.Clone());
  EXPECT_EQ(clone->m_Bucket, 1);
  // The call count belongs to one run of a command, so the copy starts at 0, not 7.
  EXPECT_EQ(clone->m_pvt_CallCount, 0);
  EXPECT_TRUE(clone->Process(nullptr));

  // The pattern is a temporary that is gone after this statement; the clone is a separate object
  // of the derived class.
  std::unique_ptr<dsp::CmdBase> cleanup(dsp::cmd::SceneCleanup().Clone());
  EXPECT_NE(dynamic_cast<dsp::cmd::SceneCleanup*>(cleanup.get()), nullptr);
}

TEST(GameTweakables, HoldTheirValuesAndTheBoundOnesAnswerTheConsole) {
  // A reference to the one shared record, so console changes show through it without fetching it
  // again.
  dsp::GameTweakables& tweakables = dsp::GetGameTweakables();
  EXPECT_TRUE(tweakables.use_unit_precaching);
  EXPECT_EQ(tweakables.dump_on_crc_fail, 1);
  EXPECT_EQ(tweakables.MP_CALCULATE_CRC_TIME, 20000);
  EXPECT_FALSE(tweakables.disable_gameserver_time_adjustment);

  kv::kvConsole& console = *kv::kvConsole::getInstance();
  ASSERT_TRUE(console.Execute(u"dump_on_crc_fail 3"));
  ASSERT_TRUE(console.Execute(u"use_unit_precaching 0"));
  ASSERT_TRUE(console.Execute(u"MP_CALCULATE_CRC_TIME 5000"));
  ASSERT_TRUE(console.Execute(u"disable_gameserver_time_adjustment 1"));
  EXPECT_EQ(tweakables.dump_on_crc_fail, 3);
  EXPECT_FALSE(tweakables.use_unit_precaching);
  EXPECT_EQ(tweakables.MP_CALCULATE_CRC_TIME, 5000);
  EXPECT_TRUE(tweakables.disable_gameserver_time_adjustment);
  // The record outlives the test, so its defaults are put back for whatever runs next.
  tweakables = dsp::GameTweakables();
}

}  // namespace

namespace {

// A queued command as a saved game holds it: an owned object of the archive, by class name.
TEST(CmdBase, CommandsComeBackFromAnArchiveAsTheirOwnClassWithTheirCallCount) {
  std::unique_ptr<dsp::CmdBase> cleanup = std::make_unique<dsp::cmd::SceneCleanup>();
  // Counts 3 and 7 differ, so two commands loaded in the wrong order would be noticed.
  cleanup->m_pvt_CallCount = 3;
  std::unique_ptr<dsp::CmdBase> plain = std::make_unique<dsp::CmdBase>();
  plain->m_pvt_CallCount = 7;
  // Points at the caller's owning pointers instead of owning them, so one Serialize serves both
  // directions: it reads from them when saving and fills them when loading.
  struct Root {
    std::unique_ptr<dsp::CmdBase>* first;
    std::unique_ptr<dsp::CmdBase>* second;
    void Serialize(kv::Archive& ar) { ar.Member("Owner(first)", *first).Member("Owner(second)", *second); }
  };
  kv::kvMemStream stream;
  ArchiveHolder saving;
  Root saved{&cleanup, &plain};
  ASSERT_TRUE(kv::SaveRoot(*saving.CreateBinary(), stream, saved));

  std::unique_ptr<dsp::CmdBase> first, second;
  Root loaded{&first, &second};
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder loading;
  ASSERT_TRUE(kv::LoadRoot(*loading.CreateBinary(), stream, loaded));
  ASSERT_NE(dynamic_cast<dsp::cmd::SceneCleanup*>(first.get()), nullptr);
  EXPECT_EQ(first->m_pvt_CallCount, 3);
  ASSERT_NE(second, nullptr);
  // The plain command must come back as the base class, not as the class of its neighbour.
  EXPECT_EQ(dynamic_cast<dsp::cmd::SceneCleanup*>(second.get()), nullptr);
  EXPECT_EQ(second->m_pvt_CallCount, 7);
}

}  // namespace
