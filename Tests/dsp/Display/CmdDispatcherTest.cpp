// The dispatcher's passes over the display commands: once per frame each, buckets, clean-up.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "platform/System/MonotonicClock.h"
#include "tests/Support/LogCapture.h"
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

// New commands of both buckets arriving while both kinds are pending, and a pass that only places
// the new ones.
TEST(CmdDispatcher, BucketsMergeAroundPendingCommandsOfBothKinds) {
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  Queue(new JournalCmd(journal, "late", 1, 1));
  Queue(new JournalCmd(journal, "early", 1, 0));
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"early", "~early", "late", "~late"})) << "an empty pending list: bucket 0 first";
  journal.clear();
  Queue(new JournalCmd(journal, "p0", 3, 0));
  Queue(new JournalCmd(journal, "p1", 3, 1));
  dispatcher.Update();
  journal.clear();
  Queue(new JournalCmd(journal, "n1a", 1, 1));
  Queue(new JournalCmd(journal, "n0a", 1, 0));
  Queue(new JournalCmd(journal, "n0b", 1, 0));
  Queue(new JournalCmd(journal, "n1b", 1, 1));
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"p0", "n0a", "~n0a", "n0b", "~n0b", "p1", "n1a", "~n1a", "n1b", "~n1b"}));
}

TEST(CmdDispatcher, ACommandThatIsNotFinishedStepsOncePerPass) {
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  Queue(new JournalCmd(journal, "slow", 3));
  dispatcher.ProcessCommands();
  dispatcher.ProcessCommands();
  EXPECT_EQ(journal, (Journal{"slow", "slow"}));
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u);
  dispatcher.ProcessCommands();
  EXPECT_EQ(journal, (Journal{"slow", "slow", "slow", "~slow"}));
  EXPECT_EQ(dispatcher.GetCommandCount(), 0u);
}

// The pass leaves the pending array as it is until a command finishes (or a bucket is linked in
// before one), then copies what it walked and goes on in the other array: wherever that happens,
// or if it never does, the list (saves and lookups follow its links) and the next pass's order
// are the same, with a new command at the end.
TEST(CmdDispatcher, TheListAndTheNextPassAgreeWhereverAPassFirstChangesIt) {
  struct Row {
    const char* finishing;  // the pending command that finishes in the second pass; "" for none
    Journal order;          // what stays, in order
  };
  const Row rows[] = {
      {"", {"a", "b", "c", "new"}},
      {"a", {"b", "c", "new"}},
      {"b", {"a", "c", "new"}},
      {"c", {"a", "b", "new"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.finishing);
    Journal journal;
    dsp::CmdDispatcher dispatcher;
    std::map<const dsp::CmdBase*, std::string> names;
    for (const char* name : {"a", "b", "c"}) {
      auto* command = new JournalCmd(journal, name, std::string(name) == row.finishing ? 2 : 5);
      names[command] = name;
      Queue(command);
    }
    dispatcher.Update();
    auto* added = new JournalCmd(journal, "new", 5);
    names[added] = "new";
    Queue(added);
    dispatcher.Update();
    Journal linked;
    const dsp::CmdBase* previous = nullptr;
    for (const dsp::CmdBase* command = dispatcher.GetFirstPending(); command != nullptr; command = command->m_pNext) {
      if (previous != nullptr) {
        EXPECT_EQ(command->m_pPrev, previous);
      }
      linked.push_back(names[command]);
      previous = command;
    }
    EXPECT_EQ(linked, row.order);
    journal.clear();
    dispatcher.Update();
    EXPECT_EQ(journal, row.order);
    journal.clear();
  }
}

TEST(CmdDispatcher, IgnoredCommandsAreDeletedUnrun) {
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  Queue(new JournalCmd(journal, "pending", 2));
  dispatcher.Update();
  journal.clear();
  dsp::GetGameTweakables().ignore_all_dsp_commands = true;
  Queue(new JournalCmd(journal, "new"));
  dispatcher.Update();
  dsp::GetGameTweakables().ignore_all_dsp_commands = false;
  EXPECT_EQ(journal, (Journal{"~pending", "~new"}));
  EXPECT_TRUE(dispatcher.IsEmpty());

  // Set by a command's own step (a console line it runs): the rest of that pass goes unrun, the
  // pending commands after it and the new ones linked in after them.
  journal.clear();
  auto* setter = new JournalCmd(journal, "setter", 2);
  int steps = 0;
  setter->onStep = [&steps](dsp::CmdDispatcherBase*) {
    if (++steps == 2) dsp::GetGameTweakables().ignore_all_dsp_commands = true;
  };
  Queue(setter);
  Queue(new JournalCmd(journal, "other", 3));
  dispatcher.Update();
  Queue(new JournalCmd(journal, "late", 2, 1));
  dispatcher.ProcessCommands();
  dsp::GetGameTweakables().ignore_all_dsp_commands = false;
  EXPECT_EQ(journal, (Journal{"setter", "other", "setter", "~setter", "~other", "~late"}));
  EXPECT_TRUE(dispatcher.IsEmpty());
}

// DestroyEntities inside a pass: the entities go, the rest of the pass and the second pass delete
// everything unrun (also what was queued meanwhile); the next frame runs normally.
TEST(CmdDispatcher, DestroyEntitiesEndsThePassAndTheSecondPassFlushesTheQueue) {
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 4);
  dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), -3);
  Queue(new JournalCmd(journal, "pending", 2));
  dispatcher.Update();
  journal.clear();
  auto* cleanup = new JournalCmd(journal, "cleanup");
  cleanup->onStep = [&](dsp::CmdDispatcherBase* d) {
    Queue(new JournalCmd(journal, "meanwhile"));
    d->DestroyEntities();
  };
  Queue(cleanup);
  Queue(new JournalCmd(journal, "after"));
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"pending", "~pending", "cleanup", "~cleanup", "~after", "~meanwhile"}));
  EXPECT_EQ(dispatcher.GetUnitEntity(4), nullptr);
  EXPECT_EQ(dispatcher.GetUnitEntity(-3), nullptr);
  EXPECT_TRUE(dispatcher.IsEmpty());
  journal.clear();
  Queue(new JournalCmd(journal, "next"));
  dispatcher.Update();
  EXPECT_EQ(journal, (Journal{"next", "~next"}));
}

class CountingClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override {
    ++reads;
    return now;
  }
  uint64_t Microseconds() override { return now * 1000; }
  uint64_t now = 10000;
  int reads = 0;
};

class ClockScope {
 public:
  explicit ClockScope(platform::MonotonicClock* clock) { platform::SetMonotonicClock(clock); }
  ~ClockScope() { platform::SetMonotonicClock(nullptr); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;
};

TEST(CmdDispatcher, ALongPassDrawsAFrameEvery500MsAndAnEmptyPassReadsNoClock) {
  CountingClock clock;
  ClockScope scope(&clock);
  Journal journal;
  dsp::CmdDispatcher dispatcher;
  int frames = 0;
  dispatcher.SetFrameRenderer([&] { ++frames; });
  auto* begin = new dsp::cmd::ExecutionProgress();
  begin->m_bBegin = true;
  dispatcher.ProcessCommands();
  Queue(begin);
  dispatcher.ProcessCommands();
  ASSERT_TRUE(dispatcher.IsFrameRenderEnabled());
  clock.reads = 0;
  dispatcher.ProcessCommands();
  EXPECT_EQ(clock.reads, 0) << "nothing queued or pending";
  EXPECT_EQ(frames, 0);

  for (int i = 0; i < 5; ++i) {
    auto* build = new JournalCmd(journal, "build");
    build->onStep = [&](dsp::CmdDispatcherBase*) { clock.now += 300; };
    Queue(build);
  }
  Queue(new dsp::cmd::ExecutionProgress());
  dispatcher.ProcessCommands();
  // Before the builds: 10000 (the first reading), 10300, 10600 (a frame), 10900, 11200 (a frame),
  // and 11500 before the end marker.
  EXPECT_EQ(frames, 2);
  EXPECT_FALSE(dispatcher.IsFrameRenderEnabled());
  clock.reads = 0;
  Queue(new JournalCmd(journal, "quiet"));
  dispatcher.ProcessCommands();
  EXPECT_EQ(clock.reads, 0) << "frame rendering is off";
}

TEST(CmdDispatcher, UnitEntitiesByIdAndTag) {
  test::LogCapture log;
  dsp::CmdDispatcher dispatcher;
  auto owned = std::make_unique<dsp::UnitEntity>();
  dsp::UnitEntity* unit = owned.get();
  auto* controller = new dsp::BaseController();
  delete unit->SetItemController(controller);
  EXPECT_EQ(dispatcher.AddUnitEntity(std::move(owned), 5), unit);
  EXPECT_EQ(unit->m_logicalID, 5);
  EXPECT_EQ(controller->m_nOwnerTag, 0x10000005);
  EXPECT_TRUE(log.Lines().empty());
  // A taken slot and id -1 store nothing: the dispatcher frees the refused entity (the sanitizer
  // build would report a leak otherwise) and says so once.
  EXPECT_EQ(dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 5), nullptr);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(dispatcher.GetUnitEntity(5), unit);
  auto* scene = dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), -2);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(dispatcher.GetUnitEntity(-2), scene);
  EXPECT_EQ(scene->m_logicalID, -1) << "scene units keep their ids";
  EXPECT_EQ(dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), -2), nullptr);
  EXPECT_EQ(dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), -1), nullptr);
  EXPECT_EQ(dispatcher.AddUnitEntity(nullptr, 6), nullptr);
  EXPECT_EQ(log.Lines().size(), 3u) << "a null entity is no entity to drop";
  EXPECT_EQ(dispatcher.GetUnitEntity(-1), nullptr);
  EXPECT_EQ(dispatcher.GetUnitEntityByTag(0x10000005), unit);
  EXPECT_EQ(dispatcher.GetUnitEntityByTag(0x20000005), nullptr);
  EXPECT_EQ(dispatcher.GetUnitEntityByTag(0x30000005), nullptr);
  EXPECT_FALSE(dispatcher.IsEmpty());
  dispatcher.DestroyUnitEntity(-1);
  dispatcher.DestroyUnitEntity(99);
  dispatcher.DestroyUnitEntity(5);
  dispatcher.DestroyUnitEntity(-2);
  EXPECT_EQ(dispatcher.GetUnitEntity(5), nullptr);
  EXPECT_TRUE(dispatcher.IsEmpty());
}

}  // namespace

namespace {

// The fort word of a house's record: bit 20 known, bit 21 occupied, bits 0..19 the company.
TEST(CmdDispatcher, UpdateFortStateRewritesTheRecordsFortWord) {
  struct Case {
    bool occupied;
    int32_t company;
    int32_t before;
    int32_t after;
  };
  const Case cases[] = {
      {true, 31, 0, 0x300000 | 31},
      {false, 31, 0x300000 | 7, 0x100000 | 31},              // free keeps "known", clears "occupied"
      {true, 0x123456, 0, 0x300000 | 0x23456},               // companies above 0xFFFFF are cut
      {false, -1, 0x40000000, 0x40000000 | 0x100000 | 0xFFFFF},  // higher bits stay
      {true, 7, 0, 0x300000 | 7},                              // a company occupies the house
      {false, -1, 0x300000 | 7, 0x100000 | 0xFFFFF},           // and leaves it
  };
  dsp::CmdDispatcher dispatcher;
  auto* record = new dsp::MapEntityData();
  ASSERT_TRUE(dispatcher.AddMapEntity(record, 7));
  for (const Case& c : cases) {
    record->m_fortFlags = c.before;
    dsp::cmd::UpdateFortState command;
    command.m_bOccupied = c.occupied;
    command.m_nMELogicID = 7;
    command.m_CompanyID = c.company;
    EXPECT_TRUE(command.Process(&dispatcher));
    EXPECT_EQ(record->m_fortFlags, c.after) << c.occupied << " " << c.company;
  }
  dsp::cmd::UpdateFortState missing;
  missing.m_nMELogicID = 8;
  missing.m_bOccupied = true;
  EXPECT_TRUE(missing.Process(&dispatcher)) << "a missing record finishes without effect";
  EXPECT_TRUE(missing.Process(nullptr));
}

}  // namespace
