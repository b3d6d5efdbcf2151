// The display state a saved game holds: the queue's and the pending list's saved forms, commands
// without a saved form, the unit entities with their channels and blocks, loading into a fresh
// dispatcher and running on; pushes from other threads during passes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/SavedStepCmd.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using test::Journal;
using test::SavedStepCmd;

// Serialises one object's Serialize as the root of an archive pass.
template <class T>
struct Root {
  T* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

template <class T>
bool Save(T& object, kv::kvMemStream& stream) {
  ArchiveHolder holder;
  Root<T> root{&object};
  return kv::SaveRoot(*holder.CreateBinary(), stream, root);
}

template <class T>
bool Load(T& object, kv::kvMemStream& stream) {
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  Root<T> root{&object};
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

class DisplayStateTest : public testing::Test {
 protected:
  void SetUp() override {
    SavedStepCmd::Register();
    SavedStepCmd::journal = &journal;
    dsp::CmdQueue::getInstance()->Clear();
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    SavedStepCmd::journal = nullptr;
  }
  static void Queue(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }
  size_t Logged(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : log.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

  Journal journal;
  test::LogCapture log;
};

// What the queue writes, read back item by item: the count, the reserved word, the bodies.
struct QueueParts {
  uint32_t count = 0;
  uint32_t word = 99;
  std::vector<std::unique_ptr<dsp::CmdBase>> commands;
  void Serialize(kv::Archive& ar) {
    ar.Unnamed(count).Unnamed(word);
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      dsp::CmdBase* command = nullptr;
      ar.Unnamed(kv::Owner(command));
      commands.emplace_back(command);
    }
  }
};

TEST_F(DisplayStateTest, TheQueueSavesItsCountTheWordAndTheCommandsInOrder) {
  dsp::CmdQueue queue;
  kv::kvMemStream empty;
  ASSERT_TRUE(Save(queue, empty));
  QueueParts none;
  ASSERT_TRUE(Load(none, empty));
  EXPECT_EQ(none.count, 0u);
  EXPECT_EQ(none.word, 0u);

  for (const char* name : {"a", "b", "c"}) queue.PushLocked(new SavedStepCmd(name, 2));
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(queue, stream));
  QueueParts parts;
  ASSERT_TRUE(Load(parts, stream));
  ASSERT_EQ(parts.count, 3u);
  EXPECT_EQ(parts.word, 0u);
  std::vector<std::string> names;
  for (const auto& command : parts.commands) {
    auto* step = dynamic_cast<SavedStepCmd*>(command.get());
    ASSERT_NE(step, nullptr);
    names.push_back(step->m_name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DisplayStateTest, LoadingIntoAFullQueueDeletesItsCommandsFirstAndKeepsTheSavedOrder) {
  dsp::CmdQueue saved;
  saved.PushLocked(new SavedStepCmd("x", 1));
  saved.PushLocked(new SavedStepCmd("y", 1));
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(saved, stream));

  dsp::CmdQueue queue;
  for (const char* name : {"old1", "old2", "old3"}) queue.PushLocked(new SavedStepCmd(name, 1));
  journal.clear();
  ASSERT_TRUE(Load(queue, stream));
  EXPECT_EQ(journal, (Journal{"~old1", "~old2", "~old3"}));
  ASSERT_EQ(queue.GetCount(), 2u);
  uint32_t count = 0;
  dsp::CmdBase* first = queue.TakeAll(count);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<SavedStepCmd*>(first)->m_name, "x");
  ASSERT_NE(first->m_pNext, nullptr);
  EXPECT_EQ(static_cast<SavedStepCmd*>(first->m_pNext)->m_name, "y");
  delete first->m_pNext;
  delete first;
}

// A console line or any class without a factory row cannot be made again on loading: it is left
// out with one record, and the count says so, so that the rest loads.
TEST_F(DisplayStateTest, CommandsWithoutASavedFormAreLeftOutOfQueueAndPendingList) {
  Journal unsaved;  // before the dispatcher, whose end deletes the command writing to it
  dsp::CmdDispatcher dispatcher;
  Queue(new SavedStepCmd("pending", 3));
  Queue(new test::JournalCmd(unsaved, "unsaved", 5));
  auto* line = new dspCmd_RunConsoleInAppThread();
  line->m_sCommand = u"echo";
  dispatcher.Update();
  Queue(new SavedStepCmd("queued", 1));
  Queue(line);
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(dispatcher, stream));
  EXPECT_EQ(Logged(u"no saved form"), 2u) << "one record for each list";

  dsp::CmdQueue::getInstance()->Clear();
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(Load(loaded, stream));
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 1u);
  EXPECT_EQ(loaded.GetCommandCount(), 1u);
}

TEST_F(DisplayStateTest, SerializeInsideAPassFailsTheArchive) {
  dsp::CmdDispatcher dispatcher;
  bool saved = true;
  struct SavingCmd : dsp::CmdBase {
    bool* result = nullptr;
    bool Process(dsp::CmdDispatcherBase* d) override {
      kv::kvMemStream stream;
      *result = Save(*static_cast<dsp::CmdDispatcher*>(d), stream);
      return true;
    }
  };
  auto* command = new SavingCmd();
  command->result = &saved;
  Queue(command);
  dispatcher.Update();
  EXPECT_FALSE(saved);
  EXPECT_EQ(Logged(u"inside a pass"), 1u);
}

// A whole display state: commands queued and pending, two entities holding channels and blocks.
TEST_F(DisplayStateTest, ALoadedStateHasTheSameCommandsAndEntitiesAndRunsOn) {
  kv::kvMemStream stream;
  {
    dsp::CmdDispatcher dispatcher;
    for (const char* name : {"A", "B", "C"}) Queue(new SavedStepCmd(name, 5));
    dispatcher.Update();
    auto* move = const_cast<dsp::CmdBase*>(dispatcher.GetFirstPending());
    dsp::CmdBase* fire = move->m_pNext;
    auto* first = dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 3);
    auto* second = dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), -7);
    first->Set(0, move);
    first->Set(4, fire);
    second->Set(1, fire);
    const float place[3] = {1.0f, 2.0f, 0.5f};
    first->SetSimpleData(0, place, sizeof(place));
    const int32_t word = 42;
    second->SetSimpleData(2, &word, sizeof(word));
    first->m_companyID = 11;
    first->m_Animation.stateID = 2;
    first->m_Attachments = dsp::UnitEntity::kSelected;
    second->m_Movement.MoveFlags = 0x42;
    dispatcher.SetEnableFrameRender(true);
    Queue(new SavedStepCmd("Q", 1));
    journal.clear();
    ASSERT_TRUE(Save(dispatcher, stream));
    dsp::CmdQueue::getInstance()->Clear();
    SavedStepCmd::journal = nullptr;
  }
  SavedStepCmd::journal = &journal;
  journal.clear();

  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(Load(loaded, stream));
  EXPECT_TRUE(loaded.IsFrameRenderEnabled());
  loaded.SetEnableFrameRender(false);
  ASSERT_EQ(loaded.GetCommandCount(), 3u);
  std::vector<const SavedStepCmd*> pending;
  for (const dsp::CmdBase* c = loaded.GetFirstPending(); c; c = c->m_pNext)
    pending.push_back(static_cast<const SavedStepCmd*>(c));
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0]->m_name, "A");
  EXPECT_EQ(pending[2]->m_name, "C");
  EXPECT_EQ(pending[2]->m_steps, 4);

  dsp::UnitEntity* first = loaded.GetUnitEntity(3);
  dsp::UnitEntity* second = loaded.GetUnitEntity(-7);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->m_logicalID, 3);
  EXPECT_EQ(first->m_companyID, 11);
  EXPECT_EQ(first->m_Animation.stateID, 2);
  EXPECT_EQ(first->m_Attachments, dsp::UnitEntity::kSelected) << "no controller: nothing clears it";
  EXPECT_EQ(second->m_Movement.MoveFlags, 0x42);
  // The channels resolve to the loaded commands: A held channel 0, B channels 4 and 1.
  EXPECT_EQ(first->Get(0), pending[0]);
  EXPECT_EQ(first->Get(4), pending[1]);
  EXPECT_EQ(second->Get(1), pending[1]);
  ASSERT_EQ(first->GetSimpleDataSize(0), 12u);
  float place[3] = {};
  std::memcpy(place, first->GetSimpleData(0), sizeof(place));
  EXPECT_EQ(place[1], 2.0f);
  ASSERT_EQ(second->GetSimpleDataSize(2), 4u);

  // The queued command runs from the next pass, after the pending ones, which run as A, B, C: in
  // the order they ran before the save.
  loaded.Update();
  EXPECT_EQ(journal, (Journal{"A", "B", "C", "Q", "~Q"}));
  journal.clear();
  loaded.Update();
  EXPECT_EQ(journal, (Journal{"A", "B", "C"}));
  first->Set(0, nullptr);
  EXPECT_EQ(journal.back(), "A lost 0");
}

// An entity in the unit entity's saved form with the scratch blocks the test chooses.
struct FakeEntity : dsp::CommandChannels {
  kv::kvMapVector<std::vector<uint8_t>> blocks;
  void Serialize(kv::Archive& ar) {
    dsp::UnitEntity::dspAnimationData animation;
    dsp::UnitEntity::dspMovementData movement;
    dsp::UnitEntity::dspFiringData firing;
    int32_t ids[3] = {-1, -1, -1};
    uint32_t attachments = 0;
    dsp::UnitEntity::dspFireRangeData rings[2];
    std::u16string unit;
    std::u16string company;
    dsp::BaseController* controller = nullptr;
    ar.BaseClass<dsp::CommandChannels>(*this);
    ar.Member("m_Animation", animation).Member("m_Movement", movement).Member("m_FireState", firing);
    ar.Member("m_logicalID", ids[0]).Member("m_combatantID", ids[1]).Member("m_companyID", ids[2]);
    ar.Member("m_Attachments", attachments).Member("m_SimpleDataStorage", blocks);
    ar.Member("m_WeaponFireRanges", kv::Array(rings, 2));
    ar.Write(unit);
    ar.Write(company);
    ar.Member("m_pItemCtrl", kv::Owner(controller));
  }
};

// A scratch index no command uses, or a fixed block of another size, fails the load: the commands
// read their blocks at the fixed sizes.
TEST_F(DisplayStateTest, BadScratchBlocksFailTheLoadWithARecord) {
  struct Case {
    int32_t index;
    uint32_t size;
  };
  for (const Case& c : {Case{101, 4}, Case{0, 4}, Case{1, 12}, Case{2, 0}}) {
    FakeEntity fake;
    fake.blocks.InsertAt(c.index, std::vector<uint8_t>(c.size, 1));
    kv::kvMemStream stream;
    ASSERT_TRUE(Save(fake, stream));
    dsp::UnitEntity loaded;
    log.Clear();
    EXPECT_FALSE(Load(loaded, stream)) << c.index << " " << c.size;
    EXPECT_EQ(Logged(u"scratch block"), 1u) << c.index;
  }
  FakeEntity good;
  good.blocks.InsertAt(0, std::vector<uint8_t>(12, 1));
  good.blocks.InsertAt(1, std::vector<uint8_t>(4, 1));
  good.blocks.InsertAt(7, std::vector<uint8_t>(3, 1));
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(good, stream));
  dsp::UnitEntity loaded;
  EXPECT_TRUE(Load(loaded, stream));
  EXPECT_EQ(loaded.GetSimpleDataSize(7), 3u) << "a block no command fixes keeps its size";
}

// The dispatcher's saved form up to the unit table, with the unit slots the test chooses.
struct FakeDispatcher {
  kv::kvMapVector<dsp::UnitEntity*> units;
  ~FakeDispatcher() {
    for (auto it = units.begin(); it != units.end(); ++it) delete it.value();
  }
  void Serialize(kv::Archive& ar) {
    dsp::CmdQueue queue;
    uint32_t pending = 0;
    bool disable = false;
    bool render = false;
    ar.Member("CmdQueue::getInstance()", queue);
    ar.Unnamed(pending);
    ar.Member("m_bDisableCmdProcessing", disable).Member("m_bEnableFrameRender", render);
    ar.Member("m_UnitEntities", units);
  }
};

TEST_F(DisplayStateTest, AUnitSlotAboveTheTablesLimitFailsTheLoad) {
  FakeDispatcher fake;
  fake.units.InsertAt((1 << 20) + 1, new dsp::UnitEntity());
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(fake, stream));
  dsp::CmdDispatcher loaded;
  log.Clear();
  EXPECT_FALSE(Load(loaded, stream));
  EXPECT_EQ(Logged(u"kvMapVector::Serialize"), 1u);
  EXPECT_EQ(loaded.GetUnitEntity((1 << 20) + 1), nullptr);
}

TEST_F(DisplayStateTest, PushesFromThreeThreadsDuringPassesRunFromTheNextPassInOrder) {
  dsp::CmdDispatcher dispatcher;
  constexpr int kEach = 300;
  std::atomic<int> finished{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < 3; ++t) {
    producers.emplace_back([t, &finished] {
      for (int i = 0; i < kEach; ++i) Queue(new SavedStepCmd(std::to_string(t) + ":" + std::to_string(i), 1));
      ++finished;
    });
  }
  while (finished.load() < 3) dispatcher.Update();
  for (auto& producer : producers) producer.join();
  dispatcher.Update();
  // Every command ran once and was deleted in the same pass; each thread's commands in its order.
  int next[3] = {0, 0, 0};
  size_t runs = 0;
  for (size_t i = 0; i < journal.size(); ++i) {
    const std::string& line = journal[i];
    if (line[0] == '~') continue;
    ++runs;
    ASSERT_LT(i + 1, journal.size());
    ASSERT_EQ(journal[i + 1], "~" + line);
    const int thread = line[0] - '0';
    ASSERT_GE(thread, 0);
    ASSERT_LT(thread, 3);
    EXPECT_EQ(line.substr(2), std::to_string(next[thread]));
    ++next[thread];
  }
  EXPECT_EQ(runs, 3u * kEach);
  EXPECT_TRUE(dispatcher.IsEmpty());
}

}  // namespace

// A saved pending list that ends before its count: the load fails, and the commands it read are
// still the dispatcher's, run by the next pass (in the loaded order, before what was queued since)
// and deleted when they finish, none lost from the list and none left behind.
struct TruncatedPendingList {
  void Serialize(kv::Archive& ar) {
    dsp::CmdQueue queue;
    uint32_t count = 3;
    ar.Member("CmdQueue::getInstance()", queue);
    ar.Unnamed(count);
    for (const char* name : {"A", "B"}) {
      dsp::CmdBase* command = new SavedStepCmd(name, 2);
      ar.Unnamed(kv::Owner(command));
      delete command;
    }
  }
};

TEST_F(DisplayStateTest, CommandsReadBeforeAFailedLoadRunAndGoLikeTheOthers) {
  TruncatedPendingList truncated;
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(truncated, stream));
  journal.clear();
  dsp::CmdDispatcher dispatcher;
  EXPECT_FALSE(Load(dispatcher, stream));
  EXPECT_EQ(dispatcher.GetCommandCount(), 2u);
  Queue(new SavedStepCmd("C", 1));
  dispatcher.ProcessCommands();
  EXPECT_EQ(journal, (Journal{"A", "B", "C", "~C"}));
  journal.clear();
  dispatcher.ProcessCommands();
  EXPECT_EQ(journal, (Journal{"A", "~A", "B", "~B"}));
  EXPECT_TRUE(dispatcher.IsEmpty());
}

namespace {

// Commands that took channels and are then dropped without their step (commands ignored, the
// processing disabled by a clean-up, a load that replaces the pending list) leave no channel
// naming them: the next command to take the channel would interrupt a deleted one, and a save
// would write a pointer to it.
TEST_F(DisplayStateTest, CommandsDroppedUnrunLeaveNoChannelNamingThem) {
  enum class Drop { Ignored, CleanedUp, Loaded };
  for (const Drop drop : {Drop::Ignored, Drop::CleanedUp, Drop::Loaded}) {
    SCOPED_TRACE(static_cast<int>(drop));
    journal.clear();
    dsp::CmdDispatcher dispatcher;
    Queue(new SavedStepCmd("A", 5));
    Queue(new SavedStepCmd("B", 5));
    dispatcher.Update();
    auto* a = const_cast<dsp::CmdBase*>(dispatcher.GetFirstPending());
    dsp::CmdBase* b = a->m_pNext;
    dsp::UnitEntity* unit = dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 3);
    dsp::UnitEntity* scene = dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), -7);
    auto point = std::make_unique<dsp::ControlPointEntity>();
    dsp::ControlPointEntity* held = point.get();
    ASSERT_TRUE(dispatcher.AddControlPointEntity(point.release(), 9));
    unit->Set(0, a);
    unit->Set(4, b);
    scene->Set(1, b);
    held->Set(0, a);
    dispatcher.GetGeneralChannelsStorage().Set(2, a);
    dispatcher.GetMOBEntity()->Set(dsp::MOBEntity::kSoundChannel, b);
    // A pending list whose load fails half-way, before any entity is read.
    kv::kvMemStream truncated;
    TruncatedPendingList list;
    ASSERT_TRUE(Save(list, truncated));
    journal.clear();

    if (drop == Drop::Ignored) {
      dsp::GetGameTweakables().ignore_all_dsp_commands = true;
      dispatcher.Update();
      dsp::GetGameTweakables().ignore_all_dsp_commands = false;
    } else if (drop == Drop::CleanedUp) {
      // The pending list itself is dropped in the clean-up's passes: the general channels stay.
      dispatcher.DestroyEntities();
      dispatcher.ProcessCommands();
    } else {
      // The load deletes the pending commands first and fails before it reads any entity, so the
      // entities that held them stay.
      EXPECT_FALSE(Load(dispatcher, truncated));
    }
    EXPECT_EQ(journal, (Journal{"~A", "~B"})) << "deleted unrun, and no holder told after its deletion";
    EXPECT_EQ(dispatcher.GetCommandCount(), drop == Drop::Loaded ? 2u : 0u) << "only what the load read";
    EXPECT_EQ(dispatcher.GetGeneralChannelsStorage().Get(2), nullptr);
    EXPECT_EQ(dispatcher.GetMOBEntity()->Get(dsp::MOBEntity::kSoundChannel), nullptr);
    if (drop != Drop::CleanedUp) {
      ASSERT_EQ(dispatcher.GetUnitEntity(3), unit);
      EXPECT_TRUE(unit->GetChannels().empty());
      EXPECT_TRUE(scene->GetChannels().empty());
      EXPECT_TRUE(held->GetChannels().empty());
    }

    // A save now holds no channel: loaded into a fresh dispatcher, no entity names a command.
    journal.clear();
    kv::kvMemStream stream;
    ASSERT_TRUE(Save(dispatcher, stream));
    dsp::CmdDispatcher loaded;
    ASSERT_TRUE(Load(loaded, stream));
    EXPECT_EQ(loaded.GetGeneralChannelsStorage().Get(2), nullptr);
    if (drop != Drop::CleanedUp) {
      ASSERT_NE(loaded.GetUnitEntity(3), nullptr);
      EXPECT_TRUE(loaded.GetUnitEntity(3)->GetChannels().empty());
      // The channel is taken again without a deleted holder to interrupt.
      unit->Set(0, nullptr);
    }
    EXPECT_EQ(journal, Journal{});
  }
}

}  // namespace
