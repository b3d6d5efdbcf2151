// The evaluation queue in saved games and replays: what it writes, that it runs on in the same
// order after loading, and that stored queues which could not have been written are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "logic/Combat/TFRepeater.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/EvaluationTestTypes.h"
#include "zorez/Text/StringId.h"

namespace {

using eval_test::Battle;
using eval_test::Drill;
using eval_test::Kind;
using eval_test::MarkAt;
using eval_test::Probe;
using eval_test::Trace;
using logic::Evaluation;
using logic::kTimeNever;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// A battle whose queue holds every kind of entry: repeaters, a task force's repeater, probes at
// equal times, one-shot commands, and an evaluation marked for removal.
void Fill(Battle& b) {
  b.drill = Drill{"drill", 300};
  auto drill = std::make_unique<logic::eval::Repeater<Drill>>(&b.drill);
  drill->Init(-1, 2, 7);
  b.queue.Add(std::move(drill));
  auto patrol = std::make_unique<logic::TFRepeater>(&b.patrol);
  patrol->Init(-1, Evaluation::MakeTypeId(4, 3));
  b.queue.Add(std::move(patrol));
  b.queue.Add(std::make_unique<Probe>("a", 100, 100, 1));
  b.queue.Add(std::make_unique<Probe>("b", 100, 50, 1));
  b.queue.Add(std::make_unique<Probe>("c", 120, 70, 2));
  // m1 and m2 share a time, so their order of scheduling has to survive the archive. m0 is
  // scheduled last but is due first, so the list must be kept sorted by time and not by arrival.
  b.queue.ScheduleOnce(MarkAt("m1", 500));
  b.queue.ScheduleOnce(MarkAt("m2", 500));
  b.queue.ScheduleOnce(MarkAt("m0", 450));
  // Stops after each probe has run once, at 100, 100 and 120, so the saved times are rescheduled
  // ones: a at 200, b at 150, c at 190. The three commands are still waiting.
  b.queue.RunUntil(130);
}

// What the battle runs until target.
Strings RunBattle(Battle& b, int32_t target) {
  // The trace is shared by all battles, so it is emptied first and returned as a copy. The clock
  // that stamps the entries is taken away again afterwards, because the trace would otherwise keep
  // a pointer to a queue that may be destroyed before the next run.
  Trace().clear();
  eval_test::SetTraceClock(&b.queue);
  b.queue.RunUntil(target);
  eval_test::SetTraceClock(nullptr);
  return Trace();
}

class QueueArchive : public testing::TestWithParam<Kind> {};

TEST_P(QueueArchive, ALoadedQueueRunsOnInTheSameOrderAndSavesTheSameBytes) {
  ArchiveHolder h;
  Battle saved;
  Fill(saved);
  const Bytes bytes = eval_test::Save(*eval_test::Make(h, GetParam()), saved);
  ASSERT_FALSE(bytes.empty());

  Battle loaded;
  loaded.queue.Add(std::make_unique<Probe>("stale", 0, 10));  // replaced by the load
  ASSERT_TRUE(eval_test::Load(*eval_test::Make(h, GetParam()), bytes, loaded));
  EXPECT_EQ(loaded.queue.GetCurrentTime(), 130);
  EXPECT_EQ(loaded.queue.GetOnce().size(), 3u);
  EXPECT_EQ(loaded.queue.CountRegistered(Evaluation::MakeTypeId(2, 7)), 1u);
  EXPECT_EQ(loaded.queue.CountRegistered(1), 2u);
  // Has to be compared before either battle runs on, since running changes the stored times.
  EXPECT_EQ(eval_test::Save(*eval_test::Make(h, GetParam()), loaded), bytes);

  const Strings expected = RunBattle(saved, 1000);
  // After 130 and up to 1000 inclusive, a runs 9 times (200 to 1000), b 18 times (150 to 1000) and
  // c 12 times (190 to 960). With the three commands that makes 42, which leaves seven entries for
  // the drill and the patrol.
  EXPECT_EQ(expected.size(), 49u);
  EXPECT_EQ(RunBattle(loaded, 1000), expected);
}

TEST_P(QueueArchive, AQueueMarkedForRemovalComesBackMarked) {
  ArchiveHolder h;
  Battle saved;
  Fill(saved);
  saved.queue.RemoveObject(1);  // between steps only a run does this; the archive keeps it anyway
  const Bytes bytes = eval_test::Save(*eval_test::Make(h, GetParam()), saved);
  Battle loaded;
  ASSERT_TRUE(eval_test::Load(*eval_test::Make(h, GetParam()), bytes, loaded));
  const Strings expected = RunBattle(saved, 400);
  // Entries have the form name@time, so the first character is enough to show that a, which has
  // the removed id 1, did not run.
  for (const auto& ran : expected) EXPECT_NE(ran[0], 'a') << ran;
  EXPECT_EQ(RunBattle(loaded, 400), expected);
}

TEST_P(QueueArchive, TheBytesDoNotDependOnWhereTheEvaluationsLiveInMemory) {
  // The object table's sets are ordered by address; allocating in another order must not show.
  ArchiveHolder h;
  Battle first, second;
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < 8; ++i) probes.push_back(std::make_unique<Probe>("p" + std::to_string(i), 100 + i % 3, 40, 1));
  for (auto& p : probes) first.queue.Add(std::move(p));
  probes.clear();
  // Allocates from p7 down to p0 but inserts at the front, so this vector has the same order as
  // the first one and only the addresses differ. The first eight probes are still alive in their
  // queue, so their memory cannot be reused here. Removing id 1 below brings the set of removed
  // evaluations into the comparison as well.
  for (int i = 7; i >= 0; --i) probes.insert(probes.begin(), std::make_unique<Probe>("p" + std::to_string(i), 100 + i % 3, 40, 1));
  for (auto& p : probes) second.queue.Add(std::move(p));
  first.queue.RemoveObject(1);
  second.queue.RemoveObject(1);
  EXPECT_EQ(eval_test::Save(*eval_test::Make(h, GetParam()), first),
            eval_test::Save(*eval_test::Make(h, GetParam()), second));
}

INSTANTIATE_TEST_SUITE_P(AllKinds, QueueArchive,
                         testing::Values(Kind::Binary, Kind::BinaryUnnamed, Kind::Simple),
                         [](const auto& info) { return std::string(eval_test::KindName(info.param)); });

TEST(EvaluationFactory, TheBaseAndTheGenericKindsAreRegisteredUnderTheirKeys) {
  auto& factory = kv::PatternFactory<Evaluation>::getInstance();
  struct Case {
    const char* key;
    const char* typeName;
  };
  const Case cases[] = {
      {"Evaluation", "class logic::Evaluation"},
      {"Executer_ControlBase", "class logic::eval::Executer<class logic::cmd::control::ControlBase>"},
      {"TFRepeater", "class logic::TFRepeater"},
  };
  for (const Case& c : cases) {
    const auto* record = factory.GetFactoryInfoById(StringId::Of(c.key));
    ASSERT_NE(record, nullptr) << c.key;
    EXPECT_EQ(record->GetName(), c.key);
    EXPECT_STREQ(record->GetTypeName(), c.typeName);
    // Create hands over a raw pointer that the caller must free. A fresh evaluation belongs to no
    // queue: it is never due, and its heap index of -1 says that it has no slot.
    std::unique_ptr<Evaluation> made(record->Create());
    EXPECT_EQ(made->GetTime(), kTimeNever) << c.key;
    EXPECT_EQ(made->GetHeapIndex(), -1) << c.key;
    EXPECT_EQ(made->GetTypeID(), 0xFFFFFFFFu) << c.key;
    EXPECT_EQ(made->GetObjectID(), 0u) << c.key;
  }
}

TEST(EvaluationArchive, ARepeaterComesBackByItsKeyWithItsObjectAndPeriod) {
  struct Holder {
    Drill drill{"tactics", 700};
    std::unique_ptr<Evaluation> repeater;
    void Serialize(kv::Archive& ar) {
      // The drill has to be announced before the repeater is archived. The repeater stores a
      // reference to its object and not the object itself, and on loading that reference is
      // resolved against targets already seen.
      ar.Member("Cross(*m_drill)", kv::CrossTarget(drill)).Member("m_repeater", repeater);
    }
  };
  Holder saved;
  auto repeater = std::make_unique<logic::eval::Repeater<Drill>>(&saved.drill);
  repeater->Init(1400, 5, -1);
  saved.repeater = std::move(repeater);
  ArchiveHolder h;
  const Bytes bytes = eval_test::Save(*h.CreateBinary(), saved);
  Holder loaded;
  // Cleared so that the period of 700 checked below can only come from the archive. The repeater
  // asks its object for the period, so this also shows that it is bound to the loaded drill.
  loaded.drill.m_period = 0;
  ASSERT_TRUE(eval_test::Load(*h.CreateBinary(), bytes, loaded));
  auto* back = dynamic_cast<logic::eval::Repeater<Drill>*>(loaded.repeater.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRunnable(), &loaded.drill);
  // The id is 5 * 65536 + (-1) = 327679. The two parts are added, so a second part of -1 borrows
  // from the first; joining them with a bitwise or would give 393215 instead.
  EXPECT_EQ(back->GetObjectID(), 327679u);
  EXPECT_EQ(back->GetTime(), 1400);
  EXPECT_EQ(back->GetPeriod(), 700);
}

// Replaces the one occurrence of a 32-bit little-endian value; false when it is not there once.
bool PatchOnce(Bytes& bytes, uint32_t from, uint32_t to) {
  uint8_t f[4], t[4];
  std::memcpy(f, &from, 4);
  std::memcpy(t, &to, 4);
  auto it = std::search(bytes.begin(), bytes.end(), f, f + 4);
  // The second search starts one byte after the first hit, so overlapping matches count too. With
  // no match or several, the bytes stay untouched, because a patch in the wrong place would test
  // something else. Both values take four bytes, so nothing after them moves.
  if (it == bytes.end() || std::search(it + 1, bytes.end(), f, f + 4) != bytes.end()) return false;
  std::copy(t, t + 4, it);
  return true;
}

// An evaluation class that the loading program does not know (its class id is patched away).
class Vanishing : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class test::Vanishing";
  void Run(logic::CombatState&) override { Trace().push_back("vanishing ran"); }
  // A known Vanishing would run every 100 and leave a trace. Once its class is unknown, neither
  // may happen, which is how the test tells the two apart.
  int32_t GetPeriod() override { return 100; }
  void Serialize(kv::Archive& ar) override {
    // The number and the owned inner evaluation are data that a plain Evaluation does not read.
    // The loader has to pass over both, nested object included, to find the next entry of the
    // queue.
    ar.BaseClass<Evaluation>(*this).Member("m_count", m_count).Member("Owner(m_extra)", m_extra);
  }
  int32_t m_count = 42;
  std::unique_ptr<Evaluation> m_extra = std::make_unique<Probe>("inner", 5, 5);
};
// Initialising this constant registers the class before any test runs. Saving needs the
// registration; the test then changes the class id in the saved bytes, not in the factory.
const bool g_vanishingRegistered =
    kv::PatternFactory<Evaluation>::getInstance().Register<Vanishing>("test::Vanishing");

TEST(EvaluationArchive, AnUnknownClassLoadsAsAPlainEvaluationThatRunsOnceAndLeaves) {
  ASSERT_TRUE(g_vanishingRegistered);
  for (Kind kind : {Kind::Binary, Kind::BinaryUnnamed}) {
    Battle saved;
    auto vanishing = std::make_unique<Vanishing>();
    vanishing->Init(300, 3, 1);
    saved.queue.Add(std::move(vanishing));
    saved.queue.Add(std::make_unique<Probe>("after", 300, kTimeNever, 4));
    ArchiveHolder h;
    Bytes bytes = eval_test::Save(*eval_test::Make(h, kind), saved);
    ASSERT_TRUE(PatchOnce(bytes, StringId::Of("test::Vanishing"), StringId::Of("test::NeverRegistered")));

    Battle loaded;
    ASSERT_TRUE(eval_test::Load(*eval_test::Make(h, kind), bytes, loaded)) << eval_test::KindName(kind);
    const auto periodic = loaded.queue.PeriodicInRunOrder();
    ASSERT_EQ(periodic.size(), 2u);
    EXPECT_EQ(typeid(*periodic[0]), typeid(Evaluation));
    EXPECT_EQ(periodic[0]->GetTime(), 300);
    EXPECT_EQ(periodic[0]->GetObjectID(), Evaluation::MakeTypeId(3, 1));
    EXPECT_EQ(static_cast<const Probe*>(periodic[1])->m_name, "after");
    EXPECT_EQ(RunBattle(loaded, 1000), (Strings{"after@300"}));
    EXPECT_TRUE(loaded.queue.PeriodicInRunOrder().empty());
    EXPECT_EQ(loaded.queue.CountRegistered(Evaluation::MakeTypeId(3, 1)), 0u);
  }
}

// A queue's stored form written member by member, so that a test can store what the queue
// itself never would.
struct ForgedInfo {
  std::vector<kv::CrossPtr<Evaluation>> m_evaluations;
  void Serialize(kv::Archive& ar) { ar.Member("m_evaluations", m_evaluations); }
};
struct ForgedQueue {
  // Uses the real queue's type name, and the members below use its member names, so the archive
  // takes the forged data for a queue.
  static constexpr const char* kTypeName = "class logic::EvaluationQueue";
  std::vector<kv::OwnerPtr<Evaluation>> m_heap;
  std::map<uint32_t, ForgedInfo> m_objectInfo;
  std::vector<kv::CrossPtr<Evaluation>> m_removed;
  int32_t m_currentTime = 50;
  std::list<kv::OwnerPtr<Evaluation>> m_toExecuteAtTime;
  void Serialize(kv::Archive& ar) {
    // The order is part of the format. The heap owns its evaluations and comes first, so the
    // pointers in the table and in the removed list refer to objects already stored. One-shot
    // commands come last, which is why a table pointer to one of them is refused while the
    // reference is being resolved.
    ar.Member("m_heap", m_heap)
        .Member("m_objectInfo", m_objectInfo)
        .Member("m_removed", m_removed)
        .Member("m_currentTime", m_currentTime)
        .Member("m_toExecuteAtTime", m_toExecuteAtTime);
  }
  // Three probes a (100, id 1), b (200, id 1), c (300, id 2) and two commands at 400 and 500.
  ForgedQueue() {
    m_heap.push_back(StoredProbe("a", 100, 0, 1));
    m_heap.push_back(StoredProbe("b", 200, 1, 1));
    m_heap.push_back(StoredProbe("c", 300, 2, 2));
    m_objectInfo[1].m_evaluations = {Heap(0), Heap(1)};
    m_objectInfo[2].m_evaluations = {Heap(2)};
    m_toExecuteAtTime.push_back(MarkAt("m400", 400));
    m_toExecuteAtTime.push_back(MarkAt("m500", 500));
  }
  static std::unique_ptr<Evaluation> StoredProbe(const char* name, int32_t time, int32_t index, uint32_t id) {
    // The period of 1000 puts each probe's second run at 1100 or later, so a run to 500 shows each
    // one once. Force then sets the time and the heap index directly, as no queue is there to
    // assign them.
    auto p = std::make_unique<Probe>(name, time, 1000, id);
    p->Force(time, index);
    return p;
  }
  Evaluation* Heap(size_t i) { return m_heap[i].get(); }
  // The cast is valid because the constructor puts only probes on the heap. It must not be used on
  // a null entry that a case has appended.
  Probe& ProbeAt(size_t i) { return static_cast<Probe&>(*m_heap[i]); }
};

// A battle as Battle stores it, with a forged queue.
struct ForgedBattle {
  // Repeats the stored members of a Battle in the same order and under the same names, so the
  // bytes can be loaded into a real one.
  Drill drill;
  eval_test::Patrol patrol;
  ForgedQueue queue;
  void Serialize(kv::Archive& ar) {
    ar.Member("Cross(*m_drill)", kv::CrossTarget(drill))
        .Member("Cross(*m_patrol)", kv::CrossTarget(patrol))
        .Member("Cross(*m_evaluationQueue)", kv::CrossTarget(queue));
  }
};

TEST(EvaluationArchive, AForgedQueueInTheQueuesOwnFormLoadsAndRuns) {
  // The control for the refusal test that follows: the unchanged forgery loads, so a failure there
  // comes from the one thing a case alters and not from the forged form.
  ForgedBattle forged;
  ArchiveHolder h;
  const Bytes bytes = eval_test::Save(*h.CreateBinary(), forged);
  Battle loaded;
  ASSERT_TRUE(eval_test::Load(*h.CreateBinary(), bytes, loaded));
  EXPECT_EQ(loaded.queue.GetCurrentTime(), 50);
  EXPECT_EQ(RunBattle(loaded, 500), (Strings{"a@100", "b@200", "c@300", "m400@400", "m500@500"}));
}

TEST(EvaluationArchive, AStoredQueueThatIsNotConsistentFailsTheLoadAndLeavesTheQueueEmpty) {
  struct Case {
    const char* what;
    void (*forge)(ForgedQueue&);
    const char16_t* record;  // the method the log record names
  };
  // Each case breaks one rule of a stored queue. Starting from a 100, b 200, c 300 in slots 0, 1,
  // 2, swapped indices are all in range and distinct, so only a comparison with the actual slot
  // finds them. Setting b to 50 keeps the indices right but gives the times 100, 50, 300.
  const Case cases[] = {
      {"index out of range", [](ForgedQueue& q) { q.ProbeAt(0).Force(100, 7); }, u"EvaluationQueue::Serialize"},
      {"negative index", [](ForgedQueue& q) { q.ProbeAt(2).Force(300, -1); }, u"EvaluationQueue::Serialize"},
      {"indices swapped", [](ForgedQueue& q) { q.ProbeAt(0).Force(100, 1); q.ProbeAt(1).Force(200, 0); },
       u"EvaluationQueue::Serialize"},
      {"periodic times decrease", [](ForgedQueue& q) { q.ProbeAt(1).Force(50, 1); }, u"EvaluationQueue::Serialize"},
      {"one-shot times decrease", [](ForgedQueue& q) { q.m_toExecuteAtTime.reverse(); },
       u"EvaluationQueue::Serialize"},
      {"evaluation under another id",
       [](ForgedQueue& q) {
         // b carries id 1 but is listed under 2. All three evaluations still appear exactly once,
         // so counting would not notice; the id of each evaluation has to be compared with its
         // table key.
         q.m_objectInfo[1].m_evaluations = {q.Heap(0)};
         q.m_objectInfo[2].m_evaluations = {q.Heap(1), q.Heap(2)};
       },
       u"EvaluationQueue::Serialize"},
      {"evaluation missing from the table", [](ForgedQueue& q) { q.m_objectInfo.erase(2); },
       u"EvaluationQueue::Serialize"},
      {"evaluation under two ids", [](ForgedQueue& q) { q.m_objectInfo[2].m_evaluations.push_back(q.Heap(0)); },
       u"EvaluationQueue::Serialize"},
      {"empty table entry", [](ForgedQueue& q) { q.m_objectInfo[3]; }, u"EvaluationQueue::Serialize"},
      {"null in the table", [](ForgedQueue& q) { q.m_objectInfo[1].m_evaluations.push_back(nullptr); },
       u"EvaluationQueue::Serialize"},
      {"table names a one-shot evaluation",
       [](ForgedQueue& q) { q.m_objectInfo[1].m_evaluations.push_back(q.m_toExecuteAtTime.front().get()); },
       u"BasicStreamArchive::ResolveCross"},
      {"removed names nothing", [](ForgedQueue& q) { q.m_removed.push_back(nullptr); }, u"EvaluationQueue::Serialize"},
      {"null periodic entry",
       [](ForgedQueue& q) {
         q.m_heap.push_back(nullptr);
       },
       u"EvaluationQueue::Serialize"},
      {"null one-shot entry", [](ForgedQueue& q) { q.m_toExecuteAtTime.push_back(nullptr); },
       u"EvaluationQueue::Serialize"},
  };
  for (const Case& c : cases) {
    ForgedBattle forged;
    c.forge(forged.queue);
    ArchiveHolder h;
    const Bytes bytes = eval_test::Save(*h.CreateBinary(), forged);
    ASSERT_FALSE(bytes.empty()) << c.what;
    Battle loaded;
    // Gives the queue contents before the load, so the checks below prove that a failed load
    // empties it and does not merely leave it alone. The clock must likewise read 0 and not the
    // stored 50.
    loaded.queue.Add(std::make_unique<Probe>("stale", 0, 10));
    test::LogCapture log;
    EXPECT_FALSE(eval_test::Load(*h.CreateBinary(), bytes, loaded)) << c.what;
    EXPECT_TRUE(loaded.queue.PeriodicInRunOrder().empty()) << c.what;
    EXPECT_TRUE(loaded.queue.GetOnce().empty()) << c.what;
    EXPECT_EQ(loaded.queue.GetCurrentTime(), 0) << c.what;
    const auto lines = log.Lines();
    // One failure gives one record, so the caller sees the first cause and no follow-up messages.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(c.record), std::u16string::npos) << c.what;
    EXPECT_TRUE(RunBattle(loaded, 1000).empty()) << c.what;
  }
}

TEST(EvaluationArchive, AnEvaluationStoredWithoutItsObjectFailsTheLoad) {
  struct Case {
    const char* what;
    std::unique_ptr<Evaluation> (*make)(Battle&);
    const char16_t* record;
  };
  const Case cases[] = {
      {"repeater without its object",
       [](Battle&) -> std::unique_ptr<Evaluation> { return std::make_unique<logic::eval::Repeater<Drill>>(); },
       u"Repeater::Serialize"},
      {"repeater of an object not archived before it",
       [](Battle&) -> std::unique_ptr<Evaluation> {
         // Static, so it is still alive when the saved repeater that points to it is archived and
         // destroyed. It belongs to no battle, so its address is never announced as a target.
         static Drill elsewhere;
         return std::make_unique<logic::eval::Repeater<Drill>>(&elsewhere);
       },
       u"ResolveCross"},
      {"task force repeater without its task force",
       [](Battle&) -> std::unique_ptr<Evaluation> { return std::make_unique<logic::TFRepeater>(); },
       u"TFRepeater::Serialize"},
  };
  for (const Case& c : cases) {
    // Periodic and one-shot evaluations are stored in separate members, so the refusal is checked
    // through both.
    for (bool once : {false, true}) {
      Battle saved;
      auto e = c.make(saved);
      e->Init(100, 0, -1);
      if (once) saved.queue.ScheduleOnce(std::move(e));
      else saved.queue.Add(std::move(e));
      ArchiveHolder h;
      // Saving succeeds even without the object; it is the load that refuses.
      const Bytes bytes = eval_test::Save(*h.CreateBinary(), saved);
      ASSERT_FALSE(bytes.empty()) << c.what;
      Battle loaded;
      test::LogCapture log;
      EXPECT_FALSE(eval_test::Load(*h.CreateBinary(), bytes, loaded)) << c.what;
      EXPECT_TRUE(loaded.queue.PeriodicInRunOrder().empty()) << c.what;
      EXPECT_TRUE(loaded.queue.GetOnce().empty()) << c.what;
      const auto lines = log.Lines();
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_NE(lines[0].find(c.record), std::u16string::npos) << c.what;
    }
  }
}

// An executer without its object (the factory's form) is harmless: it runs as nothing, is stored
// with a null object and comes back the same, in both archive kinds, and the queue runs on.
TEST(EvaluationArchive, AnExecuterWithoutItsObjectRunsAsNothingAndComesBackWithout) {
  for (Kind kind : {Kind::Binary, Kind::Simple}) {
    Battle saved;
    auto empty = std::make_unique<logic::eval::Executer<logic::cmd::control::ControlBase>>();
    empty->Init(200, 0, -1);
    // Due at the same time as the command after it but scheduled first, so it runs first and is at
    // the front of the loaded list. The later entry shows that running an empty executer does not
    // stop the queue.
    saved.queue.ScheduleOnce(std::move(empty));
    saved.queue.ScheduleOnce(MarkAt("after", 200));
    ArchiveHolder h;
    const Bytes bytes = eval_test::Save(*eval_test::Make(h, kind), saved);
    ASSERT_FALSE(bytes.empty());
    Battle loaded;
    test::LogCapture log;
    ASSERT_TRUE(eval_test::Load(*eval_test::Make(h, kind), bytes, loaded));
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(loaded.queue.GetOnce().size(), 2u);
    const auto* back =
        dynamic_cast<const logic::eval::Executer<logic::cmd::control::ControlBase>*>(loaded.queue.GetOnce().front().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRunnable(), nullptr);
    EXPECT_EQ(back->GetTime(), 200);
    EXPECT_EQ(RunBattle(loaded, 1000), (Strings{"after@200"}));
    EXPECT_TRUE(loaded.queue.GetOnce().empty());
    EXPECT_EQ(RunBattle(saved, 1000), (Strings{"after@200"}));
  }
}

TEST(EvaluationArchive, DamagedBytesNeverLeaveAQueueThatCannotRun) {
  Battle saved;
  Fill(saved);
  for (Kind kind : {Kind::Binary, Kind::Simple}) {
    ArchiveHolder h;
    const Bytes bytes = eval_test::Save(*eval_test::Make(h, kind), saved);
    // A fixed seed makes each round repeatable, so a failing one can be found again. It restarts
    // for each archive kind.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
      Bytes damaged = bytes;
      // A quarter of the rounds, 100 of 400, cut the data to between 0 and size - 1 bytes, so it
      // is always shorter and may be empty. The others flip one to four single bits; two flips can
      // hit the same bit and cancel out, so an undamaged copy that loads normally is possible too.
      if (round % 4 == 0) {
        damaged.resize(random() % bytes.size());
      } else {
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
          damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
      }
      Battle loaded;
      test::LogCapture quiet;
      // A load that fails inside the queue leaves it empty, one that fails after it leaves what
      // was checked: either way the queue is safe to run and to destroy.
      eval_test::Load(*eval_test::Make(h, kind), damaged, loaded);
      // The load's result is ignored on purpose, since some damage goes unnoticed and still gives
      // a valid queue. There is no expectation to check: the round passes if running to 2000 and
      // destroying the battle both end normally.
      RunBattle(loaded, 2000);
    }
  }
}

}  // namespace
