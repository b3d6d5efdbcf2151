// The command container (dispositions) and the named display-command prototypes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Commands/SceneSetUp.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Disposition.h"
#include "logic/Core/CommandContainer.h"
#include "logic/Core/PatternFactory.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Container = logic::cmd::CommandContainer<logic::CombatState>;

// Appends its number to the random generator's first draw marker: the combat state's next
// map-entity id records the order in which commands ran.
class Mark : public logic::cmd::Command<logic::CombatState> {
 public:
  static constexpr const char* kTypeName = "class container_test::Mark";
  Mark() = default;
  explicit Mark(int32_t n) : number(n) {}
  void Apply(logic::CombatState& cs) override { cs.m_nextMapEntityID = cs.m_nextMapEntityID * 10 + number; }
  void Serialize(kv::Archive& ar) override { ar.Member("number", number); }
  int32_t number = 0;
};

// A command for another target: never part of a container for the combat state.
class Elsewhere : public logic::cmd::Command<int> {
 public:
  static constexpr const char* kTypeName = "class container_test::Elsewhere";
  void Apply(int&) override {}
  void Serialize(kv::Archive&) override {}
};

const bool kRegistered =
    kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<Mark>("container_test::Mark") &&
    kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<Elsewhere>("container_test::Elsewhere");

// A container's form holding commands of any target.
struct Forged {
  static constexpr const char* kTypeName = "class logic::cmd::CommandContainer<class logic::CombatState>";
  std::vector<std::unique_ptr<logic::cmd::CommandBase>> items;
  void Serialize(kv::Archive& ar) {
    uint32_t n = static_cast<uint32_t>(items.size());
    ar.Write(n);
    for (auto& item : items) kv::Detail::SerializeItem(ar, item);
  }
};

// The disposition file of the container, as the interface's writer makes it.
std::vector<uint8_t> Disposition(Container& container) {
  kv::kvMemStream stream;
  EXPECT_TRUE(logic::WriteDisposition(stream, container));
  return stream.ToBytes();
}

TEST(CommandContainer, AppliesItsCommandsOnceInTheOrderAdded) {
  logic::CombatState cs;
  Container container;
  for (int32_t n : {1, 2, 3}) container.Add(std::make_unique<Mark>(n));
  container.Apply(cs);
  EXPECT_EQ(cs.m_nextMapEntityID, 123);
  EXPECT_EQ(container.Count(), 0u);
  container.Apply(cs);
  EXPECT_EQ(cs.m_nextMapEntityID, 123);
}

class Dispositions : public combat_test::BattleTest {};

TEST_F(Dispositions, ABattleAppliesADispositionAndRefusesADamagedOne) {
  ASSERT_TRUE(kRegistered);
  logic::Combat* battle = MakeBattle(LoadTree(Scenario("")));
  logic::CombatState& cs = *battle->GetCombatState();
  Container container;
  for (int32_t n : {4, 5}) container.Add(std::make_unique<Mark>(n));
  std::vector<uint8_t> bytes = Disposition(container);
  kv::kvMemStream good(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(battle->ApplyDisposition(good));
  EXPECT_EQ(cs.m_nextMapEntityID, 45);

  Container empty;
  std::vector<uint8_t> none = Disposition(empty);
  kv::kvMemStream noneStream(none.data(), static_cast<uint32_t>(none.size()), true);
  EXPECT_TRUE(battle->ApplyDisposition(noneStream));

  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  // Cut short: the stated count promises more commands than the bytes hold.
  kv::kvMemStream cut(bytes.data(), static_cast<uint32_t>(bytes.size() / 2), true);
  EXPECT_FALSE(battle->ApplyDisposition(cut));
  EXPECT_EQ(cs.m_nextMapEntityID, 45);
}

TEST(CommandContainer, ACommandForAnotherTargetFailsTheRead) {
  ASSERT_TRUE(kRegistered);
  // A container of "some command" whose stored class is Elsewhere: saved through the base.
  Forged forged;
  forged.items.push_back(std::make_unique<Elsewhere>());
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinarySigned("FW_DSP0006"), stream, forged));
  std::vector<uint8_t> bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  Container container;
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  ArchiveHolder reader;
  EXPECT_FALSE(kv::LoadRoot(*reader.CreateBinarySigned("FW_DSP0006"), in, container));
  EXPECT_EQ(container.Count(), 0u);
}

TEST(PatternFactory, TheFirstRegistrationStaysAndAnUnknownNameGivesADefaultCommand) {
  auto& factory = logic::PatternFactory<dsp::CmdBase>::instance();
  // Registrations last for the process: each repetition of the test takes a key of its own.
  static int repetition = 0;
  const std::string key = "test.Console" + std::to_string(repetition++);
  dspCmd_RunConsoleInAppThread first;
  first.m_sCommand = u"first";
  dspCmd_RunConsoleInAppThread second;
  second.m_sCommand = u"second";
  EXPECT_TRUE(factory.Register(first, key));
  EXPECT_FALSE(factory.Register(second, key));
  EXPECT_FALSE(factory.Register(first, ""));

  dspCmd_RunConsoleInAppThread* copy = nullptr;
  EXPECT_TRUE(factory.getPatternInstance(copy, key));
  EXPECT_EQ(copy->m_sCommand, u"first");
  delete copy;

  // Registered, but of another class: a default command of the class asked for.
  dsp::cmd::SceneCleanup* cleanup = nullptr;
  EXPECT_FALSE(factory.getPatternInstance(cleanup, key));
  ASSERT_NE(cleanup, nullptr);
  delete cleanup;

  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  cleanup = nullptr;
  EXPECT_FALSE(factory.getPatternInstance(cleanup, "test.Never"));
  ASSERT_NE(cleanup, nullptr);
  delete cleanup;
  EXPECT_EQ(file.Lines(), std::vector<std::u16string>{u"ERROR: 'logic::PatternFactory<class dsp::CmdBase>::"
                                                      u"getPatternInstance' - Unknown pattern: test.Never"});
}

}  // namespace
